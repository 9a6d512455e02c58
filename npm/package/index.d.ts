/**
 * The library's largest subdivision level, 8460 (its counts fit 32 bits); set by init(). The
 * largest level a build fits in the module's 2 GiB of memory is lower: 719 flat, 1549 smooth
 * and equirect.
 */
export declare let maxLevel: number;

/**
 * What the texture coordinates follow. 'net': the 1024 x 512 template of the 20 faces
 * (icosphere-wasm/texture). 'equirect': a latitude-longitude image (a world map, a planet, a
 * sky), smooth normals: u = 0 = 1 on the meridian through -x, growing eastward (counter-clockwise
 * seen from the top pole), t = 0 at the top pole; with up 'y' and tOrigin 'bottom' each vertex
 * has exactly THREE.SphereGeometry's uv at its place. Vertices are copied only along that
 * meridian, where the few triangles it cuts take u a little beyond 0 or 1 (repeat wrapping
 * samples those slivers exactly), and at the poles, one vertex per triangle at its middle u.
 */
export type IcosphereMapping = 'net' | 'equirect';

/** The arrays a build can hand over. */
export type IcosphereArrayName = 'positions' | 'normals' | 'texCoords' | 'indices' | 'interleaved';

/**
 * How the indices are stored: 'uint32' always a Uint32Array; 'smallest' a Uint16Array when
 * every index fits 16 bits (as three.js picks), else a Uint32Array.
 */
export type IcosphereIndexType = 'uint32' | 'smallest';

/** The index array that an indexType gives. */
export type IcosphereIndices<T extends IcosphereIndexType = 'uint32'> = T extends 'uint32'
  ? Uint32Array
  : Uint16Array | Uint32Array;

/**
 * createIcosphere()'s options. Names and IndexType are what arrays and indexType hold, as
 * createIcosphere() infers them from a call; as a plain type, any of each.
 */
export interface IcosphereOptions<
  Names extends readonly IcosphereArrayName[] = readonly IcosphereArrayName[],
  IndexType extends IcosphereIndexType = IcosphereIndexType,
> {
  /** The sphere's radius: a number from 1e-19 to 1e19, rounded to single precision; default 1. */
  radius?: number;
  /**
   * Parts each edge of a base face is cut into, for 20 · level² triangles: an integer from 1
   * to the largest level that fits the module's memory, 719 flat, 1549 smooth and equirect;
   * default 1.
   */
  level?: number;
  /**
   * false (default): every triangle its own three vertices and its face normal; true: vertices
   * shared wherever the texture net is continuous, normals pointing away from the centre.
   */
  smooth?: boolean;
  /**
   * The texture coordinates (see IcosphereMapping); default 'net'. 'equirect' is smooth: smooth
   * may then be left out or true.
   */
  mapping?: IcosphereMapping;
  /**
   * The arrays to build and copy out, default all five; only these are built and copied, and
   * only these are on the result. A literal list types the result exactly, with no `as const`.
   */
  arrays?: Names;
  /**
   * The axis through the poles: 'z' (default), the library's own frame; 'y', three.js's frame,
   * each (x, y, z) of positions and normals given as (x, z, -y).
   */
  up?: 'z' | 'y';
  /**
   * Where t = 0 lies in the texture image: 'top' (default), its top row; 'bottom', its bottom
   * row (t' = 1 - t), three.js's v for a texture loaded with flipY.
   */
  tOrigin?: 'top' | 'bottom';
  /** The index array's type: 'uint32' (default) or 'smallest' (see IcosphereIndexType). */
  indexType?: IndexType;
}

/** The arrays of a build, each the caller's own copy: no later build changes them. */
export interface IcosphereArrays<Indices extends Uint16Array | Uint32Array = Uint32Array> {
  /** x, y, z per vertex; poles on the z axis, or on the y axis with up: 'y'. */
  positions: Float32Array;
  /** x, y, z per vertex, unit length; in the frame of positions. */
  normals: Float32Array;
  /** s, t per vertex; t = 0 is the image's top row, or its bottom row with tOrigin: 'bottom'. */
  texCoords: Float32Array;
  /** Three per triangle, counter-clockwise seen from outside. */
  indices: Indices;
  /** 8 floats per vertex (stride 32 bytes): position at 0, normal at 12, texCoord at 24. */
  interleaved: Float32Array;
}

