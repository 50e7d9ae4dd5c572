# Run by cpack on the package's tree before it packs it: the documentation
# as a Debian package carries it, compressed with gzip -9n (no name, no
# time, so that the same sources give the same package), the licence as the
# copyright file, and the programs without the compiler's notes.
set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${usr}/share/doc/paperwren)
set(debian ${CPACK_PW_SOURCE_DIR}/cmake/debian)

function(pw_gzip file)
  execute_process(COMMAND gzip -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(RENAME ${doc}/NEWS.md ${doc}/changelog)
file(COPY_FILE ${debian}/changelog ${doc}/changelog.Debian)
file(COPY_FILE ${debian}/copyright ${doc}/copyright)
file(REMOVE ${doc}/LICENSE)
file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
file(COPY_FILE ${debian}/lintian-overrides ${usr}/share/lintian/overrides/paperwren)
foreach(file ${doc}/changelog ${doc}/changelog.Debian ${doc}/README.md
             ${usr}/share/man/man1/paperwren.1)
  pw_gzip(${file})
endforeach()

file(GLOB programs ${usr}/bin/* ${usr}/libexec/paperwren/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_PW_STRIP} --remove-section=.comment ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
