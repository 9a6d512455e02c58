// The package's API under node's own test runner, and its arrays beside the native library's.
//   ICOSPHERE_NPM_DIR=build/npm NATIVE_ARRAYS=.../native_arrays node --test api.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join, relative } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { inspect } from 'node:util';

const packageDir = process.env.ICOSPHERE_NPM_DIR;
const indexUrl = pathToFileURL(join(packageDir, 'index.js')).href;
const icosphere = await import(indexUrl);
const { init, createIcosphere, icosphereSizes, wasmMemoryBytes } = icosphere;
await init();
const { maxLevel } = icosphere; // set by init()

// A module instance of its own, loaded by nothing yet: each import URL is a separate module.
let instances = 0;
const freshModule = () => import(`${indexUrl}?case=${++instances}`);
test('counts follow the level: 20 n^2 triangles; flat 60 n^2 vertices, smooth as the library', () => {
  const smoothVertices = [22, 63, 128, 205, 306, 435, 582, 729, 932, 1112];
  for (let level = 1; level <= 10; ++level) {
    const flat = createIcosphere({ level });
    assert.equal(flat.triangleCount, 20 * level * level);
    assert.equal(flat.indexCount, 60 * level * level);
    assert.equal(flat.vertexCount, 60 * level * level);
    const smooth = createIcosphere({ level, smooth: true });
    assert.equal(smooth.triangleCount, 20 * level * level);
    assert.equal(smooth.vertexCount, smoothVertices[level - 1]);
  }
});

test('sizes known before the build are the build\'s own', () => {
  for (const level of [1, 2, 7, 33]) {
    for (const smooth of [false, true]) {
      const sizes = icosphereSizes({ level, smooth });
      const sphere = createIcosphere({ level, smooth, arrays: [] });
      assert.deepEqual([sizes.vertexCount, sizes.triangleCount, sizes.indexCount],
                       [sphere.vertexCount, sphere.triangleCount, sphere.indexCount]);
      assert.ok(sizes.peakBytes >= sphere.vertexCount * 64 + sphere.indexCount * 4);
    }
  }
  // Sizes of levels far beyond what the module can build.
  assert.equal(maxLevel, 8460);
  assert.equal(icosphereSizes({ level: maxLevel }).indexCount, 60 * maxLevel * maxLevel);
});

test('equirect sizes are the mapping\'s own counts, its copies included, and its peak', () => {
  // Odd and even levels: at even ones grid points lie on the seam meridian itself.
  for (const level of [1, 2, 7, 32, 33, 100]) {
    const sizes = icosphereSizes({ level, mapping: 'equirect' });
    assert.deepEqual(sizes, icosphereSizes({ level, smooth: true, mapping: 'equirect' }));
    const sphere = createIcosphere({ level, mapping: 'equirect', arrays: [] });
    assert.deepEqual([sizes.vertexCount, sizes.triangleCount, sizes.indexCount],
                     [sphere.vertexCount, sphere.triangleCount, sphere.indexCount]);
    assert.ok(sizes.vertexCount > icosphereSizes({ level, smooth: true }).vertexCount);
    // Its arrays at least: 8 floats and the interleaved 8 a vertex, an index an index.
    assert.ok(sizes.peakBytes >= sphere.vertexCount * 64 + sphere.indexCount * 4);
  }
  assert.throws(() => icosphereSizes({ mapping: 'equirect', smooth: false }),
                /^RangeError: icosphereSizes: mapping 'equirect' is smooth: give smooth true or leave it out$/);
  assert.throws(() => icosphereSizes({ mapping: 'uv' }),
                /^RangeError: icosphereSizes: mapping must be 'net' or 'equirect', got 'uv'$/);
});

test('equirect sizes beyond what the module builds hold only a strip of the sphere', async () => {
  const fresh = await freshModule();
  await fresh.init();
  const start = fresh.wasmMemoryBytes();
  // 40 million vertices: a byte each would grow the memory by 40 MB.
  const level = 2000;
  const sizes = fresh.icosphereSizes({ level, mapping: 'equirect' });
  assert.equal(sizes.indexCount, 60 * level * level);
  const smooth = fresh.icosphereSizes({ level, smooth: true });
  assert.ok(sizes.vertexCount > smooth.vertexCount && sizes.vertexCount < smooth.vertexCount + 8 * level + 8);
  assert.ok(fresh.wasmMemoryBytes() - start < 4 << 20, `${fresh.wasmMemoryBytes() - start} bytes`);
});

