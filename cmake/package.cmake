# The Debian package, made by CPack (scripts/package): a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr -DVORLUNE_DEBIAN_PACKAGE=ON, then `cpack -G DEB`. The package
# holds what `cmake --install --strip` installs, the copyright file and changelog Debian asks
# for, and maintainer scripts that register the component libraries system-wide.
if(NOT VORLUNE_DEBIAN_PACKAGE)
  return()
endif()

set(VORLUNE_PACKAGE_MAINTAINER "The Vorlune authors <vorlune@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlune)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORLUNE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "spell amounts in English words for cheques and documents")
# CPack puts the summary first and indents each line of the rest by one space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vorlune spells numbers and cheque amounts in English words, word for word
and space for space as the two versions of the legacy Tallyspeak component
did.
.
This package holds the vorlune command, the vorlune-host registration and
scripting host, the component libraries libvorlune.so.1 and libvorlune.so.2,
the C++ API (static libraries, headers, CMake and pkg-config files), the C
API libvorlune-c.so.1, the Python package vorlune and the SQLite extension.")
# Dependencies from the shared libraries the binaries use; a shlibs file for ours.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The Python package; shlibdeps finds the rest.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "python3")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The C++ API's static archives link against ICU.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libicu-dev, pkgconf")

set(package_dir "${PROJECT_BINARY_DIR}/debian")
foreach(script postinst prerm)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/${script}.in" "${package_dir}/${script}"
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  "${package_dir}/postinst;${package_dir}/prerm;${PROJECT_SOURCE_DIR}/packaging/debian/postrm;${PROJECT_SOURCE_DIR}/packaging/debian/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# usr/share/doc/vorlune/copyright: the licence in Debian's machine-readable form, from LICENSE.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) [^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
file(WRITE "${package_dir}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Vorlune

Files: *
Copyright: 2026 The Vorlune authors
License: Expat
 ${licence}
")
# changelog.Debian.gz, compressed as Debian does: gzip -9n, no name or time stamp inside.
configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in" "${package_dir}/changelog.Debian" @ONLY)
execute_process(COMMAND gzip -9nc "${package_dir}/changelog.Debian"
  OUTPUT_FILE "${package_dir}/changelog.Debian.gz" COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${package_dir}/copyright" "${package_dir}/changelog.Debian.gz"
  DESTINATION "${VORLUNE_INSTALL_DOCDIR}")

include(CPack)
