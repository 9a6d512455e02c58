// Writes the package's index.js with the WebAssembly module in it: the source's placeholder
// line becomes the module's bytes, deflated, in base64, so the source stays readable.
//   node embed_wasm.mjs SOURCE_INDEX_JS MODULE_WASM OUTPUT_INDEX_JS
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const [source, wasm, output] = process.argv.slice(2);
const placeholder = "const embeddedWasm = '';";
const text = readFileSync(source, 'utf8');
if (text.split(placeholder).length !== 2) {
  console.error(`${source}: the line "${placeholder}" must be there once, for the module`);
  process.exit(1);
}
const base64 = deflateSync(readFileSync(wasm), { level: 9 }).toString('base64');
writeFileSync(output, text.replace(placeholder, `const embeddedWasm = '${base64}';`));
