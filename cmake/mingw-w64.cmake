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

# The oldest machines the programs run on: Windows XP (SP3 for 32-bit, x64 SP2 for 64-bit),
# and for 32-bit a CPU of the Pentium Pro / Pentium II / Athlon kind, without SSE or SSE2,
# so floating point stays on the x87 unit. Wider code in the 32-bit build is chosen at run
# time from CPUID. The Windows headers declare nothing newer than the target (_WIN32_WINNT),
# and the PE headers name it as the oldest system and subsystem version.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(enumformats_target_flags "-march=i686 -mtune=generic -mfpmath=387")
  set(enumformats_windows_version 0x0501)
  set(enumformats_pe_version 5 1)
else()
  set(enumformats_target_flags "")
  set(enumformats_windows_version 0x0502)
  set(enumformats_pe_version 5 2)
endif()
set(enumformats_target_flags
    "${enumformats_target_flags} -D_WIN32_WINNT=${enumformats_windows_version} -DWINVER=${enumformats_windows_version}")
set(CMAKE_C_FLAGS_INIT "${enumformats_target_flags}")
set(CMAKE_CXX_FLAGS_INIT "${enumformats_target_flags}")
list(GET enumformats_pe_version 0 major)
list(GET enumformats_pe_version 1 minor)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,--major-subsystem-version,${major},--minor-subsystem-version,${minor},--major-os-version,${major},--minor-os-version,${minor}")
unset(major)
unset(minor)

# Same bytes from the same commit.
include(${CMAKE_CURRENT_LIST_DIR}/reproducible.cmake)
