# Read by cpack each time it packs: how the package's Depends is made.
# dpkg-shlibdeps (package dpkg-dev) names the libraries the programs load,
# with the versions they need; cpack runs it on the files that `file` finds
# to be programs. Both are looked for on PATH, as dpkg-shlibdeps looks for
# the tools it runs itself. With either missing the fixed list stands, and
# cpack says so, rather than failing.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(PW_DPKG_SHLIBDEPS dpkg-shlibdeps NO_CACHE NO_CMAKE_SYSTEM_PATH)
  find_program(PW_FILE file NO_CACHE NO_CMAKE_SYSTEM_PATH)
  if(PW_DPKG_SHLIBDEPS AND PW_FILE)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    message(STATUS "paperwren: Depends from dpkg-shlibdeps")
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_PW_FIXED_DEPENDS}")
    set(missing)
    if(NOT PW_DPKG_SHLIBDEPS)
      list(APPEND missing "dpkg-shlibdeps (package dpkg-dev)")
    endif()
    if(NOT PW_FILE)
      list(APPEND missing "file (package file)")
    endif()
    list(JOIN missing " and " missing)
    message(STATUS "paperwren: Depends fixed as \"${CPACK_DEBIAN_PACKAGE_DEPENDS}\", "
                   "without versions: ${missing} not found")
  endif()
endif()
