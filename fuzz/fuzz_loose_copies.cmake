velquor_add_fuzzer(loose_copies SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_loose_copies.cpp LIBS velquor_gamedata)
