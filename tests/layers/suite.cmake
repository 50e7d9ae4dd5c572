# A layer sees only the layers below it: files planted in a layer's place
# compile when they include downwards and fail when they include upwards,
# written "..." or <...>. Each is a target of its own, outside the build.
foreach(planted Downward:ui UpwardQuoted:ui UpwardAngled:platform_machine)
  string(REPLACE ":" ";" planted ${planted})
  list(GET planted 0 file)
  list(GET planted 1 layer)
  add_library(pw_planted_${file} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/${file}.cpp)
  target_link_libraries(pw_planted_${file} PRIVATE ${layer})
  add_test(NAME layers.${file}Include
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target pw_planted_${file})
  # One build of the tree at a time: two at once trip over each other.
  set_tests_properties(layers.${file}Include PROPERTIES RESOURCE_LOCK pw_build_tree)
endforeach()
set_tests_properties(layers.UpwardQuotedInclude PROPERTIES
  PASS_REGULAR_EXPRESSION "shell/Shell.h: No such file")
set_tests_properties(layers.UpwardAngledInclude PROPERTIES
  PASS_REGULAR_EXPRESSION "platform/terminal/tty/Tty.h: No such file")

# The rules of the folders and of ARCHITECTURE.md's table, tried on broken
# layouts (the tree's own is checked at every configure).
add_test(NAME layers.BrokenLayoutsAreFound
         COMMAND ${CMAKE_COMMAND} -DRULES=${PROJECT_SOURCE_DIR}/cmake/LayerRules.cmake
                 -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/broken-layouts
                 -P ${CMAKE_CURRENT_LIST_DIR}/BrokenLayouts.cmake)
