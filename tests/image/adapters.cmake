# PNG, JPEG and TIFF adapters, on fixtures written with the libraries and on the shared corpus.
velquor_add_gtest(test_image_adapters LIBS velquor_image PNG::PNG JPEG::JPEG TIFF::TIFF ZLIB::ZLIB
  SOURCES adapter_fixtures.cpp png_decoder_test.cpp jpeg_decoder_test.cpp tiff_decoder_test.cpp adapter_corpus_test.cpp)
