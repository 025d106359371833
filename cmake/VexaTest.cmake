# vx_add_gtest(<name> [LEAK_CHECK] [PROCESSORS <n>] SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, its cases registered with CTest one by one.
# PROCESSORS counts each case as that many parallel jobs: for cases whose
# timing a crowded machine would upset (a simulated programmer on the far
# side of a pseudo-terminal).
# Under the sanitizers leak checks are off, since Qt keeps allocations until
# exit; LEAK_CHECK turns them on for tests that start no Qt application.
include(GoogleTest)
function(vx_add_gtest name)
  cmake_parse_arguments(ARG "LEAK_CHECK" "PROCESSORS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_LEAK_CHECK)
    set(leaks 1)
  else()
    set(leaks 0)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=${leaks}" PROCESSORS ${ARG_PROCESSORS})
endfunction()
