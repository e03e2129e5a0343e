velquor_add_fuzzer(mod_records SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_mod_records.cpp LIBS velquor_mods)
