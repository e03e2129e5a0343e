velquor_add_fuzzer(render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_render.cpp
  LIBS velquor_image SEEDS corpus/bmp/bmpsuite-2.8 corpus/gif/image-rs corpus/png/pngsuite)
