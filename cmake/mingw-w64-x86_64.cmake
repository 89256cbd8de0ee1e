# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, for std::thread and std::mutex):
#   cmake --preset windows-cross
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_sdyav_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_sdyav_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_sdyav_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${_sdyav_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_sdyav_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The .exe files carry the C++ runtime, libgcc and winpthread inside, so that
# they need no DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
