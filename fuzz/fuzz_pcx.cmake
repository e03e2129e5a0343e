velquor_add_fuzzer(pcx SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_pcx.cpp
  LIBS velquor_image SEEDS corpus/pcx)
