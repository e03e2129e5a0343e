velquor_add_fuzzer(clipboard SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_clipboard.cpp
  LIBS velquor_tables)
