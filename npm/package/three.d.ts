import type { BufferGeometry } from 'three';

export { init, maxLevel } from './index.js';

export interface IcosphereGeometryOptions {
  /** A positive finite number within single precision; default 1. */
  radius?: number;
  /** An integer from 1 to maxLevel; default 1. */
  level?: number;
  /** false (default): flat faces; true: smooth shading over shared vertices. */
  smooth?: boolean;
}

/**
 * An indexed BufferGeometry with position, normal and uv attributes, poles on the y axis, for
 * a texture loaded with TextureLoader (flipY as it comes). Call (and await) init() first.
 */
export declare function createIcosphereGeometry(options?: IcosphereGeometryOptions): BufferGeometry;
