// The same package in node: a level-3 sphere from the core and from the adapter.
import { createIcosphere, init } from 'icosphere-wasm';
import { createIcosphereGeometry } from 'icosphere-wasm/three';

await init();
const { triangleCount } = createIcosphere({ level: 3 });
const indexCount = createIcosphereGeometry({ level: 3 }).index.count;
console.log(JSON.stringify({ triangleCount, indexCount }));
