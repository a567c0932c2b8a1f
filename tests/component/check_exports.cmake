# Fails unless LIBRARY's dynamic symbol table defines exactly EXPECTED (a list; by default the
# four component entry points) and, when VERSION_NODE is given, every one of them under that
# version node and no symbol without it.
#   cmake -DLIBRARY=<file> -DNM=<nm> [-DEXPECTED=a;b;...] [-DVERSION_NODE=NODE] -P check_exports.cmake
execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
if(NOT EXPECTED)
  set(EXPECTED DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer)
endif()
string(REGEX MATCHALL "[^ \n]+\n" names "${symbols}")
set(defined "")
foreach(line IN LISTS names)
  string(STRIP "${line}" name)
  if(VERSION_NODE)
    # The version node itself is listed as an absolute symbol of its own name (GNU nm), or
    # of its name in its own node (llvm-nm).
    if(name STREQUAL VERSION_NODE OR name STREQUAL "${VERSION_NODE}@@${VERSION_NODE}")
      continue()
    endif()
    if(NOT name MATCHES "^(.+)@@${VERSION_NODE}$")
      message(FATAL_ERROR "${LIBRARY} exports ${name} outside the version node ${VERSION_NODE}")
    endif()
    set(name "${CMAKE_MATCH_1}")
  endif()
  list(APPEND defined "${name}")
endforeach()
list(SORT defined)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports ${defined}; expected ${expected}")
endif()
