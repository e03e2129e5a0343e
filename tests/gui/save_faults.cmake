velquor_add_qtest(test_save_faults SOURCES ${CMAKE_CURRENT_LIST_DIR}/save_faults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_window.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_test_support.cpp)
