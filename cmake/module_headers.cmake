# vorlune_module_headers(TARGET FOLDER): the private headers of FOLDER, included as
# "FOLDER/name.h", reachable by TARGET and by what links it, and by nothing else. Each module
# gets a directory of its own in the build tree holding one link, FOLDER, to its sources; that
# directory, not the source root, is on the include path, so a folder can include only the
# headers of what it links.
function(vorlune_module_headers target folder)
  set(root "${PROJECT_BINARY_DIR}/module-headers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${root}>")
endfunction()
