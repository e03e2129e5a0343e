velquor_add_fuzzer(registry SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_registry.cpp
  LIBS velquor_platform)
