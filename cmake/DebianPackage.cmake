# The Debian package: `cpack -G DEB` in the build directory makes
# paperwren_VERSION_ARCH.deb with the install layout under /usr, the
# programs stripped.
set(CPACK_PACKAGE_NAME paperwren)
set(CPACK_PACKAGE_VENDOR "Paperwren developers")
set(CPACK_PACKAGE_CONTACT "Paperwren developers <developers@paperwren.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen menu front end of the Paperwren document cruncher")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "full-screen menu front end of the Paperwren document cruncher\n"
    "Paperwren brings back the DOS menu front end of the Paperwren document\n"
    "cruncher on today's terminals: the 80x25 colour text screen, a pull-down\n"
    "menu bar, keyboard and mouse, a DOS-style command interpreter, shelling\n"
    "out, the manual viewer, the printer, colour and configuration files.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# The libraries the programs link. dpkg-shlibdeps (from dpkg-dev), where
# there, adds the versions they need; the terminal backend reads terminfo
# through ncurses' tinfo library.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libtinfo6")
find_program(PW_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PW_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libc6, libstdc++6, libgcc-s1")
endif()

include(CPack)
