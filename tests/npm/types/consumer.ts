// A TypeScript user's file: every export of the three entry points, as the declarations type
// them. It is only type-checked (tsc --strict --noEmit); each @ts-expect-error line is a call or
// read that must not compile, and tsc fails on one that does.
import {
  createIcosphere,
  icosphereSizes,
  init,
  maxLevel,
  wasmMemoryBytes,
  type Icosphere,
  type IcosphereArrayName,
  type IcosphereArrays,
  type IcosphereCounts,
  type IcosphereIndexType,
  type IcosphereIndices,
  type IcosphereMapping,
  type IcosphereOptions,
  type IcosphereSizes,
} from 'icosphere-wasm';
import {
  createIcosphereGeometry,
  init as initThree,
  loadIcosphereTexture,
  maxLevel as maxLevelThree,
  type IcosphereGeometryOptions,
} from 'icosphere-wasm/three';
import { templatePng } from 'icosphere-wasm/texture';
// @ts-expect-error the declarations' own helper types are no part of the API
import type { AllArrays } from 'icosphere-wasm';
import { BufferGeometry, Mesh, MeshBasicMaterial, SRGBColorSpace, Texture } from 'three';

// exactly<T>()(value) compiles only when value's type is T itself, not a sub- or supertype.
type Equal<A, B> =
  (<V>() => V extends A ? 1 : 2) extends <V>() => V extends B ? 1 : 2 ? true : false;
function exactly<Expected>() {
  type Exact<Actual> = Equal<Actual, Expected> extends true ? [] : ['differs'];
  return <Actual>(value: Actual, ...exact: Exact<Actual>) => {
    void value, exact;
  };
}

// init: nothing, a place, a response or its promise, bytes, or a compiled module.
declare const module: WebAssembly.Module;
exactly<Promise<void>>()(init());
await init('./icosphere.wasm');
await init(new URL('file:///srv/icosphere.wasm'));
await init(new Response(new ArrayBuffer(8)));
await init(fetch('/icosphere.wasm'));
await init(new ArrayBuffer(8));
await init(templatePng);
await init(new DataView(new ArrayBuffer(8)));
await init(module);
await initThree();
// @ts-expect-error a number is no source
await init(5);
// @ts-expect-error nor is null
await init(null);
// @ts-expect-error nor a boolean
await init(true);

exactly<number>()(maxLevel);
exactly<number>()(maxLevelThree);
exactly<number>()(wasmMemoryBytes());

// No arrays named: all five, Uint32Array indices, no optional property to check for.
const all = createIcosphere({ radius: 2, level: 3, smooth: true, up: 'y', tOrigin: 'bottom' });
exactly<Float32Array>()(all.positions);
exactly<Float32Array>()(all.normals);
exactly<Float32Array>()(all.texCoords);
exactly<Uint32Array>()(all.indices);
exactly<Float32Array>()(all.interleaved);
exactly<number>()(all.triangleCount + all.vertexCount + all.indexCount + all.radius + all.level);
exactly<boolean>()(all.smooth);
exactly<IcosphereMapping>()(all.mapping);
exactly<'net' | 'equirect'>()(null as unknown as IcosphereMapping);
const map = createIcosphere({ level: 16, mapping: 'equirect', arrays: ['texCoords'] });
exactly<Float32Array>()(map.texCoords);
const asDefault: Icosphere = createIcosphere();
const counts: IcosphereCounts = all;
const arrays: IcosphereArrays = all;
void asDefault, counts, arrays;

// A literal list, no `as const`: those arrays, and no other.
const only = createIcosphere({ level: 3, arrays: ['positions'] });
exactly<Float32Array>()(only.positions);
// @ts-expect-error not asked for
void only.normals;
// @ts-expect-error not asked for
void only.indices;
const pair = createIcosphere({ arrays: ['indices', 'texCoords'], indexType: 'uint32' });
exactly<Uint32Array>()(pair.indices);
exactly<Float32Array>()(pair.texCoords);
// @ts-expect-error not asked for
void pair.interleaved;
const none = createIcosphere({ arrays: [] });
// @ts-expect-error not asked for
void none.positions;
const onlyPositions: Icosphere<'positions'> = only;
void onlyPositions;