test('arrays: typed, sized by the counts, only those asked for', () => {
  const lengths = { positions: 3, normals: 3, texCoords: 2, interleaved: 8 };
  const sphere = createIcosphere({ radius: 2.5, level: 4, smooth: true });
  for (const [name, perVertex] of Object.entries(lengths)) {
    assert.ok(sphere[name] instanceof Float32Array, name);
    assert.equal(sphere[name].length, sphere.vertexCount * perVertex, name);
  }
  assert.ok(sphere.indices instanceof Uint32Array);
  assert.equal(sphere.indices.length, sphere.indexCount);
  assert.ok(Math.max(...sphere.indices) < sphere.vertexCount);
  assert.equal(sphere.radius, 2.5);

  const some = createIcosphere({ level: 4, arrays: ['interleaved', 'indices'] });
  assert.deepEqual(Object.keys(some).filter((key) => ArrayBuffer.isView(some[key])).sort(),
                   ['indices', 'interleaved']);
  assert.equal(createIcosphere({ level: 4, arrays: [] }).positions, undefined);
  // The defaults: radius 1, level 1, flat.
  const bare = createIcosphere();
  assert.deepEqual([bare.radius, bare.level, bare.smooth, bare.triangleCount], [1, 1, false, 20]);
});

test('the arrays belong to the caller: later builds and memory growth leave them as they were', () => {
  const first = createIcosphere({ level: 3 });
  const kept = first.interleaved.slice();
  assert.notEqual(first.interleaved.buffer.byteLength, 0);
  // A much larger build grows the module's memory, which replaces (detaches) its old buffer.
  // A level whose 60 n² indices alone outgrow the memory as earlier tests left it.
  const before = wasmMemoryBytes();
  createIcosphere({ level: Math.ceil(Math.sqrt(before / 240)) + 1, arrays: ['indices'] });
  createIcosphere({ level: 3, radius: 7 });
  assert.ok(wasmMemoryBytes() > before);
  assert.deepEqual(first.interleaved, kept);
  // Copies, not views: each array has a buffer of its own.
  assert.equal(first.positions.buffer.byteLength, first.positions.byteLength);
});

test('10,000 builds leave the module memory where it was after the first', async () => {
  // A module of its own, whose memory no earlier test has grown: its first build is the
  // largest of the run, so even a few bytes kept per build would show.
  const fresh = await freshModule();
  await fresh.init();
  fresh.createIcosphere({ level: 12 });
  const after = fresh.wasmMemoryBytes();
  for (let i = 0; i < 10000; ++i) {
    fresh.createIcosphere({ level: 1 + (i % 12), smooth: i % 2 === 0, radius: 1 + i });
  }
  assert.equal(fresh.wasmMemoryBytes(), after);
});

test('equirect builds keep their arrays: each build as from nothing, in no more memory', async () => {
  // `kept` builds one after another; `anew` starts each from released arrays (a net build
  // releases them). Larger, smaller, other frames and arrays, a net build between.
  const kept = await freshModule();
  const anew = await freshModule();
  await Promise.all([kept.init(), anew.init()]);
  const runs = [
    { level: 12, up: 'y', tOrigin: 'bottom' }, { level: 5 }, { level: 3, up: 'y' },
    { level: 12, arrays: ['interleaved', 'texCoords'] }, { level: 12 },
    { level: 6, mapping: 'net' }, { level: 5, tOrigin: 'bottom', arrays: ['interleaved'] },
  ];
  let memory = 0;
  for (const options of runs) {
    const all = { mapping: 'equirect', ...options };
    const got = kept.createIcosphere(all);
    memory ||= kept.wasmMemoryBytes();
    anew.createIcosphere({ level: 1, arrays: ['indices'] });
    assert.deepEqual(got, anew.createIcosphere(all), inspect(options));
  }
  assert.equal(kept.wasmMemoryBytes(), memory);
});

test('a larger build takes the memory of the smaller one before it, not memory beside it', async () => {
  // Levels 100, then 141 (twice the vertices) in a module of its own; the memory grows in
  // steps of up to a fifth more than asked for.
  const fresh = await freshModule();
  await fresh.init();
  fresh.createIcosphere({ level: 100 });
  fresh.createIcosphere({ level: 141 });
  const { peakBytes } = icosphereSizes({ level: 141 });
  assert.ok(fresh.wasmMemoryBytes() < 1.25 * peakBytes + (1 << 20),
            `${fresh.wasmMemoryBytes()} bytes of memory for a build of at most ${peakBytes}`);
});

