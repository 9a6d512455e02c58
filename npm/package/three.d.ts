// These declarations import three.js's types, which three itself does not ship: a TypeScript
// user of this entry point installs @types/three beside three.
import type { BufferGeometry, Texture } from 'three';

import type { IcosphereIndexType, IcosphereMapping } from './index.js';

export { init, maxLevel } from './index.js';

export interface IcosphereGeometryOptions {
  /** The sphere's radius: a number from 1e-19 to 1e19, rounded to single precision; default 1. */
  radius?: number;
  /**
   * Parts each edge of a base face is cut into, for 20 · level² triangles (three.js's detail
   * is level - 1): an integer from 1 to 719 flat, 1549 smooth or equirect; default 1.
   */
  level?: number;
  /** false (default): flat faces; true: smooth shading over shared vertices. */
  smooth?: boolean;
  /**
   * 'net' (default): uvs for loadIcosphereTexture(); 'equirect' (smooth): uvs of a
   * latitude-longitude image exactly as THREE.SphereGeometry's, for the same texture (flipY as
   * TextureLoader leaves it, colorSpace SRGBColorSpace as for any colour image). A few slivers
   * along the seam take u a little beyond 1 or below 0: give the texture
   * wrapS = RepeatWrapping for them to be exact.
   */
  mapping?: IcosphereMapping;
  /**
   * The index attribute's array: 'smallest' (default) a Uint16Array when every index fits 16
   * bits, as three.js picks, else a Uint32Array; 'uint32' always a Uint32Array.
   */
  indexType?: IcosphereIndexType;
}

/**
 * An indexed BufferGeometry with position, normal and uv attributes, poles on three.js's y
 * axis, its uvs right for loadIcosphereTexture() or a texture loaded with TextureLoader (flipY
 * as it comes). Call (and await) init() first. Throws as createIcosphere does, naming
 * createIcosphereGeometry.
 */
export declare function createIcosphereGeometry(options?: IcosphereGeometryOptions): BufferGeometry;

/**
 * The 1024 × 512 template of the icosahedron's 20-face net (icosphere-wasm/texture's PNG) as a
 * texture for createIcosphereGeometry()'s uvs: colorSpace SRGBColorSpace, oriented for them.
 * Decoded by the browser, in a page or a worker; in node, where there is no image decoder, it
 * rejects: take the PNG's bytes from icosphere-wasm/texture instead.
 */
export declare function loadIcosphereTexture(): Promise<Texture>;