// A list known only as names may hold any of them: each array may be absent.
declare const names: IcosphereArrayName[];
const some = createIcosphere({ level: 2, arrays: names });
exactly<Float32Array | undefined>()(some.positions);
// @ts-expect-error may be undefined
void some.normals.length;
const options: IcosphereOptions = { level: 4, smooth: false };
exactly<Uint16Array | Uint32Array | undefined>()(createIcosphere(options).indices);

// indexType: 'smallest' may give either array; 'uint32' and the default only Uint32Array.
exactly<Uint16Array | Uint32Array>()(createIcosphere({ level: 3, indexType: 'smallest' }).indices);
exactly<Uint32Array>()(createIcosphere({ level: 3, indexType: 'uint32' }).indices);
declare const indexType: IcosphereIndexType;
exactly<Uint16Array | Uint32Array>()(createIcosphere({ indexType }).indices);
exactly<Uint32Array>()(null as unknown as IcosphereIndices);
exactly<Uint16Array | Uint32Array>()(null as unknown as IcosphereIndices<'smallest'>);
const smallest: Icosphere<'indices', Uint16Array | Uint32Array> = createIcosphere({
  arrays: ['indices'],
  indexType: 'smallest',
});
void smallest;

// Unknown options and values outside each option's literals.
// @ts-expect-error no such option
createIcosphere({ level: 3, detail: 2 });
// @ts-expect-error no such array
createIcosphere({ arrays: ['colors'] });
// @ts-expect-error up is 'z' or 'y'
createIcosphere({ up: 'x' });
// @ts-expect-error tOrigin is 'top' or 'bottom'
createIcosphere({ tOrigin: 'middle' });
// @ts-expect-error indexType is 'uint32' or 'smallest'
createIcosphere({ indexType: 'uint16' });
// @ts-expect-error mapping is 'net' or 'equirect'
createIcosphere({ mapping: 'uv' });
// @ts-expect-error smooth is a boolean
createIcosphere({ smooth: 'yes' });
// @ts-expect-error level is a number
createIcosphere({ level: '3' });
// @ts-expect-error a positions-only sphere is no sphere with normals
const wrong: Icosphere<'normals'> = only;
void wrong;

const sizes: IcosphereSizes = icosphereSizes({ level: maxLevel, smooth: true });
exactly<number>()(sizes.peakBytes + sizes.vertexCount + sizes.triangleCount + sizes.indexCount);
icosphereSizes();
const equirectSizes: IcosphereSizes = icosphereSizes({ level: 3, smooth: true, mapping: 'equirect' });
void equirectSizes;
// @ts-expect-error mapping is 'net' or 'equirect'
icosphereSizes({ level: 3, mapping: 'uv' });
// @ts-expect-error sizes take level, smooth and mapping only
icosphereSizes({ level: 3, radius: 1 });

// The three.js adapter: a BufferGeometry, a Texture for it.
const geometryOptions: IcosphereGeometryOptions = { radius: 1, level: 8, smooth: true };
const geometry = createIcosphereGeometry({ ...geometryOptions, indexType: 'uint32' });
exactly<BufferGeometry>()(geometry);
createIcosphereGeometry();
createIcosphereGeometry({ level: 64, mapping: 'equirect' });
// @ts-expect-error mapping is 'net' or 'equirect'
createIcosphereGeometry({ mapping: 'spherical' });
const texture = await loadIcosphereTexture();
exactly<Texture>()(texture);
texture.colorSpace = SRGBColorSpace;
const mesh = new Mesh(createIcosphereGeometry({ indexType: 'smallest' }),
                      new MeshBasicMaterial({ map: texture }));
void mesh;
// @ts-expect-error three.js's detail is level - 1, not an option here
createIcosphereGeometry({ detail: 7 });
// @ts-expect-error the geometry has its own attributes, not a choice of arrays
createIcosphereGeometry({ arrays: ['positions'] });
// @ts-expect-error indexType is 'uint32' or 'smallest'
createIcosphereGeometry({ indexType: 'uint8' });
// @ts-expect-error the texture takes no options
loadIcosphereTexture('icosahedron_template.png');

// The template's PNG bytes.
exactly<Uint8Array>()(templatePng);
// @ts-expect-error a const export
templatePng = new Uint8Array(0);
