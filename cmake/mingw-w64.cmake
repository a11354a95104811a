# The part of a mingw-w64 cross build that both bitnesses share; the toolchain files set
# CMAKE_SYSTEM_PROCESSOR and ENUMFORMATS_MINGW_TRIPLE, then include this.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ENUMFORMATS_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ENUMFORMATS_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${ENUMFORMATS_MINGW_TRIPLE}-windres)

# Headers and libraries come from the toolchain only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ENUMFORMATS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Same bytes from the same commit.
include(${CMAKE_CURRENT_LIST_DIR}/reproducible.cmake)
