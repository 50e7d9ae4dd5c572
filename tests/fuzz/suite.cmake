# The input decoder's fuzz target. Every test run replays its corpus; with
# clang and PW_FUZZ=ON a libFuzzer binary is built as well, from the decoder's
# own sources only, e.g.
#   CXX=clang++ cmake -S . -B build-fuzz -DPW_FUZZ=ON
#   cmake --build build-fuzz --target paperwren_fuzz_decoder
#   ./build-fuzz/tests/paperwren_fuzz_decoder tests/fuzz/corpus
option(PW_FUZZ "Build the libFuzzer target of the input decoder (clang only)" OFF)
set(PW_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(paperwren_fuzz_replay ${PW_FUZZ_DIR}/ReplayCorpus.cpp ${PW_FUZZ_DIR}/InputDecoderFuzz.cpp)
target_link_libraries(paperwren_fuzz_replay PRIVATE terminal_input)
add_test(NAME fuzz.InputDecoderCorpus COMMAND paperwren_fuzz_replay ${PW_FUZZ_DIR}/corpus)
if(PW_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(paperwren_fuzz_decoder ${PW_FUZZ_DIR}/InputDecoderFuzz.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/terminal/input/InputDecoder.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/runtime/CodePage437.cpp
    ${PROJECT_SOURCE_DIR}/src/platform/host/LocaleText.cpp)
  target_include_directories(paperwren_fuzz_decoder PRIVATE
    $<TARGET_PROPERTY:terminal_input,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:platform_runtime,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:platform_host,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:platform_machine,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(paperwren_fuzz_decoder PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(paperwren_fuzz_decoder PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
