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
// Poles on three.js's y axis.
assert.ok(Math.abs(geometry.boundingBox.max.y - 2) < 1e-6);
// The adapter's own options only; the core's checks name the option too.
assert.throws(() => createIcosphereGeometry({ level: 3, arrays: [] }), /unknown option "arrays"/);
assert.throws(() => createIcosphereGeometry(null), TypeError);
assert.throws(() => createIcosphereGeometry({ level: 0 }), /RangeError: createIcosphere: level/);
const mesh = new Mesh(geometry, new MeshBasicMaterial());
console.log(`icosphere-wasm in node: ${sphere.triangleCount} triangles; ` +
            `three.js mesh of ${mesh.geometry.index.count / 3} triangles`);
