# Registers a GoogleTest program with CTest suite by suite (run after the program is linked).
#
# Every test of a suite runs in one process of the program: starting a test program costs far
# more than most of its tests (a sanitizer build spends most of a short test in start-up and exit),
# so one start per suite in place of one per test keeps the run short while CTest still runs the
# suites in parallel and names the suite that failed.
#
# Input variables: PROGRAM (the test program), LAUNCHER (cmake/run-gtest), PREFIX (the program's
# name and "."), WORKDIR, TIMEOUT (seconds a suite may take), OUTPUT (the CTest file to write).
execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${status}):\n${listing}${errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite's line is not indented and ends with "."; its tests follow indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${PREFIX}${suite}]==] [==[${LAUNCHER}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
