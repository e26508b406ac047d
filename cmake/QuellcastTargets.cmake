# qc_library(NAME [DEPS ...] [QT_MOC])
#   A static library qc_NAME made of every .cpp below the calling folder (an interface library
#   when the folder holds headers only).
#   Headers are included as "<folder under src>/<file>.h".
function(qc_library name)
  cmake_parse_arguments(ARG "QT_MOC" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A folder of headers only: nothing to build, but its users still get its include path
    # and dependencies.
    add_library(qc_${name} INTERFACE ${sources})
    target_include_directories(qc_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qc_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(qc_${name} STATIC ${sources})
  target_include_directories(qc_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(qc_${name} PUBLIC ${ARG_DEPS})
  if(ARG_QT_MOC)
    set_target_properties(qc_${name} PROPERTIES AUTOMOC ON)
  endif()
  qc_defer_pch(qc_${name} qc_pch)
endfunction()

include(TestSuites)

# How many of ctest's slots a desktop test takes. A desktop test keeps a display server, an audio
# server and a window manager busy beside itself, and answers other processes within fixed times:
# taking two slots keeps a parallel run from starting more desktops at once than half its slots.
# Most of a desktop test's time is spent waiting on those programs (measured: 32 s of processor
# time in a 58 s run on two cores), so on a run of two slots, where a desktop test taking both
# would leave the second idle for most of the run, it takes one (the Makefile chooses by JOBS).
set(QC_DESKTOP_SLOTS 2 CACHE STRING "ctest slots each desktop test takes")

# On a machine whose every core is busy a desktop test runs several times slower than on a quiet
# one: each of its programs (the test, the display and sound servers, the window manager, the
# application) gets a share of a core. Its time limit, which is there to catch a hang, is the
# quiet machine's time given for it times this.
set(QC_DESKTOP_SLOWDOWN 4)

# qc_desktop_timeout(VAR seconds): the time limit of a desktop test given `seconds` on a quiet
# machine, for desktop tests added by hand.
function(qc_desktop_timeout var seconds)
  math(EXPR limit "${seconds} * ${QC_DESKTOP_SLOWDOWN}")
  set(${var} ${limit} PARENT_SCOPE)
endfunction()

# qc_desktop_part(TEST PART FILTER SECONDS [ENV ...]): the cases of desktop test TEST's program
# matching the gtest FILTER, run as a test of their own named TEST.PART, with TEST's environment
# (and ENV besides) and the limit SECONDS. Call it before taking those cases out of TEST itself.
function(qc_desktop_part test part filter seconds)
  get_test_property(${test} ENVIRONMENT env)
  list(APPEND env ${ARGN})
  add_test(NAME ${test}.${part}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/harness/desktop $<TARGET_FILE:test_${test}> --gtest_filter=${filter})
  set_tests_properties(${test}.${part} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${seconds} PROCESSORS ${QC_DESKTOP_SLOTS})
endfunction()

# qc_test(NAME [DEPS ...] [DESKTOP] [QT_MAIN] [QT_MOC] [SOURCES_APART file ...] [CASES_APART] [TIMEOUT seconds])
#   A test binary test_NAME made of every .cpp below the calling folder.
#   DESKTOP runs the whole binary inside the headless desktop of tests/harness/desktop
#   (Xvfb, a session bus with the accessibility bus, PulseAudio with a null sink, openbox);
#   its TIMEOUT is the quiet machine's, and the limit set is QC_DESKTOP_SLOWDOWN times that.
#   QT_MAIN gives the binary a main that creates a QApplication (offscreen unless DESKTOP).
#   SOURCES_APART names the sources (in the calling folder) compiled on their own even in a unity
#   build: those that call Xlib beside Qt, whose macros (None, CursorShape, ...) would change the
#   headers of the sources joined after them.
#   Outside the desktop each test suite is one ctest test (cmake/TestSuites.cmake); CASES_APART
#   makes each case one, for binaries whose cases each need a fresh process.
function(qc_test name)
  cmake_parse_arguments(ARG "DESKTOP;QT_MAIN;QT_MOC;CASES_APART" "TIMEOUT" "DEPS;SOURCES_APART" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(target test_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} qc_test_support GTest::gtest GTest::gmock)
  if(ARG_QT_MAIN)
    target_link_libraries(${target} PRIVATE qc_test_qt_main)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  if(ARG_QT_MOC)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  foreach(source IN LISTS ARG_SOURCES_APART)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${source})
      message(FATAL_ERROR "qc_test(${name}): SOURCES_APART names ${source}, which is not in ${CMAKE_CURRENT_SOURCE_DIR}.")
    endif()
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
  qc_defer_pch(${target} qc_test_pch)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(env
    "QC_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "QC_BUILD_DIR=${PROJECT_BINARY_DIR}"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    # The speech models' published addresses are real: a download a test starts by accident is
    # sent to a closed port on this machine instead (libcurl takes these), while the tests'
    # own servers on 127.0.0.1 are reached directly.
    "https_proxy=http://127.0.0.1:9" "HTTPS_PROXY=http://127.0.0.1:9" "ALL_PROXY=http://127.0.0.1:9"
    "no_proxy=127.0.0.1,localhost" "NO_PROXY=127.0.0.1,localhost")
  if(ARG_DESKTOP)
    add_test(NAME ${name}
      COMMAND ${PROJECT_SOURCE_DIR}/tests/harness/desktop $<TARGET_FILE:${target}>)
    # A desktop test takes QC_DESKTOP_SLOTS of ctest's slots (see above).
    qc_desktop_timeout(limit ${ARG_TIMEOUT})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${limit} PROCESSORS ${QC_DESKTOP_SLOTS})
  elseif(NOT ARG_CASES_APART)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    qc_discover_suites(${target} "${name}." ${ARG_TIMEOUT} ${env})
  else()
    # The properties of discovered tests go through three list expansions (the discovery call's
    # argument parsing, the property list and the writer of the test file), each of which
    # drops one level of escaping; the separators between the variables must survive all three.
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    string(REPLACE ";" "\\\\\\\\\\\\\\;" env_escaped "${env}")
    gtest_discover_tests(${target}
      TEST_PREFIX "${name}."
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${env_escaped}" TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()

# qc_add_subfolders([EXCEPT...]): add_subdirectory for every direct subfolder that has a
# CMakeLists.txt, but those named.
function(qc_add_subfolders)
  file(GLOB _qc_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
    ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _qc_children)
  foreach(_qc_child IN LISTS _qc_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_qc_child}
       AND NOT _qc_child IN_LIST ARGN
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_qc_child}/CMakeLists.txt)
      add_subdirectory(${_qc_child})
    endif()
  endforeach()
endfunction()
