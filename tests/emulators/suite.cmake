# The program in real terminal emulators: xterm, a VTE terminal, st, urxvt,
# kitty, mlterm and alacritty, each on a virtual X server of its own (Xvfb),
# checked from the screenshot's pixels; and xterm.js, VS Code's terminal,
# run headless under node on a pseudo-terminal, checked from its cells. A
# test whose emulator or tool is not installed is skipped and says which
# package brings it (tools/install-packages test installs them all).
set(PW_EMULATORS_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PW_EMULATORS_SHARED ${PW_EMULATORS_DIR}/Commands.cpp ${PW_EMULATORS_DIR}/Expectations.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TestMachine.cpp)
foreach(binary paperwren_emulators paperwren_xtermjs)
  if(binary STREQUAL paperwren_emulators)
    set(sources ${PW_EMULATORS_DIR}/XEmulatorTest.cpp ${PW_EMULATORS_DIR}/XDisplay.cpp)
  else()
    set(sources ${PW_EMULATORS_DIR}/XtermJsTest.cpp)
  endif()
  add_executable(${binary} ${sources} ${PW_EMULATORS_SHARED})
  target_include_directories(${binary} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${binary} PRIVATE shell platform_headless GTest::gtest GTest::gtest_main)
  target_compile_definitions(${binary} PRIVATE
    PW_BUILD_DIR="${CMAKE_BINARY_DIR}"
    PW_PROGRAM="$<TARGET_FILE:paperwren>"
    PW_XTERMJS_DIR="${CMAKE_CURRENT_BINARY_DIR}/emulators/xtermjs")
  add_dependencies(${binary} paperwren)
endforeach()
gtest_discover_tests(paperwren_emulators TEST_PREFIX "emulators." DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                     PROPERTIES TIMEOUT 120)

# xterm.js comes from npm, installed into the build tree by the first test.
foreach(file package.json package-lock.json terminal.js)
  configure_file(${PW_EMULATORS_DIR}/xtermjs/${file} emulators/xtermjs/${file} COPYONLY)
endforeach()
add_test(NAME emulators.XtermJsInstall
         COMMAND ${PW_EMULATORS_DIR}/xtermjs/install ${CMAKE_CURRENT_BINARY_DIR}/emulators/xtermjs)
set_tests_properties(emulators.XtermJsInstall PROPERTIES
                     FIXTURES_SETUP xtermjs SKIP_RETURN_CODE 77 TIMEOUT 300)
gtest_discover_tests(paperwren_xtermjs TEST_PREFIX "emulators." DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED xtermjs)
