# Archives in the window: listing, opening entries, and what happens when an
# archive or the scratch folder goes wrong. Both write their archives with the
# zip fixture.
foreach(name test_archive_listing test_archive_faults)
  velquor_add_qtest(${name} SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gui_test_support.cpp
    ${CMAKE_SOURCE_DIR}/tests/archive/zip_fixture.cpp)
  if(TARGET ${name})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/archive)
  endif()
endforeach()
