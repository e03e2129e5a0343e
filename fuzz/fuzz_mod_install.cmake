velquor_add_fuzzer(mod_install SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_mod_install.cpp LIBS velquor_mods)
