velquor_add_fuzzer(png SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_png.cpp
  LIBS velquor_image SEEDS corpus/png/pngsuite corpus/png/image-rs corpus/png/file-scraper)
