// One toolchain's test: the packed package and three.js installed offline into a scratch copy of
// app/, built and served by that toolchain, loaded in Debian's chromium; or run by one node.
//   node run.mjs TOOLCHAIN TOOLS_DIR NPM_CACHE PACKAGE_DIR
// TOOLS_DIR holds node_modules with the tools (this folder's lock file), NPM_CACHE the npm cache
// that installed them, PACKAGE_DIR the packed icosphere-wasm-*.tgz (make npm).
// A page passes when it draws 180 triangles, its centre pixel is the colour of the template's
// face there, and its console shows no error or warning.
import { spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync,
  writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { chromiumFlags } from '../../../testing/browser/chromium_flags.mjs';
import { startServer } from '../../../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const [toolchain, toolsDir, npmCache, packageDir] = process.argv.slice(2);

// The app's camera looks at face 1 of the template; its colour within a couple of units, as the
// sRGB texture's texel comes back through MeshBasicMaterial.
const centreFace = 1;
const colourTolerance = 3;
const expectedTriangles = 180;
// Generous: on two cores chromium's SwiftShader shares them with another test's bundler.
const pageTimeoutMs = 120000;

// The template's face colours, read from the header that the template tool paints them from.
function faceColour(face) {
  const header = readFileSync(join(here, '../../../tools/make_template/TemplateColors.h'), 'utf8');
  for (const [, r, g, b, number, name] of header.matchAll(
      /\{(\d+), *(\d+), *(\d+)\}, *\/\/ *(\d+) (\w[\w ]*)/g)) {
    if (Number(number) === face) {
      return { rgb: [r, g, b].map(Number), name };
    }
  }
  throw new Error(`face ${face} not found in tools/make_template/TemplateColors.h`);
}

// Tools' messages span lines; ours are one.
function oneLine(text) {
  return text.split('\n').map((line) => line.trim()).filter(Boolean).join(' / ');
}

function packedPackage() {
  const name = readdirSync(packageDir).find((file) => /^icosphere-wasm-.*\.tgz$/.test(file));
  if (!name) {
    throw new Error(`no icosphere-wasm-*.tgz in ${packageDir}: build it with "make npm"`);
  }
  return join(packageDir, name);
}

// HOME, npm's cache and logs, temporary files: all inside the scratch folder, which is itself
// the temporary folder (chromium's socket path there must stay short).
function scratchEnvironment(scratch) {
  for (const name of ['home', 'cache', 'logs']) {
    mkdirSync(join(scratch, name));
  }
  Object.assign(process.env, {
    HOME: join(scratch, 'home'), TMPDIR: scratch, npm_config_cache: join(scratch, 'cache'),
    npm_config_logs_dir: join(scratch, 'logs'), npm_config_update_notifier: 'false',
    npm_config_audit: 'false', npm_config_fund: 'false',
  });
}

function npm(cwd, ...args) {
  const result = spawnSync('npm', [...args, '--offline', '--loglevel=warn'],
                           { cwd, encoding: 'utf8' });
  if (result.status !== 0) {
    throw new Error(`npm ${args[0]} in the app failed: ${oneLine(result.stderr + result.stdout)}`);
  }
}

// The app's project: three.js as the tools' lock file pins it (npm ci from the build's cache,
// which it only reads), then the packed package (its cache entry goes to the scratch cache).
function installApp(scratch, tarball) {
  const app = join(scratch, 'app');
  cpSync(join(here, 'app'), app, { recursive: true });
  const three = JSON.parse(readFileSync(join(here, 'package-lock.json'), 'utf8'))
    .packages['node_modules/three'];
  const root = { name: 'icosphere-toolchain-app', private: true, type: 'module',
    dependencies: { three: three.version } };
  writeFileSync(join(app, 'package.json'), JSON.stringify(root, null, 2));
  writeFileSync(join(app, 'package-lock.json'), JSON.stringify({
    name: root.name, lockfileVersion: 3, requires: true,
    packages: { '': root, 'node_modules/three': three },
  }, null, 2));
  npm(app, 'ci', `--cache=${npmCache}`);
  npm(app, 'install', tarball);
  return app;
}

// The tools are imported as the app's build script would import them, by name, from a folder
// whose node_modules holds them (a link to TOOLS_DIR's, so that the app's own node_modules stays
// the only one it resolves from).
async function toolLoader(scratch) {
  const folder = join(scratch, 'tools');
  mkdirSync(folder);
  symlinkSync(join(toolsDir, 'node_modules'), join(folder, 'node_modules'));
  writeFileSync(join(folder, 'load.mjs'), 'export default (name) => import(name);\n');
  return (await import(pathToFileURL(join(folder, 'load.mjs')))).default;
}

async function serve(directory) {
  const { server, url } = await startServer(directory, 0);
  return { url, close: () => new Promise((resolve) => server.close(resolve)) };
}

// Any warning of a build fails the test: it is what a user's build log would show them.
function requireCleanLog(tool, messages) {
  if (messages.length > 0) {
    throw new Error(`${tool}'s log is not clean: ${messages.map(oneLine).join('; ')}`);
  }
}

// Vite's warnings and errors, kept for requireCleanLog; its info lines are not read.
function viteLogger(vite, messages) {
  const logger = vite.createLogger('warn', { allowClearScreen: false });
  logger.warn = (message) => messages.push(message);
  logger.warnOnce = logger.warn;
  logger.error = (message) => messages.push(message);
  return logger;
}

async function viteDev(vite, app) {
  const messages = [];
  const server = await vite.createServer({
    root: app, configFile: false, customLogger: viteLogger(vite, messages), clearScreen: false,
    server: { host: '127.0.0.1', port: 0, strictPort: true },
  });
  await server.listen();
  return {
    url: server.resolvedUrls.local[0],
    // The dev server transforms on request: its log is complete once the page has loaded.
    checkLog: () => requireCleanLog('the Vite dev server', messages),
    close: () => server.close(),
  };
}

async function viteBuild(vite, app) {
  const outDir = join(app, 'dist');
  const messages = [];
  // three.js alone is over Vite's 500 kB chunk notice, which says nothing of this package.
  await vite.build({ root: app, configFile: false, customLogger: viteLogger(vite, messages),
    clearScreen: false, build: { outDir, chunkSizeWarningLimit: 2000 } });
  requireCleanLog('vite build', messages);
  return serve(outDir);
}

// The bundlers below write dist/main.js beside a copy of the app's index.html.
function distFolder(app) {
  const dist = join(app, 'dist');
  mkdirSync(dist);
  cpSync(join(app, 'index.html'), join(dist, 'index.html'));
  return dist;
}

async function esbuildBundle(load, app, format) {
  const esbuild = await load('esbuild');
  const dist = distFolder(app);
  const result = await esbuild.build({ entryPoints: [join(app, 'main.js')], bundle: true, format,
    platform: 'browser', outfile: join(dist, 'main.js'), logLevel: 'silent' });
  requireCleanLog('esbuild', result.warnings.map((warning) => warning.text));
  return serve(dist);
}

async function rollupBundle(load, app) {
  const { rollup } = await load('rollup');
  const { nodeResolve } = await load('@rollup/plugin-node-resolve');
  const dist = distFolder(app);
  const messages = [];
  const bundle = await rollup({
    input: join(app, 'main.js'), plugins: [nodeResolve({ browser: true })],
    onwarn: (warning) => messages.push(warning.message),
  });
  // A folder, not a file: the package's dynamic imports become chunks of their own.
  await bundle.write({ dir: dist, entryFileNames: 'main.js', format: 'es' });
  await bundle.close();
  requireCleanLog('rollup', messages);
  return serve(dist);
}

async function webpackBundle(load, app) {
  const { default: webpack } = await load('webpack');
  const dist = distFolder(app);
  const config = {
    mode: 'production', context: app, entry: './main.js',
    output: { path: dist, filename: 'main.js' },
    // The size hint is about three.js, which any three.js page bundles.
    performance: { hints: false },
  };
  const compiler = webpack(config);
  const stats = await new Promise((resolve, reject) => {
    compiler.run((error, result) => (error ? reject(error) : resolve(result)));
  });
  await new Promise((resolve) => compiler.close(resolve));
  const { errors, warnings } = stats.toJson({ all: false, errors: true, warnings: true });
  requireCleanLog('webpack', [...errors, ...warnings].map(
      (p) => `${p.moduleName || ''} ${p.loc || ''} ${p.message.split('\n')[0]}`.trim()));
  return serve(dist);
}

// No bundler: the installed files served as they are, the bare names mapped as a user maps them.
async function importMapPage(app) {
  const imports = {
    three: './node_modules/three/build/three.module.js',
    'icosphere-wasm': './node_modules/icosphere-wasm/index.js',
    'icosphere-wasm/three': './node_modules/icosphere-wasm/three.js',
  };
  const page = readFileSync(join(app, 'index.html'), 'utf8').replace(
      '<script type="module"',
      `<script type="importmap">${JSON.stringify({ imports })}</script>\n<script type="module"`);
  writeFileSync(join(app, 'index.html'), page);
  return serve(app);
}

// What the page ended with: its data attributes once set, or the first problem it reported.
async function pageOutcome(page, problems) {
  const deadline = Date.now() + pageTimeoutMs;
  while (Date.now() < deadline) {
    const data = await page.evaluate(() => ({ ...document.body.dataset }));
    if (data.error || data.triangles || problems.length > 0) {
      return data;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`the page drew nothing in ${pageTimeoutMs / 1000} s and reported no error`);
}

// The centre pixel as the canvas shows it, drawn into a 2D canvas (the WebGL canvas keeps its
// drawing buffer for this).
function centrePixel() {
  const canvas = document.querySelector('canvas');
  const copy = document.createElement('canvas');
  copy.width = copy.height = 1;
  const context = copy.getContext('2d');
  context.drawImage(canvas, canvas.width / 2, canvas.height / 2, 1, 1, 0, 0, 1, 1);
  return Array.from(context.getImageData(0, 0, 1, 1).data.slice(0, 3));
}

async function checkPage(load, scratch, site) {
  const puppeteer = await load('puppeteer-core');
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: [...chromiumFlags(), `--user-data-dir=${join(scratch, 'profile')}`],
  });
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('console', (message) => {
      if (['error', 'warn', 'warning'].includes(message.type())) {
        problems.push(`console ${message.type()}: ${message.text()}`);
      }
    });
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
    await page.goto(site.url, { waitUntil: 'load' });
    const data = await pageOutcome(page, problems);
    if (data.error || !data.triangles) {
      throw new Error(`the page failed: ${[data.error, ...problems].filter(Boolean).join('; ')}`);
    }
    if (Number(data.triangles) !== expectedTriangles) {
      throw new Error(`the page drew ${data.triangles} triangles, not ${expectedTriangles}`);
    }
    const pixel = await page.evaluate(centrePixel);
    const { rgb, name } = faceColour(centreFace);
    if (pixel.some((value, i) => Math.abs(value - rgb[i]) > colourTolerance)) {
      throw new Error(`the centre pixel is ${pixel.join(',')}, not face ${centreFace}'s ` +
                      `${rgb.join(',')} (${name}) within ${colourTolerance}`);
    }
    // Anything the console said after the page finished counts too.
    await new Promise((resolve) => setTimeout(resolve, 200));
    if (problems.length > 0) {
      throw new Error(`the page's console is not clean: ${problems.join('; ')}`);
    }
    return `${data.triangles} triangles, centre pixel ${pixel.join(',')}`;
  } finally {
    await browser.close();
  }
}

