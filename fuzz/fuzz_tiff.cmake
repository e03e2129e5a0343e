velquor_add_fuzzer(tiff SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_tiff.cpp
  LIBS velquor_image SEEDS corpus/tiff)
