# Install step: writes vorlune/_location.py with the library's final absolute path (DESTDIR
# is where files are staged, not where they will be), or none where the loader finds it.
if(vorlune_libdir_searched AND CMAKE_INSTALL_PREFIX STREQUAL vorlune_configured_prefix)
  set(VORLUNE_C_INSTALLED_LIBRARY "")
elseif(IS_ABSOLUTE "${vorlune_libdir}")
  set(VORLUNE_C_INSTALLED_LIBRARY "${vorlune_libdir}/libvorlune-c.so.1")
else()
  set(VORLUNE_C_INSTALLED_LIBRARY "${CMAKE_INSTALL_PREFIX}/${vorlune_libdir}/libvorlune-c.so.1")
endif()
if(IS_ABSOLUTE "${vorlune_pythondir}")
  set(package_dir "$ENV{DESTDIR}${vorlune_pythondir}/vorlune")
else()
  set(package_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${vorlune_pythondir}/vorlune")
endif()
configure_file("${vorlune_location_template}" "${package_dir}/_location.py" @ONLY)
message(STATUS "Installing: ${package_dir}/_location.py")
# Listed with the rest of the install, so that uninstall removes it too.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${package_dir}/_location.py")
