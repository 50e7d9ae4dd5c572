# Run with cmake -P: the layer rules find each broken layout planted here and
# pass a sound one. RULES names cmake/LayerRules.cmake, SCRATCH a folder for
# the planted tables.
cmake_minimum_required(VERSION 3.25)
include(${RULES})

set(failures "")
# expect(what problems pattern): the problems must match the pattern, or be
# empty where it is "".
function(expect what problems pattern)
  if(pattern STREQUAL "" AND problems)
    set(failures "${failures}\n${what}: unexpected ${problems}" PARENT_SCOPE)
  elseif(NOT pattern STREQUAL "" AND NOT problems MATCHES "${pattern}")
    set(failures "${failures}\n${what}: wanted /${pattern}/, got: ${problems}" PARENT_SCOPE)
  endif()
endfunction()

pw_layer_folder_problems(p platform/runtime platform/host ui shell)
expect("separate folders" "${p}" "")
pw_layer_folder_problems(p shell shell/record ui)
expect("a folder inside another" "${p}" "src/shell/record lies inside the layer src/shell")
pw_layer_folder_problems(p dos platform/dos ui)
expect("two folders of one name" "${p}" "two layers are folders called dos")

file(MAKE_DIRECTORY ${SCRATCH})
set(table ${SCRATCH}/layers.md)
file(WRITE ${table} "| layer | folder | target | uses |\n|---|---|---|---|\n"
     "| the base | `src/base/` | `base` | the standard library |\n"
     "| the top | `src/top/` | `top` (headers only) | `base`, `mid` (and more) |\n")
pw_layer_table_problems(p ${table} "base|base|" "top|top|mid,base")
expect("the table as declared" "${p}" "")
pw_layer_table_problems(p ${table} "base|base|" "top|top|base")
expect("a use left out" "${p}" "the row of top says top\\|base,mid, src/CMakeLists.txt top\\|base")
pw_layer_table_problems(p ${table} "base|lib/base|" "top|top|mid,base")
expect("a folder moved" "${p}" "the row of base says base\\|")
pw_layer_table_problems(p ${table} "base|base|" "top|top|mid,base" "new|new|base")
expect("a layer without a row" "${p}" "the layer new \\(src/new/\\) has no row")
pw_layer_table_problems(p ${table} "base|base|")
expect("a row without a layer" "${p}" "has top, which src/CMakeLists.txt does not declare")

if(failures)
  message(FATAL_ERROR "The layer rules missed:${failures}")
endif()
