# Cross-compiling for 32-bit Windows with Debian's mingw-w64 (posix threads):
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake ...
# The program is one .exe needing only the DLLs every Windows has: the C++
# runtime, libgcc and winpthread are linked in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(VEROLUNE_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${VEROLUNE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEROLUNE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VEROLUNE_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VEROLUNE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# A release is shipped without its symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Tests, and test discovery, run the .exe files under Wine.
find_program(VEROLUNE_WINE wine)
if(VEROLUNE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VEROLUNE_WINE})
endif()
