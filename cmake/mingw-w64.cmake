# Cross-build for 64-bit Windows with Debian's MinGW-w64 compilers (the posix
# thread model, which std::thread and std::mutex need):
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The programs it builds run on Windows and under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZU10_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZU10_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZU10_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ZU10_MINGW_PREFIX}-windres)

# Libraries and headers come from the target's own tree only; the build's
# helper programs (none today) would come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZU10_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks only at the target's libraries (so the host's libftdi1,
# for one, is not taken for a Windows library).
set(ENV{PKG_CONFIG_LIBDIR} /usr/${ZU10_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The runtime is linked in, so the programs and libraries need no MinGW DLLs
# beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here are run (test discovery, tests) through Wine.
find_program(ZU10_WINE NAMES wine wine64)
if(ZU10_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZU10_WINE})
endif()