// Builds one after another in one module, which keeps its arrays between them: larger, then
// smaller, the same level flat after smooth, fewer arrays and others. Each gives the library's.
const arrayNames = ['positions', 'normals', 'texCoords', 'indices', 'interleaved'];
const keptSteps = [
  [50, true, arrayNames],
  [3, false, ['interleaved']],
  [7, true, ['indices', 'texCoords']],
  [7, false, ['normals', 'indices']],
  [60, false, ['positions']],
  [2, true, arrayNames],
];
test('builds after builds of other sizes and arrays give the library\'s arrays', async () => {
  const fresh = await freshModule();
  await fresh.init();
  // Nothing asked for, nothing built: not even the largest flat level takes memory.
  const memory = fresh.wasmMemoryBytes();
  assert.equal(fresh.createIcosphere({ level: 719, arrays: [] }).vertexCount, 60 * 719 * 719);
  assert.equal(fresh.wasmMemoryBytes(), memory);
  for (const [level, smooth, arrays] of keptSteps) {
    const sphere = fresh.createIcosphere({ radius: 2.5, level, smooth, arrays });
    const native = nativeArrays(2.5, level, smooth);
    const vertices = sphere.vertexCount;
    let at = 0;
    for (const [i, name] of arrayNames.entries()) {
      const bytes = 4 * (i === 3 ? sphere.indexCount : vertices * [3, 3, 2, 0, 8][i]);
      const what = `${name}, level ${level} ${smooth ? 'smooth' : 'flat'}`;
      assert.equal(sphere[name] === undefined, !arrays.includes(name), what);
      if (arrays.includes(name)) {
        assert.ok(Buffer.from(sphere[name].buffer).equals(native.subarray(at, at + bytes)), what);
      }
      at += bytes;
    }
    assert.equal(at, native.length);
  }
});

// The module, served from 127.0.0.1 as a web host would, beside a page and a missing file.
const wasmPath = join(packageDir, 'icosphere.wasm');
const wasm = readFileSync(wasmPath);
const page = '<!DOCTYPE html><title>Not here</title>';
const server = createServer((request, response) => {
  const served = {
    '/icosphere.wasm': [200, 'application/wasm', wasm],
    '/untyped.wasm': [200, undefined, wasm],
    '/icosphere.html': [200, 'text/html; charset=utf-8', page],
  }[request.url] ?? [404, 'text/plain', 'not found'];
  response.writeHead(served[0], served[1] ? { 'content-type': served[1] } : {});
  response.end(served[2]);
});
let origin, fetched;
before(async () => {
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  origin = `http://127.0.0.1:${server.address().port}`;
  fetched = await fetch(`${origin}/icosphere.wasm`);
});
after(() => server.close());

// Each source is made when its case runs: a Response can be read only once.
const loads = [
  ['no source (the embedded module)', () => undefined],
  ['a path against the working directory', () => relative(process.cwd(), wasmPath)],
  ['an absolute path', () => wasmPath],
  ['a file: URL string', () => pathToFileURL(wasmPath).href],
  ['a file: URL', () => pathToFileURL(wasmPath)],
  ['an http URL string', () => `${origin}/icosphere.wasm`],
  ['an http URL', () => new URL('/icosphere.wasm', origin)],
  ['a URL served without a content type', () => `${origin}/untyped.wasm`],
  ['a data: URL', () => `data:application/wasm;base64,${wasm.toString('base64')}`],
  ['a fetched Response', () => fetched],
  ['a Response made here', () => new Response(wasm)],
  ['a promise of a Response', () => fetch(`${origin}/icosphere.wasm`)],
  ['an ArrayBuffer', () => wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.length)],
  // A view into the middle of a larger buffer: the bytes start at its offset, not at 0.
  ['a Uint8Array at an offset', () => new Uint8Array([1, 2, 3, ...wasm]).subarray(3)],
  ['a WebAssembly.Module', () => new WebAssembly.Module(wasm)],
];
test('init loads the module from every kind of source, and the module builds', async () => {
  for (const [name, source] of loads) {
    const fresh = await freshModule();
    await fresh.init(source());
    assert.equal(fresh.createIcosphere({ level: 2 }).triangleCount, 80, name);
    assert.equal(fresh.maxLevel, 8460, name);
  }
});

