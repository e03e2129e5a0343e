# The GIF, icon, TGA and PCX decoders, part of velquor_image.
target_sources(velquor_image PRIVATE
  gif_decoder.cpp
  gif_lzw_decoder.cpp
  icon_decoder.cpp
  pcx_decoder.cpp
  raster_image_mirror.cpp
  tga_decoder.cpp)
