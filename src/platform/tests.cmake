# Links the backend into the tests under tests/platform (which need no display: meshes, fonts, the
# mixer, PNG encoding, input, matrices). src/platform/CMakeLists.txt schedules this file for the end of
# the root directory; including it again after lanesmash_add_tests(...) is harmless. Without the
# backend (LANESMASH_PLATFORM=OFF) the tests build as skipped placeholders.
if(LS_PLATFORM_TESTS_WIRED)
  return()
endif()
set(LS_PLATFORM_TESTS_WIRED ON)
file(GLOB_RECURSE LS_PLATFORM_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/*_test.cpp)
foreach(t ${LS_PLATFORM_TESTS})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${t})
  string(REGEX REPLACE "\\.cpp$" "" name ${rel})
  string(REPLACE "/" "_" target ${name})
  if(TARGET ${target} AND TARGET lanesmash_platform)
    target_link_libraries(${target} PRIVATE lanesmash_platform)
    target_include_directories(${target} SYSTEM PRIVATE ${LS_STB_INCLUDE_DIR})
    target_compile_definitions(${target} PRIVATE LANESMASH_PLATFORM_TESTS=1)
  endif()
endforeach()

# The window smoke test: the real game under xvfb-run, three screenshots checked by a small program.
# Skipped (not failed) where xvfb-run is missing. Under the sanitizers it runs with leak checking
# off: Mesa and the X libraries keep allocations for the life of the process by design.
if(TARGET lanesmash_platform AND TARGET lanesmash)
  add_executable(platform_window_smoke_check ${PROJECT_SOURCE_DIR}/tests/platform/window_smoke_check.cpp)
  target_include_directories(platform_window_smoke_check SYSTEM PRIVATE ${LS_STB_INCLUDE_DIR})
  target_compile_options(platform_window_smoke_check PRIVATE -Wno-missing-field-initializers)
  add_test(NAME platform/window_smoke
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/platform/window_smoke.sh $<TARGET_FILE:lanesmash>
                   $<TARGET_FILE:platform_window_smoke_check> ${CMAKE_BINARY_DIR}/window-smoke)
  set_tests_properties(platform/window_smoke PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state;LANESMASH_AD_FILL=none")
endif()
