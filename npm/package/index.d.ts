/** The library's largest subdivision level (its counts fit 32 bits); set by init(). */
export declare let maxLevel: number;

/** The arrays a build can hand over. */
export type IcosphereArrayName = 'positions' | 'normals' | 'texCoords' | 'indices' | 'interleaved';

export interface IcosphereOptions {
  /** A positive finite number within single precision; default 1. */
  radius?: number;
  /** Parts each edge of a base face is cut into: an integer from 1 to maxLevel; default 1. */
  level?: number;
  /** false (default): every triangle its own vertices and face normal; true: shared vertices. */
  smooth?: boolean;
  /** The arrays to copy out (default: all five); the others are left undefined. */
  arrays?: readonly IcosphereArrayName[];
}

/** A built sphere. Its arrays are the caller's own copies; no later build changes them. */
export interface Icosphere {
  /** The radius as used: rounded to single precision. */
  radius: number;
  level: number;
  smooth: boolean;
  vertexCount: number;
  indexCount: number;
  triangleCount: number;
  /** x, y, z per vertex; poles on the z axis. */
  positions?: Float32Array;
  /** x, y, z per vertex, unit length. */
  normals?: Float32Array;
  /** s, t per vertex; t = 0 is the top row of the texture image. */
  texCoords?: Float32Array;
  /** Three per triangle, counter-clockwise seen from outside. */
  indices?: Uint32Array;
  /** 8 floats per vertex (stride 32 bytes): position at 0, normal at 12, texCoord at 24. */
  interleaved?: Float32Array;
}

/**
 * Loads the WebAssembly module; await it once before building. `source`: where icosphere.wasm
 * is (default: beside index.js), its bytes, or a compiled module.
 */
export declare function init(
  source?: URL | string | ArrayBuffer | ArrayBufferView | WebAssembly.Module,
): Promise<void>;

/**
 * Builds a sphere; throws TypeError or RangeError, naming the option, for bad options, and a
 * RangeError naming the largest level that fits when a build would not fit in the module's
 * 2 GiB of memory.
 */
export declare function createIcosphere(options?: IcosphereOptions): Icosphere;

/** The module's memory in bytes: it grows to the largest build so far and never shrinks. */
export declare function wasmMemoryBytes(): number;

/** A build's counts and the most memory it holds at once, known before it is made. */
export interface IcosphereSizes {
  vertexCount: number;
  triangleCount: number;
  indexCount: number;
  /** Bytes of the module's memory the build holds at its peak. */
  peakBytes: number;
}

/** The sizes of a build at { level, smooth }, without building it. */
export declare function icosphereSizes(options?: { level?: number; smooth?: boolean }): IcosphereSizes;
