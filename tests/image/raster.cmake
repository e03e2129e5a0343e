velquor_add_gtest(test_image_raster LIBS velquor_image
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/raster_image_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp)
