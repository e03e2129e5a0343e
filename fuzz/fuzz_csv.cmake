velquor_add_fuzzer(csv SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_csv.cpp
  LIBS velquor_tables)
