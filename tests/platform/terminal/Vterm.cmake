# libvterm, the independent terminal emulator the terminal tests check their
# bytes on (Debian's libvterm-dev). Found without pkg-config; tests only.
if(NOT TARGET pw_vterm)
  find_path(PW_VTERM_INCLUDE_DIR vterm.h REQUIRED)
  find_library(PW_VTERM_LIBRARY vterm REQUIRED)
  add_library(pw_vterm INTERFACE)
  target_include_directories(pw_vterm INTERFACE ${PW_VTERM_INCLUDE_DIR})
  target_link_libraries(pw_vterm INTERFACE ${PW_VTERM_LIBRARY})
endif()
