# The renderer tests check the bytes sent to the terminal on an independent
# terminal emulator, libvterm; it is linked into the test binary only.
include(${CMAKE_CURRENT_LIST_DIR}/Vterm.cmake)
target_link_libraries(paperwren_tests PRIVATE pw_vterm)
