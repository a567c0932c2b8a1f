# Every install rule of the project and the CMake package config (find_package(Vorlune)).
#
#   bin/vorlune-host                     the registration and scripting host
#   lib/libvorlune-platform.so*          Vorlune::platform: activation, registry, BSTR/VARIANT
#   lib/libvorlune.so.2, libvorlune.so.1 the component libraries, opened by path through
#                                        activation (no libvorlune.so link name: nothing links them)
#   lib/libvorlune-c.so*                 Vorlune::c, the C API
#   lib/libvorlune_{common,version2,version1}.a   Vorlune::version2 / Vorlune::version1, the C++ API
#   include/vorlune/*.h                  the public headers, the generated version.h included
#   lib/cmake/Vorlune/                   the package config
#   lib/pkgconfig/vorlune.pc, vorlune-c.pc, vorlune-platform.pc   the same for pkg-config
#   share/man/man1/, bash completions    the manual pages and completions of both commands
#   share/doc/vorlune/LICENSE            the licence
# (bin/vorlune, the CLI, is installed by cli/, the Python package and the SQLite extension by
# bindings/.) `cmake --install BUILD --strip` installs the programs and shared libraries
# without their debugging symbols. The uninstall target removes what the install put there.
include(CMakePackageConfigHelpers)

set(VORLUNE_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Vorlune")
set(VORLUNE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/vorlune")

# The run path of the installed host, which needs libvorlune-platform.so: none where the library directory is one the system searches anyway
# (a package's /usr/lib/<triplet>), else that directory, absolute. The build tree keeps its own
# run paths. The path follows the configured prefix: binaries installed elsewhere with
# --prefix find the platform library through LD_LIBRARY_PATH.
include("${CMAKE_CURRENT_LIST_DIR}/loader_search.cmake")
vorlune_loader_searches_libdir(vorlune_libdir_searched)
if(vorlune_libdir_searched)
  set(vorlune_install_rpath "")
else()
  set(vorlune_install_rpath "${CMAKE_INSTALL_FULL_LIBDIR}")
endif()
# For the install test to compare with.
set_target_properties(vorlune-host PROPERTIES VORLUNE_INSTALLED_RPATH "${vorlune_install_rpath}")
# The component libraries have none at all: activation runs inside a process that has loaded
# the platform library already, and everything else comes from the system's paths.
set_target_properties(vorlune_server_v2 vorlune_server_v1 PROPERTIES INSTALL_RPATH "")

set_target_properties(vorlune_common PROPERTIES EXPORT_NAME common)
set_target_properties(vorlune_version2 PROPERTIES EXPORT_NAME version2)
set_target_properties(vorlune_version1 PROPERTIES EXPORT_NAME version1)
set_target_properties(vorlune_c PROPERTIES EXPORT_NAME c)

# Two export sets: the C libraries need nothing to build against, the C++ API's static archives
# need ICU, which the package config looks for only for them.
install(TARGETS vorlune_platform vorlune_c
  EXPORT VorluneCTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
)
install(TARGETS vorlune_common vorlune_version2 vorlune_version1
  EXPORT VorluneCxxTargets
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
)
install(TARGETS vorlune_server_v2 vorlune_server_v1
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" NAMELINK_SKIP
)
install(TARGETS vorlune-host RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# Programs and modules that keep their build-tree run path through install(TARGETS) (their
# BUILD_WITH_INSTALL_RPATH) get the installed one here; it must not be longer than the build
# tree's, which holds for any prefix shorter than the build directory.
function(vorlune_install_run_path file)
  install(CODE "
    set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\")
    if(\"${vorlune_install_rpath}\" STREQUAL \"\")
      file(RPATH_REMOVE FILE \"\${installed}\")
    else()
      file(RPATH_SET FILE \"\${installed}\" NEW_RPATH \"${vorlune_install_rpath}\")
    endif()")
endfunction()
vorlune_install_run_path("${CMAKE_INSTALL_BINDIR}/vorlune-host")

install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/vorlune"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
  FILES_MATCHING PATTERN "*.h")
install(FILES "${PROJECT_BINARY_DIR}/include/vorlune/version.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/vorlune")

foreach(export_set VorluneCTargets VorluneCxxTargets)
  install(EXPORT ${export_set} NAMESPACE Vorlune:: DESTINATION "${VORLUNE_INSTALL_CMAKEDIR}")
endforeach()

# The component library file names, for the config to point at.
set(VORLUNE_SERVER_V2_NAME "libvorlune.so.2")
set(VORLUNE_SERVER_V1_NAME "libvorlune.so.1")
configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/VorluneConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/cmake/VorluneConfig.cmake"
  INSTALL_DESTINATION "${VORLUNE_INSTALL_CMAKEDIR}"
  PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_BINDIR)
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/cmake/VorluneConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/cmake/VorluneConfig.cmake"
  "${PROJECT_BINARY_DIR}/cmake/VorluneConfigVersion.cmake"
  DESTINATION "${VORLUNE_INSTALL_CMAKEDIR}")

# pkg-config files, written at install time so that they name the prefix actually installed to
# (cmake --install --prefix, or the package's /usr).
foreach(pc_name vorlune vorlune-c vorlune-platform)
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
    set(includedir \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(version \"${PROJECT_VERSION}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/cmake/${pc_name}.pc.in\"
                   \"${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc\" @ONLY)")
  install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endforeach()

# Manual pages and bash completions. bash-completion's own directory when its pkg-config file
# says where that is under our prefix, else the directory it searches by default.
install(FILES "${PROJECT_SOURCE_DIR}/man/vorlune.1" "${PROJECT_SOURCE_DIR}/man/vorlune-host.1"
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
set(VORLUNE_BASH_COMPLETION_DIR "${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions")
find_program(VORLUNE_PKG_CONFIG NAMES pkg-config pkgconf)
if(VORLUNE_PKG_CONFIG)
  execute_process(
    COMMAND "${VORLUNE_PKG_CONFIG}" "--define-variable=prefix=${CMAKE_INSTALL_PREFIX}"
            --variable=completionsdir bash-completion
    OUTPUT_VARIABLE completions_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(completions_dir MATCHES "^${CMAKE_INSTALL_PREFIX}/(.+)$")
    set(VORLUNE_BASH_COMPLETION_DIR "${CMAKE_MATCH_1}")
  endif()
endif()
install(FILES "${PROJECT_SOURCE_DIR}/completions/vorlune" "${PROJECT_SOURCE_DIR}/completions/vorlune-host"
  DESTINATION "${VORLUNE_BASH_COMPLETION_DIR}")

install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${VORLUNE_INSTALL_DOCDIR}")
if(TARGET vorlune_sqlite)
  vorlune_install_run_path("${VORLUNE_INSTALL_SQLITEDIR}/vorlune.so.1")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake")
