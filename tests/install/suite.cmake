# The installed program: installed into a temporary prefix, its layout
# checked, and run from there end to end in tmux.
find_program(PW_TMUX tmux REQUIRED)
find_program(PW_GROFF groff)
add_test(NAME install.InstalledProgramRunsEndToEnd
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-install ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${PW_TMUX}
                 "${PW_GROFF}")
set_tests_properties(install.InstalledProgramRunsEndToEnd PROPERTIES TIMEOUT 180)
