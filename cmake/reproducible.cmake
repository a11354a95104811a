# Reproducible Windows programs: the same commit gives the same bytes wherever and whenever it
# is built. No build paths in the binaries (source and build directory map to "."; a build
# directory inside the source tree is listed last, so it is the one matched first), no time
# stamp in the PE header, and Release programs stripped of symbols.
string(APPEND CMAKE_C_FLAGS_INIT
  " -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
string(APPEND CMAKE_CXX_FLAGS_INIT
  " -ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")
string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT " -s")
