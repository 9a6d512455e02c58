// The package's API under node's own test runner, and its arrays beside the native library's.
//   ICOSPHERE_NPM_DIR=build/npm NATIVE_ARRAYS=.../native_arrays node --test api.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { inspect } from 'node:util';

const packageDir = process.env.ICOSPHERE_NPM_DIR;
const icosphere = await import(pathToFileURL(join(packageDir, 'index.js')));
const { init, createIcosphere, icosphereSizes, wasmMemoryBytes } = icosphere;
await init();
const { maxLevel } = icosphere; // set by init()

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
  const before = wasmMemoryBytes();
  createIcosphere({ level: 120, smooth: true, arrays: [] });
  createIcosphere({ level: 3, radius: 7 });
  assert.ok(wasmMemoryBytes() > before);
  assert.deepEqual(first.interleaved, kept);
  // Copies, not views: each array has a buffer of its own.
  assert.equal(first.positions.buffer.byteLength, first.positions.byteLength);
});

test('10,000 builds leave the module memory where it was after the first', async () => {
  // A module of its own, whose memory no earlier test has grown: its first build is the
  // largest of the run, so even a few bytes kept per build would show.
  const fresh = await import(pathToFileURL(join(packageDir, 'index.js')).href + '?fresh');
  await fresh.init();
  fresh.createIcosphere({ level: 12 });
  const after = fresh.wasmMemoryBytes();
  for (let i = 0; i < 10000; ++i) {
    fresh.createIcosphere({ level: 1 + (i % 12), smooth: i % 2 === 0, radius: 1 + i });
  }
  assert.equal(fresh.wasmMemoryBytes(), after);
});

const fails = (error, pattern) => (thrown) => thrown instanceof error && pattern.test(thrown.message);
const badOptions = [
  [{ level: 0 }, RangeError, /level must be an integer from 1 to \d+, got 0/],
  [{ level: maxLevel + 1 }, RangeError, /level must be an integer from 1 to \d+/],
  [{ level: 2.5 }, RangeError, /level .* got 2.5/],
  [{ level: NaN }, RangeError, /level .* got NaN/],
  [{ level: '3' }, TypeError, /level must be an integer .* got string/],
  [{ level: 3n }, TypeError, /level .* got bigint/],
  // Within the library's range, beyond the module's memory: the message gives what fits.
  [{ level: 719 }, RangeError, /level 719 \(flat\) needs 2\.\d GiB, .* the largest flat level is 718/],
  [{ level: 1439, smooth: true }, RangeError, /level 1439 \(smooth\) .* largest smooth level is 1438/],
  [{ radius: 0 }, RangeError, /radius must be a positive finite number .* got 0/],
  [{ radius: -1 }, RangeError, /radius .* got -1/],
  [{ radius: Infinity }, RangeError, /radius .* got Infinity/],
  [{ radius: NaN }, RangeError, /radius .* got NaN/],
  // Beyond single precision: rounds to infinity, or to zero.
  [{ radius: 1e39 }, RangeError, /radius .*single precision.* got 1e\+39/],
  [{ radius: 1e-46 }, RangeError, /radius .* got 1e-46/],
  [{ radius: null }, TypeError, /radius .* got null/],
  [{ smooth: 1 }, TypeError, /smooth must be true or false, got number/],
  [{ arrays: 'positions' }, TypeError, /arrays must be an array of names from positions, normals/],
  [{ arrays: ['uvs'] }, RangeError, /arrays .* got "uvs"/],
  [{ levels: 3 }, TypeError, /unknown option "levels" \(accepted: radius, level, smooth, arrays\)/],
  [null, TypeError, /options must be an object, got null/],
  [3, TypeError, /options must be an object, got number/],
];
test('bad options throw, naming the option and what it accepts, and build nothing', () => {
  createIcosphere({ level: 200, arrays: [] });
  const memory = wasmMemoryBytes();
  for (const [options, error, pattern] of badOptions) {
    assert.throws(() => createIcosphere(options), fails(error, pattern), inspect(options));
  }
  assert.equal(wasmMemoryBytes(), memory);
  assert.throws(() => icosphereSizes({ level: 0 }), /icosphereSizes: level must be an integer/);
  assert.throws(() => icosphereSizes({ radius: 1 }), /icosphereSizes: unknown option "radius"/);
});

// The native library's five arrays, written one after the other by native_arrays.
function nativeArrays(radius, level, smooth) {
  const run = spawnSync(process.env.NATIVE_ARRAYS, [String(radius), String(level),
                        smooth ? 'smooth' : 'flat'], { maxBuffer: 1 << 30 });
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
}
test('the arrays are bit-identical to the native library\'s', () => {
  for (const options of sameNumbersCases) {
    const sphere = createIcosphere(options);
    const ours = Buffer.concat(['positions', 'normals', 'texCoords', 'indices', 'interleaved'].map(
        (name) => new Uint8Array(sphere[name].buffer)));
    const native = nativeArrays(options.radius, options.level, options.smooth);
    if (!ours.equals(native)) {
      const at = ours.findIndex((byte, i) => byte !== native[i]);
      assert.fail(`${inspect(options)}: ${ours.length} bytes here, ${native.length} native, ` +
                  `first difference at byte ${at}`);
    }
  }
});