/** What every build gives besides its arrays. */
export interface IcosphereCounts {
  /** The radius as used: rounded to single precision. */
  radius: number;
  /** The level as asked for. */
  level: number;
  /** Whether vertices are shared (smooth) or each triangle's own (flat). */
  smooth: boolean;
  /** The texture coordinates' mapping, as asked for. */
  mapping: IcosphereMapping;
  /** Vertices: 60 · level² flat; fewer smooth, where the net's seams are the only splits. */
  vertexCount: number;
  /** Indices: three per triangle. */
  indexCount: number;
  /** Triangles: 20 · level². */
  triangleCount: number;
}

/**
 * A built sphere with the arrays named by Names; Indices is the index array's type. The
 * default is what createIcosphere() gives: all five arrays, Uint32Array indices.
 */
export type Icosphere<
  Names extends IcosphereArrayName = IcosphereArrayName,
  Indices extends Uint16Array | Uint32Array = Uint32Array,
> = IcosphereCounts & Pick<IcosphereArrays<Indices>, Names>;

// A declaration file exports every top-level name unless it says `export {}` (at its end): these
// two are the module's own.

/** Every array name, the arrays a build gives when none are named. */
type AllArrays = readonly ['positions', 'normals', 'texCoords', 'indices', 'interleaved'];

// A literal list (a tuple) says exactly which arrays there are; a list known only as an array of
// names may hold any of them, so those are optional.
type IcosphereOf<
  Names extends readonly IcosphereArrayName[],
  Indices extends Uint16Array | Uint32Array,
> = number extends Names['length']
  ? IcosphereCounts & Partial<Pick<IcosphereArrays<Indices>, Names[number]>>
  : Icosphere<Names[number], Indices>;

/**
 * Loads the WebAssembly module; await it once before building. No source: the module embedded
 * in the package. Otherwise another build of icosphere.wasm: a URL or string (fetched, or in
 * node read from disk when it is a file path or file: URL), a Response or a promise of one,
 * its bytes, or a compiled WebAssembly.Module. Once loaded, init() again with no source or the
 * same one resolves at once; with another source it rejects. A failed load may be retried.
 */
export declare function init(
  source?:
    | string
    | URL
    | Response
    | PromiseLike<Response>
    | ArrayBuffer
    | ArrayBufferView
    // WebAssembly.Module is an empty interface, which even a number would match: object keeps
    // primitives out.
    | (WebAssembly.Module & object),
): Promise<void>;

/**
 * Builds a sphere synchronously (after init()). Returns its counts and exactly the arrays named
 * in options.arrays (default all five). Throws before building: a TypeError for a wrong type or
 * an unknown option, a RangeError for a value out of range, each naming the option; a level
 * above the largest that fits the module's memory (719 flat, 1549 smooth and equirect) is a
 * RangeError that names that level.
 */
export declare function createIcosphere<
  const Names extends readonly IcosphereArrayName[] = AllArrays,
  IndexType extends IcosphereIndexType = 'uint32',
>(
  options?: IcosphereOptions<Names, IndexType>,
): IcosphereOf<Names, IcosphereIndices<IndexType>>;

/** The module's memory in bytes: it grows to the largest build so far and never shrinks. */
export declare function wasmMemoryBytes(): number;

/** A build's counts and the most memory it holds at once, known before it is made. */
export interface IcosphereSizes {
  /** The build's vertexCount. */
  vertexCount: number;
  /** The build's triangleCount, 20 · level². */
  triangleCount: number;
  /** The build's indexCount, three per triangle. */
  indexCount: number;
  /** Bytes of the module's memory the build holds at its peak. */
  peakBytes: number;
}

/**
 * The sizes of a build at { level, smooth, mapping } (defaults 1, false and 'net'), without
 * building it; level may be any from 1 to maxLevel, as these are counts, not memory. 'equirect'
 * (smooth: leave smooth out or give true) counts its seam and pole copies exactly; it passes
 * over the sphere's normals for that, holding only those by the seam meridian (a few MB at
 * maxLevel) and taking a little over half the build's time (12 s at maxLevel).
 */
export declare function icosphereSizes(options?: {
  /** An integer from 1 to maxLevel; default 1. */
  level?: number;
  /** Default false, or true with mapping 'equirect'. */
  smooth?: boolean;
  /** Default 'net'. */
  mapping?: IcosphereMapping;
}): IcosphereSizes;

export {};
