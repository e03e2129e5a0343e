velquor_add_fuzzer(settings SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_settings.cpp
  ${CMAKE_SOURCE_DIR}/src/cli/cli_settings.cpp LIBS velquor_platform)
