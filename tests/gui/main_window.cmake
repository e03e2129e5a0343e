velquor_add_qtest(test_main_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gui_test_support.cpp)
velquor_add_qtest(test_app_lifecycle SOURCES ${CMAKE_CURRENT_LIST_DIR}/app_lifecycle_test.cpp)
