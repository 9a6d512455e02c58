// icosphere-wasm: the icosphere geometry library, compiled to WebAssembly, for JavaScript.
// One asynchronous init(), then synchronous builds whose arrays belong to the caller.

// Every build is single precision; a radius must stay a positive finite float.
const largestFloat = 3.4028234663852886e38;
// The largest level: its flat build (the larger of the two) and the copies handed out stay
// within the module's 2 GiB of memory.
export const maxLevel = 500;

const arrayNames = ['positions', 'normals', 'texCoords', 'indices', 'interleaved'];
const optionNames = ['radius', 'level', 'smooth', 'arrays'];

let wasm = null;

async function wasmBytes(source) {
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) {
    return source;
  }
  const url = source instanceof URL ? source : new URL(source, import.meta.url);
  if (url.protocol === 'file:') {
    // node: fetch() cannot read files; a bundler for browsers never takes this path.
    const { readFile } = await import(/* webpackIgnore: true */ 'node:fs/promises');
    return readFile(url);
  }
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`icosphere-wasm: cannot load ${url}: HTTP ${response.status}`);
  }
  return response.arrayBuffer();
}

// The module's only imports: a growth notice (nothing to do, the copies read the current
// buffer) and the C runtime's exit, which only an exhausted memory reaches.
const imports = {
  env: { emscripten_notify_memory_growth() {} },
  wasi_snapshot_preview1: {
    proc_exit(code) {
      throw new RangeError(`icosphere-wasm: out of memory (exit ${code})`);
    },
  },
};

/**
 * Loads the WebAssembly module; call once (later calls return the same promise's result).
 * `source`: where icosphere.wasm is (default: beside this file), or its bytes, or a
 * WebAssembly.Module.
 */
let loading = null;
export function init(source = new URL('./icosphere.wasm', import.meta.url)) {
  if (!loading) {
    loading = (async () => {
      const module =
        source instanceof WebAssembly.Module
          ? source
          : await WebAssembly.compile(await wasmBytes(source));
      const instance = await WebAssembly.instantiate(module, imports);
      instance.exports._initialize();
      wasm = instance.exports;
    })();
    loading.catch(() => {
      loading = null; // a failed load may be retried
    });
  }
  return loading;
}

function typeName(value) {
  return value === null ? 'null' : Array.isArray(value) ? 'an array' : typeof value;
}

function checkOptions(options) {
  if (options === null || typeof options !== 'object' || Array.isArray(options)) {
    throw new TypeError(`createIcosphere: options must be an object, got ${typeName(options)}`);
  }
  for (const key of Object.keys(options)) {
    if (!optionNames.includes(key)) {
      throw new TypeError(
        `createIcosphere: unknown option "${key}" (accepted: ${optionNames.join(', ')})`);
    }
  }
  const { radius = 1, level = 1, smooth = false, arrays = arrayNames } = options;
  const radiusRange = `a positive finite number up to ${largestFloat} (single precision)`;
  if (typeof radius !== 'number') {
    throw new TypeError(`createIcosphere: radius must be ${radiusRange}, got ${typeName(radius)}`);
  }
  const radius32 = Math.fround(radius);
  if (!(radius > 0) || !(radius32 > 0) || radius32 === Infinity) {
    throw new RangeError(`createIcosphere: radius must be ${radiusRange}, got ${radius}`);
  }
  const levelRange = `an integer from 1 to ${maxLevel}`;
  if (typeof level !== 'number') {
    throw new TypeError(`createIcosphere: level must be ${levelRange}, got ${typeName(level)}`);
  }
  if (!Number.isInteger(level) || level < 1 || level > maxLevel) {
    throw new RangeError(`createIcosphere: level must be ${levelRange}, got ${level}`);
  }
  if (typeof smooth !== 'boolean') {
    throw new TypeError(`createIcosphere: smooth must be true or false, got ${typeName(smooth)}`);
  }
  const arraysRange = `an array of names from ${arrayNames.join(', ')}`;
  if (!Array.isArray(arrays)) {
    throw new TypeError(`createIcosphere: arrays must be ${arraysRange}, got ${typeName(arrays)}`);
  }
  for (const name of arrays) {
    if (!arrayNames.includes(name)) {
      throw new RangeError(`createIcosphere: arrays must be ${arraysRange}, got "${name}"`);
    }
  }
  return { radius: radius32, level, smooth, arrays };
}

/**
 * Builds a sphere. The arrays are fresh copies, the caller's to keep: no later build touches
 * them. Only the arrays named in `arrays` are copied (default: all five).
 */
export function createIcosphere(options = {}) {
  const { radius, level, smooth, arrays } = checkOptions(options);
  if (!wasm) {
    throw new Error('createIcosphere: call (and await) init() first');
  }
  const at = wasm.icosphere_build(radius, level, smooth ? 1 : 0) >>> 2;
  // Read after the build: a build that grew the memory has replaced the old buffer.
  const words = new Uint32Array(wasm.memory.buffer);
  const [positions, normals, texCoords, interleaved, indices, vertexCount, indexCount] =
      words.subarray(at, at + 7);
  const floats = new Float32Array(wasm.memory.buffer);
  const copy = (view, address, length) => view.slice(address >>> 2, (address >>> 2) + length);
  const sphere = {
    radius,
    level,
    smooth,
    vertexCount,
    indexCount,
    triangleCount: indexCount / 3,
  };
  const sources = {
    positions: () => copy(floats, positions, vertexCount * 3),
    normals: () => copy(floats, normals, vertexCount * 3),
    texCoords: () => copy(floats, texCoords, vertexCount * 2),
    interleaved: () => copy(floats, interleaved, vertexCount * 8),
    indices: () => copy(words, indices, indexCount),
  };
  for (const name of arrays) {
    sphere[name] = sources[name]();
  }
  wasm.icosphere_release();
  return sphere;
}

/** The module's memory in bytes (it grows with the largest build and never shrinks). */
export function wasmMemoryBytes() {
  if (!wasm) {
    throw new Error('wasmMemoryBytes: call (and await) init() first');
  }
  return wasm.memory.buffer.byteLength;
}
