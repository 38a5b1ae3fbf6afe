# GoogleTest for the test suites: an installed package first, else the
# distribution's sources (Debian's googletest in /usr/src/googletest),
# built with the same compiler and flags as the code under test.  Without
# either, one line says so and KX_BUILD_TESTS is off for this configure.
find_package(GTest QUIET)
set(KX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree, used where no GoogleTest package is found")
if(GTest_FOUND)
  message(STATUS "GoogleTest: the installed package (${GTest_DIR})")
elseif(EXISTS ${KX_GTEST_SOURCE}/CMakeLists.txt)
  message(STATUS "GoogleTest: built from ${KX_GTEST_SOURCE}")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KX_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Third-party code: its warnings are not ours to fix.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
else()
  message(STATUS "GoogleTest not found (no package, no ${KX_GTEST_SOURCE}): the tests are not built")
  set(KX_BUILD_TESTS OFF)
endif()
