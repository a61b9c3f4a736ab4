# The build runs no test program: the tests of every GoogleTest program are
# listed when ctest starts, not by a step of its build, so that a loaded
# machine cannot fail a build by a listing that takes long.
#
# cmake -DBUILD_DIR=<build folder> -DPROGRAMS=<program>,<program>... -P this
if(NOT BUILD_DIR OR NOT PROGRAMS)
  message(FATAL_ERROR "BUILD_DIR names the build folder, PROGRAMS the test programs")
endif()
string(REPLACE "," ";" programs "${PROGRAMS}")
set(failures)

# No build rule runs the listing script (Makefiles and Ninja files).
file(GLOB_RECURSE rules "${BUILD_DIR}/build.make" "${BUILD_DIR}/*.ninja")
foreach(rule IN LISTS rules)
  file(STRINGS "${rule}" runs REGEX "GoogleTestAddTests")
  if(runs)
    list(APPEND failures "${rule} lists tests while building")
  endif()
endforeach()

# Each program's tests are listed by ctest itself, as it reads them.
file(GLOB_RECURSE includes "${BUILD_DIR}/*_include.cmake")
foreach(program IN LISTS programs)
  set(found)
  foreach(include IN LISTS includes)
    get_filename_component(name "${include}" NAME)
    if(name STREQUAL "${program}[1]_include.cmake")
      set(found "${include}")
    endif()
  endforeach()
  if(NOT found)
    list(APPEND failures "${program}: its tests are not registered with ctest")
    continue()
  endif()
  file(STRINGS "${found}" lists REGEX "gtest_discover_tests_impl")
  if(NOT lists)
    list(APPEND failures "${program}: its tests are listed while it is built, not when ctest runs")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Test programs run by the build:\n  ${text}")
endif()
list(LENGTH programs count)
message(STATUS "${count} test programs, listed when ctest runs")
