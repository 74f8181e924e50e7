# Building for the browser with Debian's emscripten:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake ...
# The program is static files: its script, its .wasm and the page around them.
# Its own toolchain file lies beside emcc itself (Debian's /usr/bin/emcc
# points into /usr/share/emscripten, an emsdk's is in its tree).
find_program(VEROLUNE_EMCC emcc REQUIRED DOC "Debian package emscripten")
file(REAL_PATH ${VEROLUNE_EMCC} emcc_real)
get_filename_component(emscripten_root ${emcc_real} DIRECTORY)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)

# Linking finds the tools emcc needs, and fails on a stale ASYNCIFY list.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/emscripten-link)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CURRENT_LIST_DIR}/emscripten-link)

# The layer throws, and catches what a handler throws: exceptions are off
# unless asked for, when compiling and when linking.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
# -O3, which CMake's defaults for clang would append to anything set here
# anyway: as fast as -O2 here, and at the link it also drops unused script
# and shortens the names between script and code. -Os and -Oz make a bigger
# program, and a slower one: with less inlined, ASYNCIFY has more calls to
# instrument.
set(CMAKE_C_FLAGS_RELEASE_INIT "-O3 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O3 -DNDEBUG")
