velquor_add_qtest(test_archive_listing SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test_archive_listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gui_test_support.cpp
  ${CMAKE_SOURCE_DIR}/tests/archive/zip_fixture.cpp)
if(TARGET test_archive_listing)
  target_include_directories(test_archive_listing PRIVATE ${CMAKE_SOURCE_DIR}/tests/archive)
endif()
