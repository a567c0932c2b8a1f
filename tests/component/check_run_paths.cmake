# Fails when a binary or library built under BUILD_DIR has an empty entry in its run path (the
# loader takes it for the current directory) or when a component library (libvorlune.so.N) has
# a run path at all (a directory beside a copy of it would supply its dependencies).
#   cmake -DBUILD_DIR=<dir> -DSKIP=<subdirectories to leave out, a|b> -P check_run_paths.cmake
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE candidates LIST_DIRECTORIES false "${BUILD_DIR}/*")
set(problems "")
set(checked 0)
foreach(file IN LISTS candidates)
  # Other tests make and remove scratch files while this runs: their registries are no
  # binaries, and a file gone by the time it is read is skipped.
  if(file MATCHES "/CMakeFiles/" OR file MATCHES "\\.(a|o|cmake|txt|log|json|ninja)$"
     OR file MATCHES "/registry$"
     OR (SKIP AND file MATCHES "^${BUILD_DIR}/(${SKIP})/") OR IS_SYMLINK "${file}")
    continue()
  endif()
  if(NOT EXISTS "${file}")
    continue()
  endif()
  unset(not_elf)  # READ_ELF leaves alone what the file lacks
  unset(runpath)
  unset(rpath)
  file(READ_ELF "${file}" RUNPATH runpath RPATH rpath CAPTURE_ERROR not_elf)
  if(not_elf)
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  foreach(kind runpath rpath)
    # READ_ELF gives the entries as a list; a string replace keeps its empty ones, which the
    # list commands of a script drop.
    string(REPLACE ";" ":" written "${${kind}}")
    if(written MATCHES "(^|:)(:|$)" AND NOT written STREQUAL "")
      string(APPEND problems "  ${file}: empty entry in ${kind} \"${written}\"\n")
    endif()
    if(file MATCHES "/libvorlune\\.so\\.[0-9]+$" AND NOT written STREQUAL "")
      string(APPEND problems "  ${file}: a component library with ${kind} \"${written}\"\n")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no binaries found under ${BUILD_DIR}")
endif()
if(problems)
  message(FATAL_ERROR "run paths that search where they should not:\n${problems}")
endif()
message(STATUS "${checked} binaries with exact run paths")
