# Cross build for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64; its "-win32"
# thread-model compilers, x86_64-w64-mingw32-g++-win32, which mingw-w64.cmake names).
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ENUMFORMATS_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
