# Cross build for 32-bit Windows with mingw-w64 (Debian: g++-mingw-w64-i686; its "-win32"
# thread-model compilers, i686-w64-mingw32-g++-win32, which mingw-w64.cmake names).
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ENUMFORMATS_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
