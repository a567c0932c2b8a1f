# The WebAssembly build (scripts/build-wasm, Emscripten's toolchain file). The converters report
# failures by exception: WebAssembly's own exception handling costs nothing until one is thrown,
# where Emscripten's JavaScript emulation would wrap every call that may throw. Link-time
# optimisation inlines across the static libraries: a third off a call.
add_compile_options(-fwasm-exceptions -flto)
add_link_options(-fwasm-exceptions -flto)
# The floating-point to_chars and from_chars that Emscripten's C++ library lacks.
add_compile_options("SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${PROJECT_SOURCE_DIR}/common/charconv_wasm.h>")
