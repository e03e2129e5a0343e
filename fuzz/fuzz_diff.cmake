velquor_add_fuzzer(diff SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_diff.cpp
  LIBS velquor_gamedata SEEDS corpus/tables)
