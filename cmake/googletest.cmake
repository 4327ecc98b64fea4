# GoogleTest for the tests. Built from the sources of Debian's googletest
# package where they are there, as part of this build: it then gets the
# tests' own compiler, flags and sanitizers, cross builds included, and no
# prebuilt library is needed. Elsewhere an installed GoogleTest is used.
set(CHTCONV_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH
    "GoogleTest sources to build the tests with (Debian's googletest package puts them here)")

if(EXISTS ${CHTCONV_GOOGLETEST_SOURCES}/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)  # nothing of it goes into the packages
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  # Its CMake is older than link-time optimisation, which it would ignore
  # in the Release builds with a warning.
  set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
  # SYSTEM: its headers are outside our warnings. Its own sources are
  # compiled with our warnings too but without turning them into errors:
  # they are not ours to fix.
  add_subdirectory(${CHTCONV_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest
                   EXCLUDE_FROM_ALL SYSTEM)
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
else()
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR
            "The tests need GoogleTest: on Debian install the package googletest (its sources, "
            "built here with the tests) or libgtest-dev (a prebuilt library), or set "
            "CHTCONV_GOOGLETEST_SOURCES to GoogleTest's sources.")
  endif()
endif()