const notLoaded = [
  ['a page instead of the module', () => `${origin}/icosphere.html`, Error,
   /^init: http:\/\/127\.0\.0\.1:\d+\/icosphere\.html is not WebAssembly: got text\/html \(HTTP 200\)$/],
  ['a Response with a page', () => new Response(page, { headers: { 'content-type': 'text/html' } }),
   Error, /^init: the response is not WebAssembly: got text\/html \(HTTP 200\)$/],
  ['a Response with no content type', () => new Response('{}', { headers: { 'content-type': '' } }),
   Error, /got no content type \(HTTP 200\)/],
  ['a missing URL', () => `${origin}/missing.wasm`, Error, /^init: cannot load http:.*\/missing\.wasm: HTTP 404$/],
  ['a missing file', () => 'no-such-dir/icosphere.wasm', Error,
   /^init: cannot load no-such-dir\/icosphere\.wasm: ENOENT/],
  // A drive letter is no URL scheme: read as a path (here a missing one), not fetched.
  ['a Windows path', () => 'C:\\no\\icosphere.wasm', Error,
   /^init: cannot load C:\\no\\icosphere\.wasm: ENOENT/],
  ['a file that is not WebAssembly', () => join(packageDir, 'package.json'), Error,
   /package\.json is not WebAssembly: it begins with 7b 0a 20 20, not 00 61 73 6d$/],
  ['bytes that are not WebAssembly', () => new TextEncoder().encode(page), Error,
   /^init: the Uint8Array given is not WebAssembly: it begins with 3c 21 44 4f, not 00 61 73 6d$/],
  ['no bytes', () => new ArrayBuffer(0), Error, /the ArrayBuffer given .* begins with nothing/],
  ['a number', () => 5, TypeError, /^init: source must be a path or URL, .* got number$/],
  ['null', () => null, TypeError, /got null$/],
  ['a plain object', () => ({}), TypeError, /got an object$/],
  ['a Blob', () => new Blob([wasm]), TypeError, /got a Blob$/],
  ['a promise of a number', () => Promise.resolve(5), TypeError, /got a promise of number$/],
];
test('init rejects what is not the module, saying what came instead; a retry then loads', async () => {
  for (const [name, source, error, pattern] of notLoaded) {
    const fresh = await freshModule();
    await assert.rejects(fresh.init(source()), (thrown) => thrown instanceof error &&
                         pattern.test(thrown.message), name);
    assert.throws(() => fresh.createIcosphere(), /createIcosphere: call \(and await\) init\(\) first/);
    await fresh.init();
    assert.equal(fresh.createIcosphere().triangleCount, 20, name);
  }
});

test('a second init: the same source or none resolves, another source rejects', async () => {
  const fileUrl = pathToFileURL(wasmPath);
  const cases = [
    // first source, then [later source, resolves?]
    [undefined, [[undefined, true], [wasmPath, false]]],
    [wasmPath, [[wasmPath, true], [undefined, true], [fileUrl, false]]],
    [fileUrl, [[new URL(fileUrl), true], [fileUrl.href, true], [wasm, false]]],
    [wasm, [[wasm, true], [new Uint8Array(wasm), false]]],
  ];
  for (const [first, later] of cases) {
    const fresh = await freshModule();
    await fresh.init(first);
    for (const [source, resolves] of later) {
      const what = `${inspect(first)} then ${inspect(source)}`.slice(0, 200);
      if (resolves) {
        await fresh.init(source);
      } else {
        await assert.rejects(fresh.init(source), /^Error: init: the module is already loaded, from /,
                             what);
      }
    }
  }
  // What can never be a source is a TypeError, loaded or not.
  const loaded = await freshModule();
  await loaded.init();
  for (const source of [5, null, true]) {
    await assert.rejects(loaded.init(source), /^TypeError: init: source must be .*, got /,
                         inspect(source));
  }
  // Calls while the first load is under way share it, or are refused alike.
  const fresh = await freshModule();
  await Promise.all([fresh.init(wasmPath), fresh.init(wasmPath), fresh.init(),
                     assert.rejects(fresh.init(`${origin}/icosphere.wasm`), /already loaded/)]);
});

