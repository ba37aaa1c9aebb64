// Prints the model's digest as the WebAssembly module computes it
// (web/digest.cpp).    node digest.mjs MODULE.wasm
import { readFileSync } from "node:fs";

// The C library's stream functions are linked in, though no descriptor is
// ever written or closed: each call says it cannot.
const WASI_ERRNO_BADF = 8;
const refuse = () => WASI_ERRNO_BADF;
const imports = { wasi_snapshot_preview1: { fd_close: refuse, fd_seek: refuse, fd_write: refuse, fd_read: refuse,
                                            fd_fdstat_get: refuse } };
const { instance } = await WebAssembly.instantiate(readFileSync(process.argv[2]), imports);
const { memory, digestText } = instance.exports;
const bytes = new Uint8Array(memory.buffer, digestText());
process.stdout.write(new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0))));