function firstErrorLine(output) {
  const lines = output.split('\n').map((line) => line.trim()).filter(Boolean);
  return lines.find((line) => /^\w*Error\b/.test(line)) || lines.at(-1) || 'no output';
}

// The package in one node: a level-3 sphere's triangles, and the adapter's index count.
function checkNode(node, major, app) {
  const run = spawnSync(node, ['--version'], { encoding: 'utf8' });
  if (run.error) {
    throw new Error(`cannot run ${node} (${run.error.code}): build the tests, which install it`);
  }
  const version = run.stdout.trim();
  if (!version.startsWith(`v${major}.`)) {
    throw new Error(`${node} is node ${version}, not node ${major}`);
  }
  const result = spawnSync(node, ['node.mjs'], { cwd: app, encoding: 'utf8' });
  if (result.status !== 0) {
    throw new Error(`node ${version} failed: ${firstErrorLine(result.stderr)}`);
  }
  const { triangleCount, indexCount } = JSON.parse(result.stdout);
  if (triangleCount !== expectedTriangles || indexCount !== 3 * expectedTriangles) {
    throw new Error(`node ${version} made ${triangleCount} triangles and ${indexCount} ` +
                    `indices, not ${expectedTriangles} and ${3 * expectedTriangles}`);
  }
  return `node ${version}: ${triangleCount} triangles, ${indexCount} indices`;
}