// The next single-precision number above (+1) or below (-1) a positive one.
function nextFloat(x, step) {
  const bits = new Uint32Array(new Float32Array([x]).buffer);
  bits[0] += step;
  return new Float32Array(bits.buffer)[0];
}

test('the radius: from 1e-19 to 1e19 as single precision, the exporter\'s range', () => {
  const smallest = Math.fround(1e-19), largest = Math.fround(1e19);
  // Accepted: the edges, and a double that rounds to the smallest float.
  for (const radius of [1e-19, smallest, smallest * (1 - 2 ** -30), 1e19, largest]) {
    for (const smooth of [false, true]) {
      const sphere = createIcosphere({ radius, level: 3, smooth, arrays: ['positions', 'normals'] });
      assert.equal(sphere.radius, Math.fround(radius));
      assert.ok(sphere.positions.every(Number.isFinite) && sphere.normals.every(Number.isFinite),
                `radius ${radius}`);
    }
  }
  for (const radius of [nextFloat(smallest, -1), nextFloat(largest, 1), 0, -1, NaN, Infinity]) {
    assert.throws(() => createIcosphere({ radius }), (thrown) => thrown instanceof RangeError &&
                  thrown.message === `createIcosphere: radius must be from 1e-19 to 1e19, got ${radius}`);
  }
});

test('up and tOrigin: (x, y, z) -> (x, z, -y) and t -> 1 - t exactly, in every array asked for, once', () => {
  const turned = (xyz, stride = 3, at = 0) => {
    const out = xyz.slice();
    for (let i = at; i < out.length; i += stride) {
      [out[i + 1], out[i + 2]] = [xyz[i + 2], -xyz[i + 1]];
    }
    return out;
  };
  const flipped = (st, stride = 2, at = 1) => st.map((v, i) => (i % stride === at ? 1 - v : v));
  const bytes = (array) => Buffer.from(array.buffer, array.byteOffset, array.byteLength);
  for (const smooth of [false, true]) {
    const z = createIcosphere({ radius: 2.5, level: 7, smooth });
    for (const frame of [{ up: 'y' }, { tOrigin: 'bottom' }, { up: 'y', tOrigin: 'bottom' }]) {
      const yUp = frame.up === 'y', bottom = frame.tOrigin === 'bottom';
      let interleaved = yUp ? turned(turned(z.interleaved, 8, 0), 8, 3) : z.interleaved;
      interleaved = bottom ? flipped(interleaved, 8, 7) : interleaved;
      const expected = {
        positions: yUp ? turned(z.positions) : z.positions,
        normals: yUp ? turned(z.normals) : z.normals,
        texCoords: bottom ? flipped(z.texCoords) : z.texCoords,
        indices: z.indices,
        interleaved,
      };
      const all = createIcosphere({ radius: 2.5, level: 7, smooth, ...frame });
      // One array at a time too: each is turned whether or not the others are asked for.
      for (const name of Object.keys(expected)) {
        const one = createIcosphere({ radius: 2.5, level: 7, smooth, ...frame, arrays: [name] });
        // A name given twice is one array, turned once.
        const twice = createIcosphere({ radius: 2.5, level: 7, smooth, ...frame,
                                        arrays: [name, name] });
        for (const sphere of [all, one, twice]) {
          assert.ok(bytes(sphere[name]).equals(bytes(expected[name])),
                    `${name}, ${inspect(frame)}, ${smooth ? 'smooth' : 'flat'}`);
        }
      }
    }
  }
});

test('indexType smallest: 16 bits while every vertex number fits, as three.js picks', () => {
  // The smooth level whose vertices last fit 16 bits.
  let smoothTop = 1;
  while (icosphereSizes({ level: smoothTop + 1, smooth: true }).vertexCount <= 65536) {
    ++smoothTop;
  }
  // Flat: 60 n^2 vertices, 65340 at level 33.
  for (const [level, smooth, type] of [[1, false, Uint16Array], [33, false, Uint16Array],
                                       [34, false, Uint32Array], [smoothTop, true, Uint16Array],
                                       [smoothTop + 1, true, Uint32Array]]) {
    const sphere = createIcosphere({ level, smooth, indexType: 'smallest', arrays: ['indices'] });
    assert.ok(sphere.indices instanceof type, `level ${level}, ${smooth ? 'smooth' : 'flat'}`);
    const wide = createIcosphere({ level, smooth, arrays: ['indices'] }).indices;
    assert.ok(wide instanceof Uint32Array);
    assert.deepEqual(Array.from(sphere.indices), Array.from(wide));
  }
});

