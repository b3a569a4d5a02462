# corvane_add_test_program(NAME [PREFIX P] [TOGGLE_DIR DIR] [DEFINITION D] SOURCES...): a
# GoogleTest program linked to the library and registered with CTest, test by test.
#
# Tests run with tracing off and no toggle directory, whatever the caller's environment holds;
# with TOGGLE_DIR, with that toggle directory instead. PREFIX goes before each test's name (a
# second program over the same tests); DEFINITION is a compile definition of the program.
function(corvane_add_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;TOGGLE_DIR;DEFINITION" "")
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE corvane corvane_warnings GTest::gtest GTest::gmock
    GTest::gtest_main)
  # The library is tested as it ships (-O3 in a release build); the test code itself needs no
  # more than -O1, which compiles in about half the time and keeps the optimiser's warnings.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  if(arg_DEFINITION)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITION})
  endif()
  if(arg_TOGGLE_DIR)
    set(toggles "CORVANE_TOGGLE_DIR=set:${arg_TOGGLE_DIR}")
  else()
    set(toggles "CORVANE_TOGGLE_DIR=unset:")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${arg_PREFIX}"
    PROPERTIES ENVIRONMENT "CORVANE_TRACE=" ENVIRONMENT_MODIFICATION "${toggles}")
endfunction()
