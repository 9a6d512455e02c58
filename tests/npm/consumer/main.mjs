// What a user's first script does with the installed package: a sphere, then a three.js one.
import assert from 'node:assert/strict';

import { createIcosphere, init } from 'icosphere-wasm';
import { createIcosphereGeometry } from 'icosphere-wasm/three';
import { BufferGeometry, Mesh, MeshBasicMaterial, SphereGeometry } from 'three';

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
              /^createIcosphereGeometry: unknown option "arrays" \(accepted: radius, level, smooth, mapping, indexType\)$/));
assert.throws(() => createIcosphereGeometry({ detail: 2 }), fails(TypeError,
              /^createIcosphereGeometry: unknown option "detail": give level, .*detail \+ 1/));
assert.throws(() => createIcosphereGeometry(null), fails(TypeError,
              /^createIcosphereGeometry: options must be an object, got null$/));
assert.throws(() => createIcosphereGeometry({ level: 0 }), fails(RangeError,
              /^createIcosphereGeometry: level must be an integer from 1 to 719 for a flat sphere/));
assert.throws(() => createIcosphereGeometry({ radius: 1e20 }), fails(RangeError,
              /^createIcosphereGeometry: radius must be from 1e-19 to 1e19, got 1/));
assert.throws(() => createIcosphereGeometry({ indexType: 'uint16' }), fails(RangeError,
              /^createIcosphereGeometry: indexType must be 'uint32' or 'smallest'/));

// mapping 'equirect': at each vertex the uv THREE.SphereGeometry has at that place. One formula
// gives both: three.js's own vertices (but its poles and its u = 1 column, where it has u = 0
// too) and every vertex of ours up to a whole turn of u (the seam's copies).
const equirectUv = (x, y, z) => [Math.atan2(z, -x) / (2 * Math.PI),
                                 1 - Math.atan2(Math.hypot(x, z), y) / Math.PI];
const three = new SphereGeometry(1, 64, 32);
const ours = createIcosphereGeometry({ level: 24, mapping: 'equirect' });
assert.equal(ours.userData.mapping, 'equirect');
for (const [name, g, whole] of [['SphereGeometry', three, false], ['ours', ours, true]]) {
  const p = g.getAttribute('position'), uv = g.getAttribute('uv');
  let checked = 0;
  for (let k = 0; k < p.count; ++k) {
    const [x, y, z] = [p.getX(k), p.getY(k), p.getZ(k)];
    if (Math.hypot(x, z) < 1e-6 || (!whole && uv.getX(k) === 1)) {
      continue;
    }
    const [u, v] = equirectUv(x, y, z);
    const turns = uv.getX(k) - (u < 0 ? u + 1 : u);
    assert.ok(Math.abs(turns - (whole ? Math.round(turns) : 0)) < 1e-5, `${name} u at ${k}`);
    assert.ok(Math.abs(uv.getY(k) - v) < 1e-5, `${name} v at ${k}`);
    ++checked;
  }
  assert.ok(checked > 1000, name);
}

const mesh = new Mesh(geometry, new MeshBasicMaterial());
console.log(`icosphere-wasm in node: ${sphere.triangleCount} triangles; ` +
            `three.js mesh of ${mesh.geometry.index.count / 3} triangles`);
