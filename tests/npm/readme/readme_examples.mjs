// Writes the README's examples, each ```js block, into a project that has the package and
// three.js installed: a block that draws on a page (it names `document`) becomes index.html,
// with an import map for the installed package's exports and three.js; every other block is
// a node script, example-N.mjs. Prints the scripts' names, one a line.
//   node readme_examples.mjs README.md PROJECT_DIRECTORY
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [readmePath, project] = process.argv.slice(2);
if (!project) {
  throw new Error('usage: readme_examples.mjs README.md PROJECT_DIRECTORY');
}

const blocks = [...readFileSync(readmePath, 'utf8').matchAll(/^```js\n([\s\S]*?)^```$/gm)]
  .map((match) => match[1]);
const pageBlocks = blocks.filter((code) => /\bdocument\b/.test(code));
if (blocks.length === 0 || pageBlocks.length !== 1) {
  throw new Error(`${readmePath}: expected js examples with exactly one for a page, got ` +
                  `${blocks.length} with ${pageBlocks.length} for a page`);
}

// The package's JavaScript exports as the page imports them: 'icosphere-wasm/three' -> its file.
function importMap() {
  const pkg = JSON.parse(readFileSync(join(project, 'node_modules/icosphere-wasm/package.json'),
                                      'utf8'));
  const imports = { three: './node_modules/three/build/three.module.js' };
  for (const [subpath, target] of Object.entries(pkg.exports)) {
    const file = typeof target === 'string' ? target : target.default;
    if (file.endsWith('.js')) {
      imports[join('icosphere-wasm', subpath)] = `./${join('node_modules/icosphere-wasm', file)}`;
    }
  }
  return JSON.stringify({ imports }, null, 2);
}

writeFileSync(join(project, 'index.html'), `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>icosphere-wasm README example</title>
<link rel="icon" href="data:,">
<style>body { margin: 0; background: #000; } canvas { display: block; }</style>
<script type="importmap">
${importMap()}
</script>
</head>
<body>
<script type="module">
${pageBlocks[0]}</script>
</body>
</html>
`);

blocks.filter((code) => !pageBlocks.includes(code)).forEach((code, i) => {
  const name = `example-${i + 1}.mjs`;
  writeFileSync(join(project, name), code);
  console.log(name);
});
