# The program's version, from one place: the project version, and for a build that is not
# the tagged release (tag "v<project version>" on a clean checkout) "+" and what
# `git describe --tags --always --dirty` says of the checkout, e.g. "1.0.0+de2c9ee-dirty".
# Outside a git checkout (or without git) it is the project version alone.
#
# Included by the project, enumformats_version_files() writes the version header and
# version.txt at configure time and again at every build (the header is rewritten only when
# the version changed, so a new commit or a local change rebuilds only what shows it).
# Run as a script it does the writing: cmake -DSOURCE_DIR= -DOUTPUT_DIR= -P version.cmake
# (the project version is read from the project() call of SOURCE_DIR/CMakeLists.txt).

function(enumformats_describe source_dir out_var)
  set(${out_var} "" PARENT_SCOPE)
  find_program(ENUMFORMATS_GIT git)
  if(NOT ENUMFORMATS_GIT)
    return()
  endif()
  # Only the source tree's own checkout counts, not a repository it happens to lie in.
  execute_process(COMMAND ${ENUMFORMATS_GIT} -C ${source_dir} rev-parse --show-toplevel
    OUTPUT_VARIABLE top RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT status EQUAL 0)
    return()
  endif()
  get_filename_component(top "${top}" REALPATH)
  get_filename_component(source "${source_dir}" REALPATH)
  if(NOT top STREQUAL source)
    return()
  endif()
  execute_process(COMMAND ${ENUMFORMATS_GIT} -C ${source_dir} describe --tags --always --dirty
    OUTPUT_VARIABLE described RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(status EQUAL 0)
    set(${out_var} "${described}" PARENT_SCOPE)
  endif()
endfunction()

function(enumformats_write_version source_dir output_dir)
  enumformats_describe("${source_dir}" described)
  set(ENUMFORMATS_VERSION "${PROJECT_VERSION}")
  if(described AND NOT described STREQUAL "v${PROJECT_VERSION}")
    set(ENUMFORMATS_VERSION "${PROJECT_VERSION}+${described}")
  endif()
  # configure_file leaves an unchanged output untouched.
  configure_file(${source_dir}/platform/version.h.in ${output_dir}/enumformats_version.h @ONLY)
  file(WRITE ${output_dir}/version.txt.new "${ENUMFORMATS_VERSION}\n")
  configure_file(${output_dir}/version.txt.new ${output_dir}/version.txt COPYONLY)
  file(REMOVE ${output_dir}/version.txt.new)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(enumformats VERSION ")
  if(NOT project_line MATCHES "VERSION (([0-9]+)\\.([0-9]+)\\.([0-9]+))")
    message(FATAL_ERROR "no project version in ${SOURCE_DIR}/CMakeLists.txt")
  endif()
  set(PROJECT_VERSION ${CMAKE_MATCH_1})
  set(PROJECT_VERSION_MAJOR ${CMAKE_MATCH_2})
  set(PROJECT_VERSION_MINOR ${CMAKE_MATCH_3})
  set(PROJECT_VERSION_PATCH ${CMAKE_MATCH_4})
  enumformats_write_version("${SOURCE_DIR}" "${OUTPUT_DIR}")
  return()
endif()
set(ENUMFORMATS_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# Writes the files now and adds the target enumformats_version that rewrites them at every
# build; targets that show the version depend on it.
function(enumformats_version_files)
  set(output_dir ${CMAKE_BINARY_DIR}/generated)
  enumformats_write_version(${CMAKE_SOURCE_DIR} ${output_dir})
  add_custom_target(enumformats_version ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT_DIR=${output_dir}
      -P ${ENUMFORMATS_VERSION_SCRIPT}
    BYPRODUCTS ${output_dir}/enumformats_version.h ${output_dir}/version.txt
    COMMENT "" VERBATIM)
endfunction()
