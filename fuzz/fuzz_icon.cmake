velquor_add_fuzzer(icon SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_icon.cpp
  LIBS velquor_image SEEDS corpus/ico)
