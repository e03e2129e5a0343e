velquor_add_fuzzer(tables SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_tables.cpp
  LIBS velquor_tables SEEDS corpus/tables)
