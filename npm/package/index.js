// icosphere-wasm: the icosphere library in WebAssembly. One asynchronous init(), then builds.

/** The library's largest level (its counts fit 32 bits); set by init(). */
export let maxLevel = 0;
// Set by init(): the largest levels that fit in the memory, the radii built true.
const largest = { flat: 0, smooth: 0, equirect: 0 };
let radii, radiusRange;

// In the order of the module's handover (IcosphereWasm.cpp).
const arrayNames = ['positions', 'normals', 'texCoords', 'indices', 'interleaved'];

let wasm = null;

function typeName(value) {
  const name = value?.constructor?.name;
  return value === null ? 'null' : typeof value !== 'object' ? typeof value :
         !name || name === 'Object' ? 'an object' : `${/^[AEIOU]/.test(name) ? 'an' : 'a'} ${name}`;
}

// "\0asm" begins every module, not an error page or a wrong file.
function head(bytes) {
  return new Uint8Array(bytes.buffer ?? bytes, bytes.byteOffset ?? 0, Math.min(4, bytes.byteLength));
}
const isWasm = (bytes) => String(head(bytes)) === '0,97,115,109';

function checkWasm(bytes, where) {
  if (!isWasm(bytes)) {
    const hex = [...head(bytes)].map((byte) => byte.toString(16).padStart(2, '0')).join(' ');
    throw new Error(`init: ${where} is not WebAssembly: it begins with ${hex || 'nothing'}, ` +
                    'not 00 61 73 6d');
  }
  return bytes;
}

const failed = (where) => (error) => {
  throw new Error(`init: cannot load ${where}: ${error.cause?.message ?? error.message}`);
};

async function responseBytes(response) {
  const where = response.url || 'the response';
  if (!response.ok) {
    throw new Error(`init: cannot load ${where}: HTTP ${response.status}`);
  }
  const bytes = await response.arrayBuffer();
  if (!isWasm(bytes)) {
    const type = response.headers.get('content-type')?.split(';')[0] || 'no content type';
    throw new Error(`init: ${where} is not WebAssembly: got ${type} (HTTP ${response.status})`);
  }
  return bytes;
}

// As fetch would: in a browser against the page; in node a path (against the working directory)
// or a file: URL read from disk, an http(s) or data: URL fetched.
async function bytesAt(source) {
  if (typeof globalThis.process?.versions?.node !== 'string') {
    const url = new URL(source, globalThis.document?.baseURI ?? self.location.href);
    return responseBytes(await fetch(url).catch(failed(url)));
  }
  const isUrl = source instanceof URL || /^(https?|data|file):/i.test(source);
  const location = isUrl ? new URL(source) : source; // else a path, C:\x too
  if (isUrl && location.protocol !== 'file:') {
    return responseBytes(await fetch(location).catch(failed(location)));
  }
  // Not a literal, and marked for webpack and vite: no bundler for browsers tries to resolve
  // node's file system, or warns that it cannot.
  const fs = 'node:fs/promises';
  const { readFile } = await import(/* webpackIgnore: true */ /* @vite-ignore */ fs);
  return checkWasm(await readFile(location).catch(failed(source)), String(source));
}

// The module inside this file is deflated (17 KB of base64 instead of 40; 13 KB gzipped
// instead of 17), inflated by the platform's own DecompressionStream.
function embeddedBytes() {
  if (typeof DecompressionStream !== 'function') {
    throw new Error('init: no DecompressionStream here (Chrome 80, Firefox 113, Safari 16.4, ' +
                    'node 18 have it): give init() the package\'s icosphere.wasm instead');
  }
  const deflated = Uint8Array.from(atob(embeddedWasm), (c) => c.charCodeAt(0));
  const stream = new Blob([deflated]).stream().pipeThrough(new DecompressionStream('deflate'));
  return new Response(stream).arrayBuffer();
}

async function wasmBytes(source) {
  if (source === undefined) {
    return embeddedBytes();
  }
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) {
    return checkWasm(source, `the ${source.constructor.name} given`);
  }
  if (typeof source === 'string' || source instanceof URL) {
    return bytesAt(source);
  }
  const response = await source; // a Response, or a promise of one
  if (typeof Response === 'function' && response instanceof Response) {
    return responseBytes(response);
  }
  throw badSource((response === source ? '' : 'a promise of ') + typeName(response));
}

const badSource = (got) => new TypeError('init: source must be a path or URL, a Response or a ' +
    `promise of one, bytes (an ArrayBuffer or a view) or a WebAssembly.Module, got ${got}`);

// A growth notice (nothing to do: the copies read the current buffer) and the C runtime's exit,
// which only an exhausted memory reaches.
const imports = {
  env: { emscripten_notify_memory_growth() {} },
  wasi_snapshot_preview1: {
    proc_exit(code) {
      throw new RangeError(`icosphere-wasm: out of memory (exit ${code})`);
    },
  },
};

