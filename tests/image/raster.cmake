velquor_add_gtest(test_image_raster LIBS velquor_image PNG::PNG
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/raster_image_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_loader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bmp_corpus_test.cpp)
