# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 toolchain
# (g++-mingw-w64-x86-64-posix). The "posix" flavour of the compilers is
# named outright: its libstdc++ has std::thread (over winpthreads), the
# "win32" one does not.
#
# Programs are linked with -static: libstdc++, libgcc and winpthreads go
# into the .exe, so it imports only Windows' own DLLs.
#
# Libraries built for Windows by the project itself (utf8proc, see
# scripts/build-win-utf8proc.sh) are found under KELIMORA_WIN_DEPS, a
# prefix with include/ and lib/, given with -D or in the environment.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# The C library's thread-safe localtime_r and gmtime_r, which MinGW-w64
# declares (over localtime_s and gmtime_s) only when asked.
set(CMAKE_C_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS")
set(CMAKE_CXX_FLAGS_INIT "-D_POSIX_THREAD_SAFE_FUNCTIONS")

if(NOT KELIMORA_WIN_DEPS AND DEFINED ENV{KELIMORA_WIN_DEPS})
  set(KELIMORA_WIN_DEPS "$ENV{KELIMORA_WIN_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
if(KELIMORA_WIN_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${KELIMORA_WIN_DEPS}")
endif()
# Headers and libraries only from the Windows roots; programs (the
# build's own tools) from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
