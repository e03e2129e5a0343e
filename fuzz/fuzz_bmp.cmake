velquor_add_fuzzer(bmp SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_bmp.cpp
  LIBS velquor_image SEEDS corpus/bmp)