test('mapping: the net by default; equirect gives longitude and latitude as three.js\'s SphereGeometry', () => {
  assert.equal(createIcosphere({ level: 3, arrays: [] }).mapping, 'net');
  for (const level of [1, 2, 5, 40]) {
    const e = createIcosphere({ level, mapping: 'equirect', up: 'y', tOrigin: 'bottom' });
    assert.equal(e.mapping, 'equirect');
    assert.equal(e.smooth, true);
    assert.equal(e.triangleCount, 20 * level * level);
    const smooth = createIcosphere({ level, smooth: true, arrays: [] });
    assert.ok(e.vertexCount > smooth.vertexCount && e.vertexCount < smooth.vertexCount + 8 * level + 8);
    const { positions: p, texCoords: uv, indices } = e;
    let poles = 0;
    for (let k = 0; k < e.vertexCount; ++k) {
      const [x, y, z] = [p[3 * k], p[3 * k + 1], p[3 * k + 2]];
      const rho = Math.hypot(x, z);
      // SphereGeometry: (x, y, z) = (-cos phi sin theta, cos theta, sin phi sin theta),
      // uv = (phi / 2 pi, 1 - theta / pi).
      assert.ok(Math.abs(uv[2 * k + 1] - (1 - Math.atan2(rho, y) / Math.PI)) < 1e-6, `v of ${k}`);
      if (rho === 0) {
        ++poles;
        assert.ok(uv[2 * k + 1] === 0 || uv[2 * k + 1] === 1);
        continue;
      }
      const phi = Math.atan2(z, -x) / (2 * Math.PI);
      const turns = uv[2 * k] - phi;
      assert.ok(Math.abs(turns - Math.round(turns)) < 1e-6, `u of ${k}: ${uv[2 * k]}, phi ${phi}`);
    }
    assert.equal(poles, 10);
    for (let t = 0; t < indices.length; t += 3) {
      const us = [0, 1, 2].map((c) => uv[2 * indices[t + c]]);
      assert.ok(Math.max(...us) - Math.min(...us) < 0.5, `triangle ${t / 3}`);
    }
  }
  // The arrays in the library's frame: the same texture coordinates, v from the top.
  const top = createIcosphere({ level: 4, mapping: 'equirect', arrays: ['texCoords'] }).texCoords;
  const bottom = createIcosphere({ level: 4, mapping: 'equirect', tOrigin: 'bottom',
                                   arrays: ['texCoords'] }).texCoords;
  for (let k = 0; k < top.length; k += 2) {
    assert.equal(bottom[k], top[k]);
    assert.equal(bottom[k + 1], Math.fround(1 - top[k + 1]));
  }
});

