# qc_discover_suites(TARGET PREFIX TIMEOUT ENVIRONMENT...)
#   One ctest test per test suite of the GoogleTest binary TARGET, named PREFIX<suite> and running
#   the binary with --gtest_filter=<suite>.*; the suites are listed when ctest starts (and again
#   whenever the binary or this set-up is newer than the list), as gtest_discover_tests does in its
#   PRE_TEST mode. A suite's time limit is TIMEOUT for each of its cases.
#
# A process per case spent more time starting than testing: every test binary loads some two
# hundred shared libraries and the address checker's runtime, about a third of a second before
# the first check, and a third of the cases take less than that. A suite's cases share one
# fixture and run one after the other in one process, which GoogleTest is made for; a failing case
# is still named in the output. Binaries whose cases need a fresh process each use qc_test's
# CASES_APART, which keeps gtest_discover_tests.
function(qc_discover_suites target prefix timeout)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(list_file "${base}_suites.cmake")
  set(env "${ARGN}")
  # Each value goes into the generated file inside a bracket argument, so nothing in it is
  # expanded or split again.
  file(GENERATE OUTPUT "${base}_suites_include.cmake" CONTENT
"set(binary [==[$<TARGET_FILE:${target}>]==])
set(list_file [==[${list_file}]==])
if(NOT EXISTS \"\${binary}\")
  add_test([==[${prefix}NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
if(\"\${binary}\" IS_NEWER_THAN \"\${list_file}\" OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${list_file}\")
  execute_process(COMMAND [==[${CMAKE_COMMAND}]==] -E env QT_QPA_PLATFORM=offscreen
      \"\${binary}\" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR \"${target} could not list its tests (exit status \${status}):\\n\${listing}\")
  endif()
  string(REPLACE \";\" \"\" listing \"\${listing}\")
  string(REPLACE \"\\n\" \";\" lines \"\${listing}\")
  # Suites start at the line's beginning and end with a dot (a typed or parameterised suite
  # has a comment after it); their cases follow, indented. Each suite has the time its cases
  # would have had one by one.
  set(suites \"\")
  foreach(line IN LISTS lines)
    if(line MATCHES \"^([^ #]+)\\\\.( .*)?$\")
      set(suite \"\${CMAKE_MATCH_1}\")
      list(APPEND suites \"\${suite}\")
      set(\"cases_\${suite}\" 0)
    elseif(line MATCHES \"^  [^ ]\" AND DEFINED suite)
      math(EXPR \"cases_\${suite}\" \"\${cases_\${suite}} + 1\")
    endif()
  endforeach()
  set(content \"\")
  foreach(suite IN LISTS suites)
    set(cases \"\${cases_\${suite}}\")
    if(cases LESS 1)
      set(cases 1)
    endif()
    math(EXPR limit \"${timeout} * \${cases}\")
    string(APPEND content
      \"add_test([==[${prefix}\${suite}]==] [==[\${binary}]==] [==[--gtest_filter=\${suite}.*]==])\\n\"
      \"set_tests_properties([==[${prefix}\${suite}]==] PROPERTIES TIMEOUT \${limit} ENVIRONMENT [==[${env}]==])\\n\")
  endforeach()
  file(WRITE \"\${list_file}\" \"\${content}\")
endif()
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_suites_include.cmake")
endfunction()
