velquor_add_fuzzer(text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_text.cpp
  LIBS velquor_text SEEDS corpus/tables)
