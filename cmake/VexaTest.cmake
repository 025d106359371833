# vx_add_gtest(<name> [LEAK_CHECK] [PROCESSORS <n>] SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, its cases registered with CTest one by one.
# PROCESSORS counts each case as that many parallel jobs: for cases whose
# timing a crowded machine would upset (a simulated programmer on the far
# side of a pseudo-terminal).
# Under the sanitizers leak checks are off, since Qt keeps allocations until
# exit; LEAK_CHECK turns them on for tests that start no Qt application.
#
# The test programs share precompiled headers: GoogleTest and GoogleMock, and
# for the programs with Qt widgets the widgets too. Each set is compiled once,
# for a small program of its own that defines nothing else (a reused header
# must see the same definitions), and every test program of its kind reuses
# it.
include(GoogleTest)

# The code of the tests (their programs, fixtures and the simulated
# programmer) is compiled to build fast: little optimisation, and debug
# information of lines and functions only, so that backtraces and the
# sanitizers' reports still name file and line. The code under test keeps the
# build's own options. The precompiled headers are made with the same.
set(VX_TEST_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-O1> -g1)

set(VX_TEST_PCH <gtest/gtest.h> <gmock/gmock.h>)
set(VX_TEST_PCH_QT ${VX_TEST_PCH} <QApplication> <QCheckBox> <QComboBox> <QCoreApplication> <QDialog> <QDir>
  <QLabel> <QLineEdit> <QPushButton> <QString> <QStringList> <QTimer> <QWidget>)

# Sets out to what of Qt the target links, directly or through the libraries
# it links: "Widgets", "Other" (Qt without its widgets) or "" (no Qt).
function(vx_qt_kind out target)
  set(kind "")
  set(todo ${target})
  set(seen)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "Qt6::Widgets")
      set(${out} Widgets PARENT_SCOPE)
      return()
    endif()
    if(t MATCHES "^Qt6::")
      set(kind Other)
    endif()
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    set(links)
    if(NOT imported)
      get_target_property(own ${t} LINK_LIBRARIES)
      if(own)
        list(APPEND links ${own})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(l IN LISTS links)
      # $<LINK_ONLY:x> and the like: the target inside.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" l "${l}")
      list(APPEND todo ${l})
    endforeach()
  endwhile()
  set(${out} "${kind}" PARENT_SCOPE)
endfunction()

# The program that owns the precompiled headers of a kind (made on first use).
function(vx_test_pch_owner out qt)
  if(qt)
    set(owner vxtestpch_qt)
  else()
    set(owner vxtestpch)
  endif()
  if(NOT TARGET ${owner})
    set(main ${CMAKE_BINARY_DIR}/vxtestpch_main.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
    add_executable(${owner} ${main})
    target_compile_options(${owner} PRIVATE ${VX_TEST_OPTIONS})
    target_link_libraries(${owner} PRIVATE GTest::gtest GTest::gmock)
    if(qt)
      target_link_libraries(${owner} PRIVATE Qt6::Widgets)
      target_precompile_headers(${owner} PRIVATE ${VX_TEST_PCH_QT})
    else()
      target_precompile_headers(${owner} PRIVATE ${VX_TEST_PCH})
    endif()
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

function(vx_reuse_test_pch name)
  vx_qt_kind(qt ${name})
  # Qt without its widgets compiles with other options than either header
  # (a few small programs): these compile without one.
  if(qt STREQUAL "Other")
    return()
  endif()
  if(qt STREQUAL "Widgets")
    vx_test_pch_owner(owner ON)
  else()
    vx_test_pch_owner(owner OFF)
  endif()
  target_precompile_headers(${name} REUSE_FROM ${owner})
  # GCC 12 takes the string inlines of its own library that come through a
  # precompiled header for code of the test and warns of bounds and sizes
  # that they keep (the same code without the header is clean).
  target_compile_options(${name} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-array-bounds;-Wno-stringop-overflow>)
endfunction()

function(vx_add_gtest name)
  cmake_parse_arguments(ARG "LEAK_CHECK" "PROCESSORS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

  # Once every library is known (test libraries may come later).
  # (A deferred call reads its arguments when it runs: the name goes in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL vx_reuse_test_pch [[${name}]])")

  if(ARG_LEAK_CHECK)
    set(leaks 1)
  else()
    set(leaks 0)
  endif()
  # Each property takes one value here: a list (two variables in one
  # ENVIRONMENT) would come apart on its way to the discovered tests.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ENVIRONMENT_MODIFICATION ASAN_OPTIONS=set:detect_leaks=${leaks}
    PROCESSORS ${ARG_PROCESSORS})
endfunction()
