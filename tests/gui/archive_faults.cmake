velquor_add_qtest(test_archive_faults SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/archive_faults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gui_test_support.cpp
  ${CMAKE_SOURCE_DIR}/tests/archive/zip_fixture.cpp)
if(TARGET test_archive_faults)
  target_include_directories(test_archive_faults PRIVATE ${CMAKE_SOURCE_DIR}/tests/archive)
endif()
