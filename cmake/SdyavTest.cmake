# Every test runs through tests/support/sealed-run, with a HOME and XDG
# folders of its own: sdyav_add_test for a command, and the emulator of a
# test program (sdyav_seal_program) for GoogleTest's discovered cases and
# for add_test(COMMAND program). Tests.RunSealed checks that none is left out.
set(SDYAV_TEST_SEAL ${PROJECT_SOURCE_DIR}/tests/support/sealed-run)

# The seal before the Windows program's own emulator (Wine).
function(sdyav_seal_program target)
  set(emulator ${SDYAV_TEST_SEAL} ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
endfunction()

# add_test(NAME name COMMAND command [args...] [other options]) with the
# seal. A command that names a program of this build runs under Wine where
# the build is for Windows, as add_test would run it.
function(sdyav_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "COMMAND")
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "sdyav_add_test: NAME and COMMAND are needed")
  endif()
  list(POP_FRONT arg_COMMAND program)
  if(TARGET ${program})
    get_target_property(type ${program} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>)
    endif()
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${SDYAV_TEST_SEAL} ${program} ${arg_COMMAND}
    ${arg_UNPARSED_ARGUMENTS})
endfunction()

# Once per build tree: every test CTest knows starts with the seal.
function(sdyav_add_seal_check)
  get_property(done GLOBAL PROPERTY SDYAV_SEAL_CHECK)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY SDYAV_SEAL_CHECK TRUE)
  add_test(NAME Tests.RunSealed
    COMMAND ${SDYAV_TEST_SEAL} ${CMAKE_COMMAND} -DCTEST=${CMAKE_CTEST_COMMAND} -DTREE=${CMAKE_BINARY_DIR}
      -DSEAL=${SDYAV_TEST_SEAL} -P ${PROJECT_SOURCE_DIR}/tests/support/check_sealed.cmake)
  set_tests_properties(Tests.RunSealed PROPERTIES LABELS tests TIMEOUT 60)
endfunction()
