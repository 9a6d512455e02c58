// The three.js adapter: the sphere as a THREE.BufferGeometry, as the icosphere program shows it.
import { BufferAttribute, BufferGeometry, SRGBColorSpace, Sphere, Texture, Vector3 } from 'three';

import { createIcosphereAs } from './index.js';

export { init, maxLevel } from './index.js';

const caller = 'createIcosphereGeometry';
// The module turns the arrays into three.js's frame as it hands them over: poles on the y axis,
// v = 0 at the bottom row of a texture that TextureLoader flipped (its flipY as it comes).
const geometryBuild = {
  caller,
  accepted: ['radius', 'level', 'smooth', 'mapping', 'indexType'],
  defaults: { indexType: 'smallest' },
  fixed: { arrays: ['positions', 'normals', 'texCoords', 'indices'], up: 'y', tOrigin: 'bottom' },
};

/**
 * An indexed BufferGeometry with position, normal and uv, for a texture loaded with three.js's
 * TextureLoader (flipY as it comes): `{ radius = 1, level = 1, smooth = false, indexType =
 * 'smallest' }`. The library's poles lie on its z axis; here they lie on three.js's y axis, the
 * turn the program gives the model (-90 degrees about x).
 */
export function createIcosphereGeometry(options = {}) {
  if (options?.detail !== undefined) {
    throw new TypeError(`${caller}: unknown option "detail": give level, which is three.js's ` +
                        'detail + 1 (IcosahedronGeometry detail d cuts each edge into d + 1)');
  }
  const sphere = createIcosphereAs(geometryBuild, options);
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new BufferAttribute(sphere.positions, 3));
  geometry.setAttribute('normal', new BufferAttribute(sphere.normals, 3));
  geometry.setAttribute('uv', new BufferAttribute(sphere.texCoords, 2));
  geometry.setIndex(new BufferAttribute(sphere.indices, 1));
  // Every position lies at the radius up to rounding: no pass over them is needed to bound it.
  geometry.boundingSphere = new Sphere(new Vector3(0, 0, 0), sphere.radius * (1 + 2 ** -20));
  geometry.userData = { level: sphere.level, smooth: sphere.smooth, mapping: sphere.mapping,
                        radius: sphere.radius };
  return geometry;
}

/**
 * The 1024 x 512 net of the 20 faces (icosphere-wasm/texture's PNG) as a THREE.Texture for the
 * geometry's uv, decoded by the browser: an <img> where there is a document, an ImageBitmap in
 * a worker. Its colour space is sRGB, as the PNG's is.
 */
export async function loadIcosphereTexture() {
  // The PNG's bytes come from their own module, imported only here, so that bundlers split it
  // off and the geometry's download stays as small as it was.
  const { templatePng } = await import('./texture.js');
  const blob = new Blob([templatePng], { type: 'image/png' });
  let texture;
  if (typeof document !== 'undefined') {
    texture = new Texture(await decodeImage(blob));
  } else if (typeof createImageBitmap === 'function') {
    // WebGL uploads an ImageBitmap as it is, whatever flipY says: decode it flipped instead,
    // which is what flipY does to an <img>, so the uv are the same either way.
    texture = new Texture(await createImageBitmap(blob, {
      imageOrientation: 'flipY', premultiplyAlpha: 'none', colorSpaceConversion: 'none',
    }));
    texture.flipY = false;
  } else {
    throw new Error('loadIcosphereTexture: no image decoder here (no document, no ' +
                    'createImageBitmap); in node, take the PNG bytes from icosphere-wasm/texture');
  }
  texture.colorSpace = SRGBColorSpace;
  texture.needsUpdate = true;
  return texture;
}

async function decodeImage(blob) {
  const url = URL.createObjectURL(blob);
  const image = new Image();
  image.src = url;
  try {
    await image.decode();
  } finally {
    URL.revokeObjectURL(url);
  }
  return image;
}
