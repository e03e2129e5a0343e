# The archive index held to minizip's own walk, which the archive tests share.
velquor_add_fuzzer(zip_index
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_zip_index.cpp ${PROJECT_SOURCE_DIR}/tests/core/archive/minizip_walk.cpp
  LIBS velquor_archive SEEDS corpus/zip)
foreach(target fuzz_zip_index replay_zip_index)
  if(TARGET ${target})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/archive)
  endif()
endforeach()
