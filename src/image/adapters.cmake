# PNG, JPEG and TIFF pictures through Debian's libpng, libjpeg-turbo and libtiff.
target_sources(velquor_image PRIVATE
  png_decoder.cpp
  jpeg_decoder.cpp
  tiff_decoder.cpp)
target_link_libraries(velquor_image PUBLIC PNG::PNG JPEG::JPEG TIFF::TIFF)
