# The WebAssembly build (scripts/build-wasm, Emscripten's toolchain file). The converters report
# failures by exception: WebAssembly's own exception handling costs nothing until one is thrown,
# where Emscripten's JavaScript emulation would wrap every call that may throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The floating-point to_chars and from_chars that Emscripten's C++ library lacks.
add_compile_options("SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${PROJECT_SOURCE_DIR}/common/charconv_wasm.h>")
