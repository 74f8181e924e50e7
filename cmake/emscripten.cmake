# Building for the browser with Debian's emscripten:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake ...
# The program is static files: its script, its .wasm and the page around them.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's own JavaScript tools need 'acorn', which Debian keeps in
# /usr/share/nodejs; a Node.js from elsewhere does not look there.
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# The layer throws, and catches what a handler throws: exceptions are off
# unless asked for, when compiling and when linking.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
# -O2 makes a smaller program than -Os here, and a faster one: with less
# inlined, ASYNCIFY has more calls to instrument.
set(CMAKE_C_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
