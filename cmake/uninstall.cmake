# `cmake --build BUILD --target uninstall`: removes every file the last install listed in
# install_manifest.txt, then the folders that install created, deepest first, once empty. Which
# folders those are is noted by the first install rule (CMakeLists.txt), before anything is
# put in place: each of the install's destinations, and its parents up to the prefix, that does
# not exist yet. A folder that was there before stays.
set(vorlune_install_folders
  "${CMAKE_INSTALL_BINDIR}"
  "${CMAKE_INSTALL_INCLUDEDIR}/vorlune"
  "${CMAKE_INSTALL_LIBDIR}/pkgconfig"
  "${VORLUNE_INSTALL_CMAKEDIR}"
  "${CMAKE_INSTALL_MANDIR}/man1"
  "${VORLUNE_BASH_COMPLETION_DIR}"
  "${VORLUNE_INSTALL_DOCDIR}"
  "${VORLUNE_INSTALL_PYTHONDIR}/vorlune"
  "${VORLUNE_INSTALL_PYTHONDIR}/vorlune-${PROJECT_VERSION}.dist-info")
if(TARGET vorlune_sqlite)
  list(APPEND vorlune_install_folders "${VORLUNE_INSTALL_SQLITEDIR}")
endif()
if(TARGET vorlune_postgresql)
  # Under a prefix other than the configured one the extension keeps the server's layout.
  list(APPEND vorlune_install_folders ${VORLUNE_PG_TREE_FOLDERS})
endif()
set(vorlune_folders_record "${PROJECT_BINARY_DIR}/install_folders.txt")
file(WRITE "${PROJECT_BINARY_DIR}/cmake/install_folders.cmake" "
# The record's first line names the prefix; what an earlier install there created still counts.
set(record \"${vorlune_folders_record}\")
set(heading \"prefix \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
set(created \"\")
if(EXISTS \"\${record}\")
  file(STRINGS \"\${record}\" created)
  list(POP_FRONT created recorded_heading)
  if(NOT recorded_heading STREQUAL heading)
    set(created \"\")
  endif()
endif()
foreach(folder ${vorlune_install_folders})
  if(NOT IS_ABSOLUTE \"\${folder}\")
    set(folder \"\${CMAKE_INSTALL_PREFIX}/\${folder}\")
  endif()
  set(folder \"\$ENV{DESTDIR}\${folder}\")
  while(NOT IS_DIRECTORY \"\${folder}\" AND NOT folder STREQUAL \"/\" AND NOT folder STREQUAL \"\")
    list(APPEND created \"\${folder}\")
    get_filename_component(folder \"\${folder}\" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
list(PREPEND created \"\${heading}\")
list(JOIN created \"\\n\" text)
file(WRITE \"\${record}\" \"\${text}\\n\")
")

add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt"
          "-DFOLDERS=${vorlune_folders_record}" -P "${CMAKE_CURRENT_LIST_DIR}/uninstall_run.cmake"
  COMMENT "Removing what cmake --install put in place"
  VERBATIM)
