// The three.js adapter: the sphere as a THREE.BufferGeometry, as the icosphere program shows it.
import { BufferAttribute, BufferGeometry, Sphere, Vector3 } from 'three';

import { createIcosphere } from './index.js';

export { init, maxLevel } from './index.js';

const adapterOptions = ['radius', 'level', 'smooth'];

/**
 * An indexed BufferGeometry with position, normal and uv, for a texture loaded with three.js's
 * TextureLoader (flipY as it comes). The library's poles lie on its z axis; here they lie on
 * three.js's y axis, the turn the program gives the model (-90 degrees about x).
 */
export function createIcosphereGeometry(options = {}) {
  const caller = 'createIcosphereGeometry';
  if (options === null || typeof options !== 'object' || Array.isArray(options)) {
    const got = options === null ? 'null' : Array.isArray(options) ? 'an array' : typeof options;
    throw new TypeError(`${caller}: options must be an object, got ${got}`);
  }
  for (const key of Object.keys(options)) {
    if (!adapterOptions.includes(key)) {
      throw new TypeError(
          `${caller}: unknown option "${key}" (accepted: ${adapterOptions.join(', ')})`);
    }
  }
  const sphere = createIcosphere({
    ...options,
    arrays: ['positions', 'normals', 'texCoords', 'indices'],
  });
  const { positions, normals, texCoords } = sphere;
  // (x, y, z) -> (x, z, -y): a quarter turn about x is a swap and a sign, exact in any precision.
  for (const a of [positions, normals]) {
    for (let i = 0; i < a.length; i += 3) {
      const y = a[i + 1];
      a[i + 1] = a[i + 2];
      a[i + 2] = -y;
    }
  }
  // The library's t = 0 is the image's top row; a flipped texture has v = 0 at its bottom row.
  for (let i = 1; i < texCoords.length; i += 2) {
    texCoords[i] = 1 - texCoords[i];
  }
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new BufferAttribute(positions, 3));
  geometry.setAttribute('normal', new BufferAttribute(normals, 3));
  geometry.setAttribute('uv', new BufferAttribute(texCoords, 2));
  geometry.setIndex(new BufferAttribute(sphere.indices, 1));
  // Every position lies at the radius up to rounding: no pass over them is needed to bound it.
  geometry.boundingSphere = new Sphere(new Vector3(0, 0, 0), sphere.radius * (1 + 2 ** -20));
  geometry.userData = { level: sphere.level, smooth: sphere.smooth, radius: sphere.radius };
  return geometry;
}

// The template texture. Its bytes (23 KB) come from their own module, imported only here, so
// that bundlers split it off and the geometry's download stays as small as it was.
import { SRGBColorSpace, Texture } from 'three';

/**
 * The 1024 x 512 net of the 20 faces (icosphere-wasm/texture's PNG) as a THREE.Texture for the
 * geometry's uv, decoded by the browser: an <img> where there is a document, an ImageBitmap in
 * a worker. Its colour space is sRGB, as the PNG's is.
 */
export async function loadIcosphereTexture() {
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
