# The renderer tests check the bytes sent to the terminal on an independent
# terminal emulator, libvterm; it is linked into the test binary only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM REQUIRED IMPORTED_TARGET vterm)
target_link_libraries(paperwren_tests PRIVATE PkgConfig::VTERM)