// Each browser toolchain serves the built app; the node ones check it themselves.
const toolchains = {
  'vite5-dev': async (load, app) => viteDev(await load('vite5'), app),
  'vite5-build': async (load, app) => viteBuild(await load('vite5'), app),
  'vite8-dev': async (load, app) => viteDev(await load('vite'), app),
  'vite8-build': async (load, app) => viteBuild(await load('vite'), app),
  'esbuild-esm': (load, app) => esbuildBundle(load, app, 'esm'),
  'esbuild-iife': (load, app) => esbuildBundle(load, app, 'iife'),
  rollup: rollupBundle,
  webpack: webpackBundle,
  importmap: (load, app) => importMapPage(app),
  node18: { node: () => join(toolsDir, 'node_modules/node18/bin/node'), major: 18 },
  node20: { node: () => process.execPath, major: 20 },
};

async function runToolchain(scratch) {
  const entry = toolchains[toolchain];
  const app = installApp(scratch, packedPackage());
  if (entry.node) {
    return checkNode(entry.node(), entry.major, app);
  }
  const load = await toolLoader(scratch);
  const site = await entry(load, app);
  try {
    const outcome = await checkPage(load, scratch, site);
    site.checkLog?.();
    return outcome;
  } finally {
    await site.close();
  }
}

async function main() {
  if (!Object.hasOwn(toolchains, toolchain) || !npmCache || !packageDir) {
    console.error('usage: run.mjs TOOLCHAIN TOOLS_DIR NPM_CACHE PACKAGE_DIR; ' +
                  `TOOLCHAIN is one of ${Object.keys(toolchains).join(', ')}`);
    process.exit(2);
  }
  const scratch = mkdtempSync(join(tmpdir(), `tc-${toolchain}-`));
  scratchEnvironment(scratch);
  try {
    console.log(`${toolchain}: ${await runToolchain(scratch)}`);
  } catch (error) {
    console.error(`${toolchain}: ${oneLine(error.message)}`);
    process.exitCode = 1;
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

await main();
