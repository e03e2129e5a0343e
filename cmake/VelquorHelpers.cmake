# Shared helpers so each subsystem folder only lists its own files.

# velquor_core_part(<name> SOURCES <files...> [DEPENDS <libraries...>]):
# the core library of one subsystem folder, velquor_<name>, made part of velquor_core.
function(velquor_core_part name)
  cmake_parse_arguments(P "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(velquor_${name} STATIC ${P_SOURCES})
  target_include_directories(velquor_${name} PUBLIC ${VELQUOR_SRC_DIR})
  target_link_libraries(velquor_${name} PUBLIC ${P_DEPENDS})
  target_link_libraries(velquor_core INTERFACE velquor_${name})
endfunction()

# velquor_add_gtest(<name> [LIBS <core parts...>] SOURCES <files...>): a GoogleTest
# program, run by CTest. LIBS defaults to the whole core.
function(velquor_add_gtest name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT P_LIBS)
    set(P_LIBS velquor_core)
  endif()
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS} velquor_test_support GTest::gtest GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    # Under an emulator (Wine) one run per program: starting one per test costs more than the tests.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "VELQUOR_SHARED=${VELQUOR_SHARED_DIR}")
    velquor_lock_windows_state(${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "VELQUOR_SHARED=${VELQUOR_SHARED_DIR}")
  endif()
endfunction()

# velquor_add_qtest(<name> [OWN_MAIN] SOURCES <files...>): a Qt Test program
# over the GUI layer (OWN_MAIN: a program with a main of its own), run
# offscreen, with the GUI test support library. Its settings go to a folder of
# its own in the build, never to the user's.
function(velquor_add_qtest name)
  cmake_parse_arguments(P "OWN_MAIN" "" "SOURCES" ${ARGN})
  if(NOT VELQUOR_GUI)
    return()
  endif()
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE velquor_gui_test_support velquor_gui velquor_core Qt6::Test Qt6::Widgets)
  # Under Wine the platform is given on the command line: Wine passes no QT_
  # variable to the program. With no console, Qt Test writes to the debugger's
  # output, so the results go to a file beside the test as well
  # (scripts/windows.sh shows those of the tests that failed).
  if(CMAKE_CROSSCOMPILING AND P_OWN_MAIN)
    add_test(NAME ${name} COMMAND ${name} -platform offscreen)
  elseif(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} -platform offscreen -o ${name}.txt,txt -o -,txt)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS gui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELQUOR_SHARED=${VELQUOR_SHARED_DIR};XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-settings"
    TIMEOUT 300)
  velquor_lock_windows_state(${name})
endfunction()

# Test programs that use what every run on Windows shares (the scratch folder,
# the registry's install key) run one at a time under Wine.
function(velquor_lock_windows_state name)
  if(CMAKE_CROSSCOMPILING AND WIN32 AND name IN_LIST VELQUOR_WINDOWS_SHARED_STATE_TESTS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK velquor_windows_state)
  endif()
endfunction()
