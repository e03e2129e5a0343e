# Tests of the GIF, icon, TGA and PCX decoders: small files built in the test,
# and the real files of the shared corpus.
velquor_add_gtest(test_image_decoders LIBS velquor_image
  SOURCES
    gif_test_writer.cpp
    gif_decoder_test.cpp
    tga_decoder_test.cpp
    pcx_decoder_test.cpp
    icon_decoder_test.cpp
    decoder_corpus_test.cpp)
find_package(PNG REQUIRED)
target_link_libraries(test_image_decoders PRIVATE PNG::PNG)
