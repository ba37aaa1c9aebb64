# The WebAssembly System Interface, for cmake, which does not know it: a
# program is a .wasm module.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
