# corvane_add_test_program(NAME SOURCES...): one GoogleTest program per folder,
# linked to the library and registered with CTest.
function(corvane_add_test_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE corvane corvane_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests run with tracing off and no toggle directory, whatever the caller's environment holds.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "CORVANE_TRACE=" ENVIRONMENT_MODIFICATION "CORVANE_TOGGLE_DIR=unset:")
endfunction()
