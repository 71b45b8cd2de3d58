# The standard and library headers that nearly every platform and game source includes,
# precompiled once per library.
function(sorvane_precompiled_headers target)
  target_precompile_headers(${target} PRIVATE
    <string> <vector> <memory> <functional> <optional> <map> <unordered_map> <algorithm>
    <nlohmann/json.hpp> <fmt/format.h>)
endfunction()

# The test executables share one precompiled header, built once by sorvane_test_pch with the
# flags every test executable has (the sanitizers, the warnings, the platform test library's
# definitions) and reused by each of them.
function(sorvane_test_precompiled_headers target)
  if(NOT TARGET sorvane_test_pch)
    file(WRITE ${CMAKE_BINARY_DIR}/sorvane_test_pch.cpp "// The shared test precompiled header's own unit.\n")
    add_library(sorvane_test_pch OBJECT ${CMAKE_BINARY_DIR}/sorvane_test_pch.cpp)
    target_link_libraries(sorvane_test_pch PRIVATE sorvane_platform_testing GTest::gtest GTest::gmock)
    target_include_directories(sorvane_test_pch PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(sorvane_test_pch PRIVATE SORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    sorvane_warnings(sorvane_test_pch)
    target_precompile_headers(sorvane_test_pch PRIVATE
      <gtest/gtest.h> <gmock/gmock.h>
      <string> <vector> <memory> <functional> <optional> <map> <unordered_map> <algorithm>
      <nlohmann/json.hpp> <fmt/format.h>
      "${CMAKE_SOURCE_DIR}/platform/testing/TestEngine.h")
    # The compiler's default code model on both sides: a shared build's -fPIC for libraries
    # and -fPIE for executables would make the header unusable for the other.
    set_target_properties(sorvane_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_precompile_headers(${target} REUSE_FROM sorvane_test_pch)
endfunction()
