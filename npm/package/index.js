// icosphere-wasm: the icosphere geometry library, compiled to WebAssembly, for JavaScript.
// One asynchronous init(), then synchronous builds whose arrays belong to the caller.

// Every build is single precision; a radius must stay a positive finite float.
const largestFloat = 3.4028234663852886e38;
// The module's memory grows up to 2 GiB; a build must fit in it beside the module's own data.
const memoryLimit = 2 ** 31;
const memoryReserve = 32 * 2 ** 20;

/** The library's largest level (its counts fit 32 bits); set by init(). */
export let maxLevel = 0;
// The largest levels whose builds fit in the module's memory, flat and smooth; set by init().
const largestBuildable = { flat: 0, smooth: 0 };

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
      maxLevel = wasm.icosphere_max_level();
      largestBuildable.flat = largestFitting(false);
      largestBuildable.smooth = largestFitting(true);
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

function sizesOf(level, smooth) {
  const at = wasm.icosphere_sizes(level, smooth ? 1 : 0) >>> 3;
  const [vertexCount, triangleCount, indexCount, peakBytes] =
      new Float64Array(wasm.memory.buffer, at * 8, 4);
  return { vertexCount, triangleCount, indexCount, peakBytes };
}

// Peak memory grows with the level: the largest level that fits, by bisection.
function largestFitting(smooth) {
  let fits = 1, fails = maxLevel + 1;
  while (fails - fits > 1) {
    const level = (fits + fails) >>> 1;
    if (sizesOf(level, smooth).peakBytes <= memoryLimit - memoryReserve) {
      fits = level;
    } else {
      fails = level;
    }
  }
  return fits;
}

function requireInit(caller) {
  if (!wasm) {
    throw new Error(`${caller}: call (and await) init() first`);
  }
}

function checkKeys(caller, options, accepted) {
  if (options === null || typeof options !== 'object' || Array.isArray(options)) {
    throw new TypeError(`${caller}: options must be an object, got ${typeName(options)}`);
  }
  for (const key of Object.keys(options)) {
    if (!accepted.includes(key)) {
      throw new TypeError(`${caller}: unknown option "${key}" (accepted: ${accepted.join(', ')})`);
    }
  }
}

function checkLevel(caller, level) {
  const levelRange = `an integer from 1 to ${maxLevel}`;
  if (typeof level !== 'number') {
    throw new TypeError(`${caller}: level must be ${levelRange}, got ${typeName(level)}`);
  }
  if (!Number.isInteger(level) || level < 1 || level > maxLevel) {
    throw new RangeError(`${caller}: level must be ${levelRange}, got ${level}`);
  }
}

function checkSmooth(caller, smooth) {
  if (typeof smooth !== 'boolean') {
    throw new TypeError(`${caller}: smooth must be true or false, got ${typeName(smooth)}`);
  }
}

/**
 * A build's counts and the most memory it holds at once, known before it is made:
 * { vertexCount, triangleCount, indexCount, peakBytes } for { level, smooth }.
 */
export function icosphereSizes(options = {}) {
  const caller = 'icosphereSizes';
  requireInit(caller);
  checkKeys(caller, options, ['level', 'smooth']);
  const { level = 1, smooth = false } = options;
  checkLevel(caller, level);
  checkSmooth(caller, smooth);
  return sizesOf(level, smooth);
}

function checkOptions(options) {
  const caller = 'createIcosphere';
  checkKeys(caller, options, optionNames);
  const { radius = 1, level = 1, smooth = false, arrays = arrayNames } = options;
  const radiusRange = `a positive finite number up to ${largestFloat} (single precision)`;
  if (typeof radius !== 'number') {
    throw new TypeError(`${caller}: radius must be ${radiusRange}, got ${typeName(radius)}`);
  }
  const radius32 = Math.fround(radius);
  if (!(radius > 0) || !(radius32 > 0) || radius32 === Infinity) {
    throw new RangeError(`${caller}: radius must be ${radiusRange}, got ${radius}`);
  }
  checkLevel(caller, level);
  checkSmooth(caller, smooth);
  const largest = largestBuildable[smooth ? 'smooth' : 'flat'];
  if (level > largest) {
    const kind = smooth ? 'smooth' : 'flat';
    const needs = (sizesOf(level, smooth).peakBytes / 2 ** 30).toFixed(1);
    throw new RangeError(`${caller}: level ${level} (${kind}) needs ${needs} GiB, more than fits ` +
                         `in the module's 2 GiB of memory; the largest ${kind} level is ${largest}`);
  }
  const arraysRange = `an array of names from ${arrayNames.join(', ')}`;
  if (!Array.isArray(arrays)) {
    throw new TypeError(`${caller}: arrays must be ${arraysRange}, got ${typeName(arrays)}`);
  }
  for (const name of arrays) {
    if (!arrayNames.includes(name)) {
      throw new RangeError(`${caller}: arrays must be ${arraysRange}, got "${name}"`);
    }
  }
  return { radius: radius32, level, smooth, arrays };
}

/**
 * Builds a sphere. The arrays are fresh copies, the caller's to keep: no later build touches
 * them. Only the arrays named in `arrays` are copied (default: all five).
 */
export function createIcosphere(options = {}) {
  requireInit('createIcosphere');
  const { radius, level, smooth, arrays } = checkOptions(options);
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
  requireInit('wasmMemoryBytes');
  return wasm.memory.buffer.byteLength;
}
