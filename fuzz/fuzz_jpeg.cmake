velquor_add_fuzzer(jpeg SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_jpeg.cpp
  LIBS velquor_image SEEDS corpus/jpeg)
