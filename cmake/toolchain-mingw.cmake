# What both MinGW-w64 toolchains share: the including file sets VORLUNE_MINGW_TRIPLET
# (i686-w64-mingw32 or x86_64-w64-mingw32). Debian's g++-mingw-w64 compilers in their posix
# thread flavour (std::mutex and std::thread through winpthread, linked in statically).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_VERSION 6.1)  # Windows 7 and later: LCMapStringEx, RegDeleteTreeW ...

set(CMAKE_C_COMPILER ${VORLUNE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLUNE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLUNE_MINGW_TRIPLET}-windres)
set(VORLUNE_WIDL ${VORLUNE_MINGW_TRIPLET}-widl CACHE FILEPATH "widl for the target")

set(CMAKE_FIND_ROOT_PATH /usr/${VORLUNE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Windows API as of Windows 7, whatever the headers' default.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX)
