# vorlune_module_headers(TARGET FOLDER [EXCEPT SUBFOLDER...]): the private headers of FOLDER, a
# path from the source root ("common", "platform/host"), included as "FOLDER/name.h", reachable
# by TARGET and by what links it, and by nothing else. Each module gets a directory of its own
# in the build tree holding one link, FOLDER, to its sources; that directory, not the source
# root, is on the include path, so a folder can include only the headers of what it links.
# EXCEPT names subfolders that are modules of their own: FOLDER is then a directory of links to
# each of its entries but those, so that linking FOLDER does not reach them.
function(vorlune_module_headers target folder)
  cmake_parse_arguments(M "" "" "EXCEPT" ${ARGN})
  string(REPLACE "/" "_" module "${folder}")
  set(root "${PROJECT_BINARY_DIR}/module-headers/${module}")
  set(source "${PROJECT_SOURCE_DIR}/${folder}")
  set(link "${root}/${folder}")
  get_filename_component(parent "${link}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(M_EXCEPT)
    if(IS_SYMLINK "${link}")
      file(REMOVE "${link}")
    endif()
    file(MAKE_DIRECTORY "${link}")
    file(GLOB entries CONFIGURE_DEPENDS RELATIVE "${source}" "${source}/*")
    foreach(entry IN LISTS entries)
      if(NOT entry IN_LIST M_EXCEPT AND NOT EXISTS "${link}/${entry}")
        file(CREATE_LINK "${source}/${entry}" "${link}/${entry}" SYMBOLIC)
      endif()
    endforeach()
  elseif(NOT EXISTS "${link}")
    file(CREATE_LINK "${source}" "${link}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${root}>")
endfunction()
