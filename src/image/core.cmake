velquor_core_part(image SOURCES
  image_stream.cpp
  image_limits.cpp
  image_warnings.cpp
  draw_surface.cpp
  image_memory.cpp
  raster_image.cpp
  colour_order.cpp
  raster_render.cpp
  image_loader.cpp
  image_formats.cpp
  bmp_decoder.cpp
  DEPENDS velquor_platform velquor_browser)
