# The sanitizers' options for every program the sanitizer build runs: the
# build's own steps (the asset builder, the test discovery) and the tests.
#   - undefined behaviour stops the program with a stack trace
#   - leaks are reported at exit, except those lsan.supp names (inside
#     third-party libraries only)
# ctest reads them from sanitizer_env.cmake, so a plain
# `ctest --test-dir build-asan` runs with them too.
set(HEXPOP_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)
set(HEXPOP_SANITIZER_ENV
  "ASAN_OPTIONS=detect_leaks=1"
  "LSAN_OPTIONS=suppressions=${HEXPOP_LSAN_SUPPRESSIONS}:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")

# Build steps: every custom command (the asset builder, gtest's discovery).
string(JOIN " " _launch ${CMAKE_COMMAND} -E env ${HEXPOP_SANITIZER_ENV})
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${_launch}")

# Tests: set in ctest's own environment, which every test inherits.
set(_env_file ${CMAKE_BINARY_DIR}/sanitizer_env.cmake)
set(_lines "")
foreach(_entry IN LISTS HEXPOP_SANITIZER_ENV)
  string(FIND "${_entry}" "=" _eq)
  string(SUBSTRING "${_entry}" 0 ${_eq} _name)
  math(EXPR _eq "${_eq} + 1")
  string(SUBSTRING "${_entry}" ${_eq} -1 _value)
  string(APPEND _lines "set(ENV{${_name}} \"${_value}\")\n")
endforeach()
file(WRITE ${_env_file} "# Written by cmake/HexpopSanitize.cmake: the sanitizers' options for the tests.\n${_lines}")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES ${_env_file})
