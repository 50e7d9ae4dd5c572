# End-to-end tests: the real program in a tmux pane of 80x25, its screen
# compared cell for cell with the headless machine given the same keys; one
# runs inside GNU screen in such a pane.
find_program(PW_TMUX tmux REQUIRED)
find_program(PW_SCREEN screen REQUIRED)
include(${CMAKE_CURRENT_SOURCE_DIR}/platform/terminal/Vterm.cmake)
file(GLOB PW_E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
file(GLOB PW_E2E_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
add_executable(paperwren_e2e ${PW_E2E_SOURCES} ${PW_E2E_SUPPORT}
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/terminal/TerminalEmulator.cpp)
target_include_directories(paperwren_e2e PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(paperwren_e2e PRIVATE shell terminal_session platform_headless GTest::gtest GTest::gtest_main pw_vterm)
target_compile_definitions(paperwren_e2e PRIVATE
  PW_BUILD_DIR="${CMAKE_BINARY_DIR}"
  PW_PROGRAM="$<TARGET_FILE:paperwren>"
  PW_TMUX="${PW_TMUX}"
  PW_SCREEN="${PW_SCREEN}")
add_dependencies(paperwren_e2e paperwren)
gtest_discover_tests(paperwren_e2e TEST_PREFIX "e2e." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
