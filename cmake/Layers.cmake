# The layers of the program, each declared once with pw_layer. A layer is one
# folder under src/ and one target; it sees the headers of its own folder and
# of the layers it uses (and theirs in turn), nothing else, so an include that
# runs up the layers does not compile, whether written "..." or <...>.
#
#   pw_layer(NAME FOLDER folder [USES layer...] [PROGRAM] [HOST] [UNBUILT]
#            [EXCLUDE file...] [GENERATED source...])
#
# FOLDER is the folder under src/; its *.cpp, less those EXCLUDEd (a program's
# main file built as a target of its own) and with the GENERATED ones added,
# are the target's sources (none: a header-only layer). PROGRAM makes an
# executable instead of a library. HOST marks a layer that may call the
# operating system directly; the others get the system through the layers
# they use. UNBUILT declares a layer this build leaves out, so that its
# folder is still checked.
#
# Every layer's headers are reached through a folder of its own in the build
# tree, holding one link to the layer's source folder under its path from
# src/, so that includes read the same everywhere ("platform/machine/Screen.h").

set(PW_LAYER_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/layers)
set_property(GLOBAL PROPERTY PW_LAYER_FOLDERS "")
set_property(GLOBAL PROPERTY PW_HOST_FOLDERS "")
# One row a layer, "name|folder|used layers", for the check against
# ARCHITECTURE.md.
set_property(GLOBAL PROPERTY PW_LAYER_ROWS "")

include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)

function(pw_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "PROGRAM;HOST;UNBUILT" "FOLDER" "USES;EXCLUDE;GENERATED")
  set(used_layers ${LAYER_USES})
  list(FILTER used_layers EXCLUDE REGEX "::")
  string(JOIN "," used_layers ${used_layers})
  set_property(GLOBAL APPEND PROPERTY PW_LAYER_ROWS "${name}|${LAYER_FOLDER}|${used_layers}")
  set_property(GLOBAL APPEND PROPERTY PW_LAYER_FOLDERS ${LAYER_FOLDER})
  if(LAYER_HOST)
    set_property(GLOBAL APPEND PROPERTY PW_HOST_FOLDERS ${LAYER_FOLDER})
  endif()
  if(LAYER_UNBUILT)
    return()
  endif()

  set(folder ${PROJECT_SOURCE_DIR}/src/${LAYER_FOLDER})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  foreach(excluded ${LAYER_EXCLUDE})
    list(REMOVE_ITEM sources ${folder}/${excluded})
  endforeach()
  list(APPEND sources ${LAYER_GENERATED})

  if(LAYER_PROGRAM)
    add_executable(${name} ${sources})
    set(scope PRIVATE)
  elseif(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(${name} ${scope} ${LAYER_USES})

  set(include_dir ${PW_LAYER_INCLUDE_ROOT}/${name})
  get_filename_component(link_parent ${include_dir}/${LAYER_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${folder} ${include_dir}/${LAYER_FOLDER} SYMBOLIC)
  target_include_directories(${name} ${scope} ${include_dir})
endfunction()

# The system headers through which a file calls the operating system itself.
set(PW_SYSTEM_HEADERS
  "unistd|fcntl|signal|dirent|termios|poll|pthread|spawn|pwd|grp|dlfcn|langinfo|iconv|glob"
  "|fnmatch|sched|semaphore|term|curses|ncurses|utmp|pty|sys/[a-z_]+")
string(JOIN "" PW_SYSTEM_HEADERS ${PW_SYSTEM_HEADERS})

# Run once every layer is declared: each folder under src/ with code in it is
# a layer, no layer's folder lies inside another's and no two share a name,
# ARCHITECTURE.md's layer table says what src/CMakeLists.txt declares, no
# include climbs with "..", and only HOST layers include the operating
# system's headers.
function(pw_check_layers)
  get_property(layers GLOBAL PROPERTY PW_LAYER_FOLDERS)
  get_property(hosts GLOBAL PROPERTY PW_HOST_FOLDERS)
  get_property(rows GLOBAL PROPERTY PW_LAYER_ROWS)
  pw_layer_folder_problems(problems ${layers})
  set(architecture ${PROJECT_SOURCE_DIR}/ARCHITECTURE.md)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${architecture})
  pw_layer_table_problems(table_problems ${architecture} ${rows})
  list(APPEND problems ${table_problems})
  file(GLOB_RECURSE files RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
  foreach(file ${files})
    get_filename_component(folder ${file} DIRECTORY)
    if(NOT folder IN_LIST layers)
      list(APPEND problems "src/${file}: its folder src/${folder} is no layer (add a pw_layer)")
      continue()
    endif()
    file(STRINGS ${PROJECT_SOURCE_DIR}/src/${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(line MATCHES "[\"<][^\">]*\\.\\./")
        list(APPEND problems "src/${file}: includes by a path with ..: ${line}")
      endif()
      if(NOT folder IN_LIST hosts AND line MATCHES "<(${PW_SYSTEM_HEADERS})\\.h>")
        list(APPEND problems
             "src/${file}: the layer src/${folder} calls no system service itself: ${line}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The layers are broken:\n  ${text}")
  endif()
endfunction()
