velquor_add_fuzzer(checks SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_checks.cpp
  LIBS velquor_checks SEEDS corpus/tables)