// The shortest decimal that reads back as this float: 1e-19, not 9.99999968e-20.
function floatText(x) {
  let digits = 0;
  while (Math.fround(x.toExponential(digits)) !== x) {
    ++digits;
  }
  return x.toExponential(digits).replace('+', '');
}

async function load(source) {
  const module = source instanceof WebAssembly.Module ? source :
      await WebAssembly.compile(await wasmBytes(source));
  const instance = await WebAssembly.instantiate(module, imports);
  instance.exports._initialize();
  wasm = instance.exports;
  maxLevel = wasm.icosphere_max_level();
  largest.flat = wasm.icosphere_largest_level(0);
  largest.smooth = wasm.icosphere_largest_level(1);
  largest.equirect = wasm.icosphere_largest_level(2);
  radii = new Float32Array(wasm.memory.buffer, wasm.icosphere_radius_range(), 2).slice();
  radiusRange = `from ${floatText(radii[0])} to ${floatText(radii[1])}`;
}

let loading = null;
let loadedFrom; // the source loaded: a string when it names a place

/**
 * Loads the module; await it before building. `source` (default: the module in this file): a
 * string or URL, resolved as fetch would (in node an http(s), data: or file: URL, else a file
 * path); a Response or a promise of one; bytes; or a WebAssembly.Module. Once loaded, init()
 * with no source or the same one resolves, with another it rejects. A failed load may be retried.
 */
export async function init(source) {
  // What can never be a source is told so, loaded or not; objects are looked at as they load.
  if (source === null || !['undefined', 'string', 'object'].includes(typeof source)) {
    throw badSource(typeName(source));
  }
  const from = source instanceof URL ? String(source) : source;
  if (!loading) {
    loadedFrom = from;
    loading = load(source);
    loading.catch(() => {
      loading = null;
    });
  } else if (from !== undefined && from !== loadedFrom) {
    const where = loadedFrom === undefined ? 'its embedded copy' :
                  typeof loadedFrom === 'string' ? loadedFrom : typeName(loadedFrom);
    throw new Error(`init: the module is already loaded, from ${where}; give the same source or none`);
  }
  return loading;
}

