# The Debian package: `cpack -G DEB` in the build directory makes
# paperwren_VERSION-1_ARCH.deb with the install layout under /usr, the
# programs stripped, the documentation as Debian keeps it.
set(CPACK_PACKAGE_NAME paperwren)
set(CPACK_PACKAGE_VENDOR "The Paperwren developers")
set(CPACK_PACKAGE_CONTACT "Paperwren developers <developers@paperwren.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen menu front end of the Paperwren document cruncher")
# The extended text, one string; cpack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Paperwren brings back the DOS menu front end of the Paperwren document\n\
cruncher on today's terminals: the 80x25 colour text screen, a pull-down\n\
menu bar, keyboard and mouse, a DOS-style command interpreter, shelling\n\
out, the manual viewer, the printer, colour and configuration files.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The package's own changelog names the package's version first.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog PW_DEBIAN_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT PW_DEBIAN_CHANGELOG_TOP MATCHES "^paperwren \\(${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog does not begin with paperwren "
                      "(${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The one component (CMakeLists.txt), so that packing leaves the manifest of
# a `cmake --install` in this build directory alone.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};paperwren;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# Depends is settled when the package is made, not here: the build machine
# and the packing machine need not be the same (cmake/DebianPackTime.cmake).
# Without dpkg-shlibdeps it is this fixed list: the C library and ncurses'
# tinfo, which the terminal backend reads terminfo through, and the C++
# runtime where the programs do not carry it.
set(CPACK_PW_FIXED_DEPENDS "libc6, libtinfo6")
if(NOT PW_STATIC_CXX_RUNTIME OR PW_SANITIZE)
  string(APPEND CPACK_PW_FIXED_DEPENDS ", libstdc++6, libgcc-s1")
endif()
set(CPACK_PW_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PW_STRIP ${CMAKE_STRIP})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/DebianPackTime.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake)

include(CPack)
