velquor_add_fuzzer(merge SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_merge.cpp
  LIBS velquor_mods SEEDS corpus/tables)