const fails = (error, pattern) => (thrown) => thrown instanceof error && pattern.test(thrown.message);
// What fits in the module's 2 GiB of memory, told as the level's range.
const flatRange = /level must be an integer from 1 to 719 for a flat sphere \(the largest the module's 2 GiB of memory holds; 1549 smooth\)/;
const smoothRange = /level must be an integer from 1 to 1549 for a smooth sphere \(the largest the module's 2 GiB of memory holds; 719 flat\)/;
const badOptions = [
  [{ level: 0 }, RangeError, new RegExp(`${flatRange.source}, got 0$`)],
  [{ level: 720 }, RangeError, new RegExp(`${flatRange.source}, got 720$`)],
  [{ level: 100000 }, RangeError, new RegExp(`^createIcosphere: ${flatRange.source}, got 100000$`)],
  [{ level: 1550, smooth: true }, RangeError, new RegExp(`${smoothRange.source}, got 1550$`)],
  [{ level: maxLevel + 1, smooth: true }, RangeError, smoothRange],
  [{ level: 2.5 }, RangeError, /level .* got 2.5$/],
  [{ level: NaN }, RangeError, /level .* got NaN$/],
  [{ level: '3' }, TypeError, new RegExp(`${flatRange.source}, got string$`)],
  [{ level: 3n }, TypeError, /level .* got bigint/],
  [{ radius: null }, TypeError, /^createIcosphere: radius must be a number from 1e-19 to 1e19, got null$/],
  [{ radius: '1' }, TypeError, /radius .* got string/],
  [{ smooth: 1 }, TypeError, /^createIcosphere: smooth must be true or false, got number$/],
  [{ up: 'x' }, RangeError, /^createIcosphere: up must be 'z' or 'y', got 'x'$/],
  [{ up: 1 }, TypeError, /up must be 'z' or 'y', got number/],
  [{ mapping: 'uv' }, RangeError, /^createIcosphere: mapping must be 'net' or 'equirect', got 'uv'$/],
  [{ mapping: true }, TypeError, /mapping must be 'net' or 'equirect', got boolean/],
  [{ mapping: 'equirect', smooth: false }, RangeError,
   /^createIcosphere: mapping 'equirect' is smooth: give smooth true or leave it out$/],
  [{ mapping: 'equirect', level: 100000 }, RangeError,
   /^createIcosphere: level must be an integer from 1 to \d+ for an equirect sphere \(the largest the module's 2 GiB of memory holds; 719 flat, 1549 smooth\), got 100000$/],
  [{ tOrigin: 'Bottom' }, RangeError, /tOrigin must be 'top' or 'bottom', got 'Bottom'/],
  [{ indexType: 'uint16' }, RangeError, /indexType must be 'uint32' or 'smallest', got 'uint16'/],
  [{ arrays: 'positions' }, TypeError, /arrays must be an array of names from positions, normals/],
  [{ arrays: ['uvs'] }, RangeError, /arrays .* got "uvs"/],
  [{ levels: 3 }, TypeError,
   /unknown option "levels" \(accepted: radius, level, smooth, mapping, arrays, up, tOrigin, indexType\)/],
  [null, TypeError, /options must be an object, got null/],
  [3, TypeError, /options must be an object, got number/],
  [[], TypeError, /options must be an object, got an Array/],
];
test('bad options throw, naming the option and what it accepts, and build nothing', () => {
  createIcosphere({ level: 200, arrays: [] });
  const memory = wasmMemoryBytes();
  for (const [options, error, pattern] of badOptions) {
    assert.throws(() => createIcosphere(options), fails(error, pattern), inspect(options));
  }
  assert.equal(wasmMemoryBytes(), memory);
  // The sizes reach the library's largest level, beyond what the module builds.
  assert.throws(() => icosphereSizes({ level: 0 }),
                /^RangeError: icosphereSizes: level must be an integer from 1 to 8460, got 0$/);
  assert.throws(() => icosphereSizes({ radius: 1 }),
                /icosphereSizes: unknown option "radius" \(accepted: level, smooth, mapping\)/);
});

// The native library's five arrays, written one after the other by native_arrays.
function nativeArrays(radius, level, smooth, mapping) {
  const kind = mapping === 'equirect' ? 'equirect' : smooth ? 'smooth' : 'flat';
  const run = spawnSync(process.env.NATIVE_ARRAYS, [String(radius), String(level), kind],
                        { maxBuffer: 1 << 30 });
  assert.equal(run.status, 0, String(run.stderr));
  return run.stdout;
}

const sameNumbersCases = [];
for (const level of [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 50]) {
  for (const smooth of [false, true]) {
    for (const radius of [1, 2.5]) {
      sameNumbersCases.push({ level, smooth, radius });
    }
  }
  sameNumbersCases.push({ level, mapping: 'equirect', radius: 1.5 });
}
// The radius range's ends, where every triangle's normal leaves the single-precision path: rows
// long enough for the module's vectorised loops to meet them.
for (const radius of [1e-19, 1e19]) {
  for (const smooth of [false, true]) {
    sameNumbersCases.push({ level: 16, smooth, radius });
  }
}
test('the arrays are bit-identical to the native library\'s', () => {
  for (const options of sameNumbersCases) {
    const sphere = createIcosphere(options);
    const ours = Buffer.concat(['positions', 'normals', 'texCoords', 'indices', 'interleaved'].map(
        (name) => new Uint8Array(sphere[name].buffer)));
    const native = nativeArrays(options.radius, options.level, options.smooth, options.mapping);
    if (!ours.equals(native)) {
      const at = ours.findIndex((byte, i) => byte !== native[i]);
      assert.fail(`${inspect(options)}: ${ours.length} bytes here, ${native.length} native, ` +
                  `first difference at byte ${at}`);
    }
  }
});