function sizesOf(level, smooth, equirect) {
  const at = wasm.icosphere_sizes(level, smooth, equirect); // may grow the memory: buffer after
  const [vertexCount, triangleCount, indexCount, peakBytes] =
      new Float64Array(wasm.memory.buffer, at, 4);
  return { vertexCount, triangleCount, indexCount, peakBytes };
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

function checkLevel(caller, level, top, range) {
  if (typeof level !== 'number') {
    throw new TypeError(`${caller}: level must be ${range}, got ${typeName(level)}`);
  }
  if (!Number.isInteger(level) || level < 1 || level > top) {
    throw new RangeError(`${caller}: level must be ${range}, got ${level}`);
  }
}

// One of a few values: a RangeError for another of their type, a TypeError for anything else.
function checkChoice(caller, name, value, choices) {
  if (!choices.includes(value)) {
    const quoted = (choice) => (typeof choice === 'string' ? `'${choice}'` : choice);
    const sameType = typeof value === typeof choices[0];
    throw new (sameType ? RangeError : TypeError)(`${caller}: ${name} must be ` +
        `${choices.map(quoted).join(' or ')}, got ${sameType ? quoted(value) : typeName(value)}`);
  }
}

/** A build's counts and the most memory it holds at once, known before it is made. */
export function icosphereSizes(options = {}) {
  const caller = 'icosphereSizes';
  requireInit(caller);
  checkKeys(caller, options, ['level', 'smooth', 'mapping']);
  const { level = 1 } = options;
  checkLevel(caller, level, maxLevel, `an integer from 1 to ${maxLevel}`);
  const { smooth, equirect } = checkMapping(caller, options);
  return sizesOf(level, smooth, equirect);
}

function checkRadius(caller, radius) {
  if (typeof radius !== 'number') {
    throw new TypeError(`${caller}: radius must be a number ${radiusRange}, got ${typeName(radius)}`);
  }
  // In single precision, as the builds and the exporter take it.
  const radius32 = Math.fround(radius);
  if (!(radius32 >= radii[0] && radius32 <= radii[1])) {
    throw new RangeError(`${caller}: radius must be ${radiusRange}, got ${radius}`);
  }
  return radius32;
}

function checkMapping(caller, { mapping = 'net', smooth = mapping === 'equirect' }) {
  checkChoice(caller, 'mapping', mapping, ['net', 'equirect']);
  const equirect = mapping === 'equirect';
  checkChoice(caller, 'smooth', smooth, [true, false]);
  // Longitude and latitude go with the radial normals of shared vertices: smooth, always.
  if (equirect && !smooth) {
    throw new RangeError(`${caller}: mapping 'equirect' is smooth: give smooth true or leave it out`);
  }
  return { mapping, smooth, equirect };
}

function checkOptions(caller, options) {
  const { mapping, smooth, equirect } = checkMapping(caller, options);
  const { radius = 1, level = 1, arrays = arrayNames, up = 'z', tOrigin = 'top',
          indexType = 'uint32' } = options;
  const kind = equirect ? 'equirect' : smooth ? 'smooth' : 'flat';
  const others = (kind === 'flat' ? ['smooth'] : kind === 'smooth' ? ['flat'] : ['flat', 'smooth'])
      .map((k) => `${largest[k]} ${k}`).join(', ');
  checkLevel(caller, level, largest[kind], `an integer from 1 to ${largest[kind]} for ` +
             `${equirect ? 'an' : 'a'} ${kind} ` +
             `sphere (the largest the module's 2 GiB of memory holds; ${others})`);
  const arraysRange = `an array of names from ${arrayNames.join(', ')}`;
  if (!Array.isArray(arrays)) {
    throw new TypeError(`${caller}: arrays must be ${arraysRange}, got ${typeName(arrays)}`);
  }
  for (const name of arrays) {
    if (!arrayNames.includes(name)) {
      throw new RangeError(`${caller}: arrays must be ${arraysRange}, got "${name}"`);
    }
  }
  checkChoice(caller, 'up', up, ['z', 'y']);
  checkChoice(caller, 'tOrigin', tOrigin, ['top', 'bottom']);
  checkChoice(caller, 'indexType', indexType, ['uint32', 'smallest']);
  return { radius: checkRadius(caller, radius), level, smooth, mapping, arrays, up, tOrigin,
           indexType };
}

const plain = {
  caller: 'createIcosphere',
  accepted: ['radius', 'level', 'smooth', 'mapping', 'arrays', 'up', 'tOrigin', 'indexType'],
};

/** Builds a sphere; the arrays named in `arrays` (default: all five) are the caller's copies. */
export function createIcosphere(options = {}) {
  return createIcosphereAs(plain, options);
}

// createIcosphere for the three.js adapter and the benchmark (not in the typed API): errors name
// `caller`; the options `accepted` go over `defaults` and under `fixed`; `handOver` false builds
// the arrays asked for and copies none out.
export function createIcosphereAs({ caller, accepted, defaults, fixed, handOver = true },
                                  options = {}) {
  requireInit(caller);
  checkKeys(caller, options, accepted);
  const { radius, level, smooth, mapping, arrays, up, tOrigin, indexType } =
      checkOptions(caller, { ...defaults, ...options, ...fixed });
  // Request bits (IcosphereWasm.cpp): the frame, then one bit an array; the module builds only
  // those arrays, and turns each into the frame just before its copy.
  const frame = (up === 'y' ? 1 : 0) | (tOrigin === 'bottom' ? 2 : 0);
  const request = arrays.reduce((bits, name) => bits | 4 << arrayNames.indexOf(name), frame);
  const at = wasm.icosphere_build(radius, level, smooth, request, mapping === 'equirect') >>> 2;
  // Read after the build: a build that grew the memory has replaced the old buffer.
  const words = new Uint32Array(wasm.memory.buffer);
  const floats = new Float32Array(wasm.memory.buffer);
  // The arrays' addresses in the order of arrayNames, then the counts.
  const [vertexCount, indexCount] = words.subarray(at + 5, at + 7);
  const sphere = { radius, level, smooth, mapping, vertexCount, indexCount,
                   triangleCount: indexCount / 3 };
  // Each array once, one copy each.
  for (const name of handOver ? new Set(arrays) : []) {
    const i = arrayNames.indexOf(name);
    const start = words[at + i] >>> 2;
    if (frame) {
      wasm.icosphere_reframe(i);
    }
    const array = i === 3 ? words.subarray(start, start + indexCount) :
        floats.subarray(start, start + vertexCount * [3, 3, 2, 0, 8][i]);
    // As three.js picks: 16 bits when every vertex number fits.
    const narrow = i === 3 && indexType === 'smallest' && vertexCount <= 65536;
    sphere[name] = narrow ? new Uint16Array(array) : array.slice();
  }
  wasm.icosphere_release();
  return sphere;
}

/** The module's memory in bytes (it grows with the largest build and never shrinks). */
export function wasmMemoryBytes() {
  requireInit('wasmMemoryBytes');
  return wasm.memory.buffer.byteLength;
}

// The module, deflated, in base64, written by the build (npm/embed_wasm.mjs); last, for gzip's
// window.
const embeddedWasm = '';
