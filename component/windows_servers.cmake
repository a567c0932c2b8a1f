# The two component DLLs for Windows: <build>/version2/Vorlune.dll and <build>/version1/Vorlune.dll,
# each with its type library (compiled by widl), its interface ID and its version block as
# resources, linked statically against the compiler's runtime so that only system DLLs remain.

include(type_library.cmake)

# widl compiles the type library against Wine's IDL files of the OLE Automation interfaces
# (oaidl.idl) and its standard library (stdole2.tlb); the C headers come from MinGW.
find_path(VORLUNE_OLE_IDL_DIR oaidl.idl
  PATHS /usr/include/wine/wine/windows /usr/include/wine/windows NO_CMAKE_FIND_ROOT_PATH)
find_path(VORLUNE_STDOLE2_DIR stdole2.tlb
  PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows
  NO_CMAKE_FIND_ROOT_PATH)
if(NOT VORLUNE_WIDL OR NOT VORLUNE_OLE_IDL_DIR OR NOT VORLUNE_STDOLE2_DIR)
  message(FATAL_ERROR "The Windows build needs widl (mingw-w64-tools), oaidl.idl (libwine-dev) "
                      "and stdole2.tlb (wine); scripts/build-windows installs them.")
endif()

target_sources(vorlune_component_support PRIVATE
  dispatch_services_windows.cpp
  message_forwarding_windows.cpp
  self_registration_windows.cpp
)
target_compile_definitions(vorlune_component_support PUBLIC CINTERFACE)
target_link_libraries(vorlune_component_support PUBLIC Vorlune::common vorlune_output
  oleaut32 ole32 uuid user32 advapi32)

# vorlune_add_windows_server(TARGET version SOURCE converter RESULT): RESULT is the IDL type of
# the method's retval.
function(vorlune_add_windows_server target version source converter result)
  vorlune_describe_type_library(${version})
  set(VORLUNE_TL_RESULT "${result}")
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/v${version}")
  set(VORLUNE_TL_FILE "${generated}/Vorlune.tlb")
  configure_file(tallyspeak.idl.in "${generated}/Vorlune.idl" @ONLY)
  configure_file(vorlune.rc.in "${generated}/Vorlune.rc" @ONLY)
  add_custom_command(
    OUTPUT "${generated}/Vorlune.tlb" "${generated}/tallyspeak_interface.h"
    COMMAND "${VORLUNE_WIDL}" -I "${VORLUNE_OLE_IDL_DIR}" -L "${VORLUNE_STDOLE2_DIR}"
            -t -o "${generated}/Vorlune.tlb" "${generated}/Vorlune.idl"
    COMMAND "${VORLUNE_WIDL}" -I "${VORLUNE_OLE_IDL_DIR}"
            -h -o "${generated}/tallyspeak_interface.h" "${generated}/Vorlune.idl"
    DEPENDS "${generated}/Vorlune.idl"
    COMMENT "widl: type library of Vorlune ${version}"
    VERBATIM
  )
  set_source_files_properties("${generated}/Vorlune.rc" PROPERTIES
    OBJECT_DEPENDS "${generated}/Vorlune.tlb")

  add_library(${target} SHARED ${source} server_exports.cpp this_module_windows.cpp
    server_exports.def
    "${generated}/Vorlune.rc" "${generated}/tallyspeak_interface.h")
  target_include_directories(${target} PRIVATE "${generated}")
  target_compile_definitions(${target} PRIVATE VORLUNE_BUILDING_COMPONENT)
  target_link_libraries(${target} PRIVATE vorlune_component_support ${converter})
  # The runtimes (libgcc, libstdc++, winpthread) go inside the DLL; the stdcall entry points
  # are exported under their plain names. A release DLL ships without its symbols.
  target_link_options(${target} PRIVATE -static "LINKER:--enable-stdcall-fixup"
    $<$<CONFIG:Release,MinSizeRel>:-s>)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME Vorlune
    PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/version${version}"
    ARCHIVE_OUTPUT_DIRECTORY "${generated}"
  )
endfunction()

vorlune_add_windows_server(vorlune_server_v2 2 version2_server.cpp Vorlune::version2 VARIANT)
vorlune_add_windows_server(vorlune_server_v1 1 version1_server.cpp Vorlune::version1 BSTR)
