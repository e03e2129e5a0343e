velquor_add_qtest(test_picture_pane SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_pane_test.cpp)
