# vorlune_loader_searches_libdir(OUT): whether the dynamic loader looks in the configured
# library directory by itself (a package's /usr/lib/<triplet>), so that what is installed there
# needs neither a run path nor a recorded location to be found.
include_guard(GLOBAL)
function(vorlune_loader_searches_libdir out)
  set(searched ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES}
    ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
  if("${CMAKE_INSTALL_FULL_LIBDIR}" IN_LIST searched)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
