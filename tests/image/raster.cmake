velquor_add_gtest(test_image_raster LIBS velquor_image PNG::PNG
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/raster_image_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/colour_order_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_loader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bmp_decoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bmp_corpus_test.cpp)

velquor_add_gtest(test_cli_images LIBS velquor_platform
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_images_test.cpp)
add_dependencies(test_cli_images velquor-cli)
target_compile_definitions(test_cli_images PRIVATE VELQUOR_CLI="$<TARGET_FILE:velquor-cli>")
