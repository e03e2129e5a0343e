cmake_minimum_required(VERSION 3.25)

# The core must not see Qt. Run as
#   cmake -DLIST=<core targets file> -DBUILD_DIR=<build> -P check_core_free_of_qt.cmake
# It fails when a core target links Qt (directly or through another
# library), when a core source or a project header it includes names a Qt
# header or a header of the Qt layer (src/ui), or when the probe's failure
# to build has any other cause than the Qt header being out of reach.

file(STRINGS "${LIST}" lines)
set(problems "")
set(qt_include_regex "#[ \t]*include[ \t]*[<\"](Q[A-Z][A-Za-z0-9]*|Qt[A-Za-z0-9]*/[^>\"]*|q[a-z0-9_]+\\.h)[>\"]")

function(scan_file path)
  if(NOT EXISTS "${path}")
    return()
  endif()
  get_property(seen GLOBAL PROPERTY velquor_scanned)
  if("${path}" IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY velquor_scanned "${path}")
  file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "${qt_include_regex}")
      set_property(GLOBAL APPEND PROPERTY velquor_problems "${path} includes a Qt header: ${line}")
    elseif(line MATCHES "#[ \t]*include[ \t]*\"(ui/[a-z_0-9/]+\\.h)\"")
      set_property(GLOBAL APPEND PROPERTY velquor_problems "${path} includes a header of the Qt layer: ${line}")
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+(/[a-z_0-9]+)+\\.h)\"")
      scan_file("${SRC_DIR}/${CMAKE_MATCH_1}")
    endif()
  endforeach()
endfunction()

foreach(line IN LISTS lines)
  # target|link libraries (';'-separated, already resolved)|sources
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 target)
  list(GET fields 1 libraries)
  list(GET fields 2 sources)
  string(REPLACE "," ";" libraries "${libraries}")
  string(REPLACE "," ";" sources "${sources}")
  foreach(library IN LISTS libraries)
    if(library MATCHES "(^|::)Qt[0-9]*(::|$)|Qt[0-9]+[A-Z]")
      list(APPEND problems "${target} links ${library}")
    endif()
  endforeach()
  foreach(source IN LISTS sources)
    scan_file("${source}")
  endforeach()
endforeach()
get_property(include_problems GLOBAL PROPERTY velquor_problems)
list(APPEND problems ${include_problems})

# The probe: it builds without the Qt include, and fails with it because the
# header is not found.
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target core_qt_probe_control
  RESULT_VARIABLE control_result OUTPUT_VARIABLE control_output ERROR_VARIABLE control_output)
if(NOT control_result EQUAL 0)
  list(APPEND problems "the control probe does not build, so the probe proves nothing:\n${control_output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target core_qt_probe
  RESULT_VARIABLE probe_result OUTPUT_VARIABLE probe_output ERROR_VARIABLE probe_output)
if(probe_result EQUAL 0)
  list(APPEND problems "the probe including <QString> builds against the core")
elseif(NOT probe_output MATCHES "QString: No such file or directory|'QString' file not found|Cannot open include file: 'QString'")
  list(APPEND problems "the probe fails for another reason than a missing Qt header:\n${probe_output}")
endif()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "The core sees Qt:\n${text}")
endif()
message(STATUS "The core is free of Qt")
