velquor_add_qtest(test_documents SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_window.cpp ${CMAKE_CURRENT_LIST_DIR}/gui_test_support.cpp)
