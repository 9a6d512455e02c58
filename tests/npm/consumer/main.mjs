// What a user's first script does with the installed package: a sphere, then a three.js one.
import assert from 'node:assert/strict';

import { createIcosphere, init } from 'icosphere-wasm';
import { createIcosphereGeometry } from 'icosphere-wasm/three';
import { BufferGeometry, Mesh, MeshBasicMaterial } from 'three';

await init();
const sphere = createIcosphere({ radius: 1, level: 3, smooth: false });
assert.equal(sphere.triangleCount, 180);
assert.equal(sphere.interleaved.length, sphere.vertexCount * 8);

const geometry = createIcosphereGeometry({ radius: 2, level: 5, smooth: true });
assert.ok(geometry instanceof BufferGeometry);
assert.deepEqual(Object.keys(geometry.attributes).sort(), ['normal', 'position', 'uv']);
assert.equal(geometry.index.count, 3 * 20 * 5 * 5);
geometry.computeBoundingBox();
// Poles on three.js's y axis; indices in 16 bits while they fit, as three.js would pick.
assert.ok(Math.abs(geometry.boundingBox.max.y - 2) < 1e-6);
assert.ok(geometry.index.array instanceof Uint16Array);
assert.ok(createIcosphereGeometry({ level: 40 }).index.array instanceof Uint32Array);
// The adapter's own options only, every error under its own name.
const fails = (error, pattern) => (thrown) => thrown instanceof error && pattern.test(thrown.message);
assert.throws(() => createIcosphereGeometry({ level: 3, arrays: [] }), fails(TypeError,
              /^createIcosphereGeometry: unknown option "arrays" \(accepted: radius, level, smooth, indexType\)$/));
assert.throws(() => createIcosphereGeometry({ detail: 2 }), fails(TypeError,
              /^createIcosphereGeometry: unknown option "detail": give level, .*detail \+ 1/));
assert.throws(() => createIcosphereGeometry(null), fails(TypeError,
              /^createIcosphereGeometry: options must be an object, got null$/));
assert.throws(() => createIcosphereGeometry({ level: 0 }), fails(RangeError,
              /^createIcosphereGeometry: level must be an integer from 1 to 718 for a flat sphere/));
assert.throws(() => createIcosphereGeometry({ radius: 1e20 }), fails(RangeError,
              /^createIcosphereGeometry: radius must be from 1e-19 to 1e19, got 1/));
assert.throws(() => createIcosphereGeometry({ indexType: 'uint16' }), fails(RangeError,
              /^createIcosphereGeometry: indexType must be 'uint32' or 'smallest'/));
const mesh = new Mesh(geometry, new MeshBasicMaterial());
console.log(`icosphere-wasm in node: ${sphere.triangleCount} triangles; ` +
            `three.js mesh of ${mesh.geometry.index.count / 3} triangles`);
