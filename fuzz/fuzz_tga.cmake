velquor_add_fuzzer(tga SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_tga.cpp
  LIBS velquor_image SEEDS corpus/tga)
