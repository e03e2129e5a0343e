velquor_add_fuzzer(zip SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_zip.cpp
  LIBS velquor_archive SEEDS corpus/zip)
