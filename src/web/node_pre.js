// Node 18+ has fetch(), which this emscripten then takes for a browser's and fails to load the wasm
// by a file path with: under Node it reads the file instead.
if (typeof process === 'object' && typeof window === 'undefined') globalThis.fetch = undefined;
