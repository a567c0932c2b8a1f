# Every install rule of the project and the CMake package config (find_package(Vorlune)).
#
#   bin/vorlune-host                     the registration and scripting host
#   lib/libvorlune-platform.so*          Vorlune::platform: activation, registry, BSTR/VARIANT
#   lib/libvorlune.so.2, libvorlune.so.1 the component libraries, opened by path through
#                                        activation (no libvorlune.so link name: nothing links them)
#   lib/libvorlune_{common,version2,version1}.a   Vorlune::version2 / Vorlune::version1, the C++ API
#   include/vorlune/*.h                  the public headers, the generated version.h included
#   lib/cmake/Vorlune/                   the package config
# (bin/vorlune, the CLI, is installed by cli/.)
include(CMakePackageConfigHelpers)

set(VORLUNE_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/Vorlune")

# Installed programs and component libraries find the platform library beside or below them,
# wherever the prefix is.
file(RELATIVE_PATH vorlune_bin_to_lib
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
set_target_properties(vorlune-host PROPERTIES INSTALL_RPATH "$ORIGIN/${vorlune_bin_to_lib}")
set_target_properties(vorlune_server_v2 vorlune_server_v1 PROPERTIES INSTALL_RPATH "$ORIGIN")

set_target_properties(vorlune_common PROPERTIES EXPORT_NAME common)
set_target_properties(vorlune_version2 PROPERTIES EXPORT_NAME version2)
set_target_properties(vorlune_version1 PROPERTIES EXPORT_NAME version1)

install(TARGETS vorlune_platform vorlune_common vorlune_version2 vorlune_version1
  EXPORT VorluneTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
)
install(TARGETS vorlune_server_v2 vorlune_server_v1
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" NAMELINK_SKIP
)
install(TARGETS vorlune-host RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/vorlune"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
  FILES_MATCHING PATTERN "*.h")
install(FILES "${PROJECT_BINARY_DIR}/include/vorlune/version.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/vorlune")

install(EXPORT VorluneTargets
  NAMESPACE Vorlune::
  DESTINATION "${VORLUNE_INSTALL_CMAKEDIR}")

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
