# Fails naming every test of the build tree TREE whose command does not start
# with the seal SEAL (tests/support/sealed-run): such a test would run with
# the user's HOME. cmake -DCTEST=ctest -DTREE=build -DSEAL=seal -P this
execute_process(COMMAND ${CTEST} --test-dir ${TREE} --show-only=json-v1
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests of ${TREE}")
endif()
string(JSON tests GET "${listing}" tests)
string(JSON count LENGTH "${tests}")
set(unsealed)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON test GET "${tests}" ${i})
    string(JSON name GET "${test}" name)
    string(JSON first ERROR_VARIABLE no_command GET "${test}" command 0)
    if(no_command OR NOT first STREQUAL "${SEAL}")
      list(APPEND unsealed "${name}: ${first}")
    endif()
  endforeach()
endif()
if(unsealed)
  list(JOIN unsealed "\n  " lines)
  message(FATAL_ERROR "Not run through ${SEAL} (use sdyav_add_test or "
    "sdyav_add_gtest):\n  ${lines}")
endif()
message(STATUS "${count} tests, each with a HOME of its own")
