# Helpers for the game folders and their tests.

# The game's folders, each added to sorvane_game when it exists. The platform's layering
# check refuses includes of any of them.
set(SORVANE_GAME_FOLDERS base data api canvas engine ui groupplay pages outgame gamescreen devtools app)

# Adds <folder>/*.cpp (and its subfolders, except tests/ and testing/) to sorvane_game,
# <folder>/testing/*.cpp to sorvane_game_testing, and <folder>/tests/*.cpp to the executable
# test_<folder>.
function(sorvane_game_folder folder)
  set(dir ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/(tests|testing)/")
  if(srcs)
    target_sources(sorvane_game PRIVATE ${srcs})
  endif()
  if(TARGET sorvane_game_testing)
    file(GLOB testing_srcs CONFIGURE_DEPENDS ${dir}/testing/*.cpp)
    if(testing_srcs)
      target_sources(sorvane_game_testing PRIVATE ${testing_srcs})
    endif()
  endif()
  if(EXISTS ${dir}/CMakeLists.txt)
    add_subdirectory(${dir} ${CMAKE_BINARY_DIR}/${folder})
  endif()
  if(SORVANE_TESTS AND NOT SORVANE_FUZZ)
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(tests)
      sorvane_game_test(test_${folder} ${folder} ${tests})
    endif()
  endif()
endfunction()

# sorvane_test(name label sources...): a GoogleTest executable linked with the platform test
# library; every test case runs as its own ctest process.
function(sorvane_test name label)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE sorvane_platform_testing GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE SORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  sorvane_warnings(${name})
  sorvane_test_precompiled_headers(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()

# sorvane_game_test(name label sources...): a test executable of game code; it links the game
# and its test fixtures (sorvane_game_testing: GameTestEngine) on top of sorvane_test's.
function(sorvane_game_test name label)
  sorvane_test(${name} ${label} ${ARGN})
  target_link_libraries(${name} PRIVATE sorvane_game_testing)
endfunction()
