// The npm package against three.js, icomesh, npm's icosphere and primitive-geometry, and against
// the native library, in node and in Debian's chromium (make bench-npm):
//   node --expose-gc npm_bench.mjs PACKAGE_DIR BENCH_PACKAGES_DIR NATIVE_WARM [ROUNDS]
// The package runs as a user installs it: its packed .tgz unpacked into a scratch node_modules
// beside three.js and icomesh. The rows shared by node and chromium are bench_rows.js; the page
// (bench_page.html) runs that module from a server on 127.0.0.1. Node runs with glibc's default
// allocator, as users do; one more node process runs the level-200 rows with glibc told to keep
// freed memory in its heap, printed beside as such.
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { createRequire } from 'node:module';
import { availableParallelism, cpus, loadavg, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { chromiumFlags } from '../../testing/browser/chromium_flags.mjs';
import { startServer } from '../../web/serve.mjs';
import { allArrays, makeBench, median, ms, oursBuild, oursWhole, pad, speedRows, threeTables,
         verdict } from './bench_rows.js';

const benchDir = dirname(fileURLToPath(import.meta.url));
// Freed blocks stay in glibc's heap, never handed back and faulted in afresh (as the native
// benchmarks run): typed arrays come from malloc, V8's own heap is unaffected.
const keptHeap = 'glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=4611686018427387904';
const nodeGoals = { flat: 10, smooth: 150 };
const chromiumGoals = { flat: 8, smooth: 80 };
const pageMinutes = 30;
const say = (line) => console.log(line);

const load = (modules, path) => import(pathToFileURL(join(modules, path)));

// Ours (from `modules`, as installed), three.js and icomesh.
async function libraries(modules) {
  const ours = await load(modules, 'icosphere-wasm/index.js');
  await ours.init();
  return {
    ours,
    THREE: await load(modules, 'three/build/three.module.js'),
    mergeVertices: (await load(modules, 'three/examples/jsm/utils/BufferGeometryUtils.js'))
      .mergeVertices,
    icomesh: (await load(modules, 'icomesh/index.js')).default,
    createIcosphereGeometry: (await load(modules, 'icosphere-wasm/three.js'))
      .createIcosphereGeometry,
  };
}

function nodeBench(rounds) {
  if (!globalThis.gc) {
    throw new Error('npm_bench.mjs: no gc; run node with --expose-gc');
  }
  return makeBench({ rounds, say, collect: globalThis.gc,
                     pageFaults: () => process.resourceUsage().minorPageFault });
}

// A scratch folder with node_modules as a user's project has it: the packed package unpacked,
// three.js and icomesh beside it; the page and its module at /bench/.
function scratchProject(packageDir, packagesDir) {
  const scratch = mkdtempSync(join(tmpdir(), 'icosphere-npm-bench-'));
  const modules = join(scratch, 'node_modules');
  const installed = join(modules, 'icosphere-wasm');
  mkdirSync(installed, { recursive: true });
  const { name, version } = JSON.parse(readFileSync(join(packageDir, 'package.json'), 'utf8'));
  const tarball = join(packageDir, `${name}-${version}.tgz`);
  const tar = spawnSync('tar', ['-xzf', tarball, '-C', installed, '--strip-components=1'],
                        { encoding: 'utf8' });
  if (tar.status !== 0) {
    throw new Error(`npm_bench.mjs: cannot unpack ${tarball} (run make npm first): ` +
                    tar.stderr.trim());
  }
  for (const dependency of ['three', 'icomesh']) {
    symlinkSync(join(packagesDir, 'node_modules', dependency), join(modules, dependency));
  }
  symlinkSync(benchDir, join(scratch, 'bench'));
  return scratch;
}

// The kept-heap rows: this script again in a node process of its own, with the tunables.
function keptHeapRows(modules, rounds) {
  say(`Beside: node with glibc keeping freed memory in its heap (GLIBC_TUNABLES=${keptHeap}), ` +
      'level 200');
  const child = spawnSync(process.execPath,
                          ['--expose-gc', fileURLToPath(import.meta.url), '--kept-heap', modules,
                           String(rounds)],
                          { env: { ...process.env, GLIBC_TUNABLES: keptHeap }, stdio: 'inherit' });
  if (child.status !== 0) {
    throw new Error(`npm_bench.mjs: the kept-heap node process failed (status ${child.status})`);
  }
}

// npm's icosphere and primitive-geometry (CommonJS, node only) subdivide by 4^k: our levels
// 2^k, smooth.
async function fourByFourTable(bench, ours, packagesDir) {
  const { icosphere: primitiveIcosphere } =
    await load(join(packagesDir, 'node_modules'), 'primitive-geometry/index.js');
  const npmIcosphere = createRequire(join(packagesDir, 'package.json'))('icosphere');
  say('npm icosphere 1.0.0 icosphere(k) and primitive-geometry 2.11 ' +
      'icosphere({ subdivisions: k }), against ours smooth at level 2^k');
  say(`${pad('row', 24)}${pad('ours: build ms', 24)}${pad(bench.handoverTitle, 24)}` +
      `${pad('ours: total ms', 24)}${pad('icosphere ms', 28)}${pad('x total', 9)}` +
      `${pad('primitive-geometry ms', 28)}x total`);
  for (let k = 1; k <= 7; ++k) {
    const level = 2 ** k;
    const result = await bench.measure({
      build: oursBuild(ours, level, true),
      whole: oursWhole(ours, level, true),
      icosphere: () => npmIcosphere(k),
      primitive: () => primitiveIcosphere({ radius: 1, subdivisions: k }),
    });
    const over = (theirs) => (theirs.median / result.whole.median).toFixed(1);
    say(`${pad(`level ${level} (k = ${k})`, 24)}${pad(ms(result.build), 24)}` +
        `${pad(bench.handoverMs(result), 24)}${pad(ms(result.whole), 24)}` +
        `${pad(ms(result.icosphere), 28)}${pad(over(result.icosphere), 9)}` +
        `${pad(ms(result.primitive), 28)}${over(result.primitive)}`);
  }
  say('');
}

// One round of the native library's warm builds, in a process of its own (npm_native_warm).
function nativeWarmMs(nativeWarm, level, smooth) {
  const child = spawnSync(nativeWarm, [String(level), smooth ? 'smooth' : 'flat'],
                          { encoding: 'utf8' });
  if (child.status !== 0) {
    throw new Error(`${nativeWarm}: ${child.stderr}`);
  }
  return Number(child.stdout.trim());
}

// Our build alone against the native one's, in alternating rounds; returns the target line.
// Both build all five arrays: the module into its own memory (none copied out), the native
// library into one model's (setSubdivision).
function nativeTable(bench, ours, nativeWarm) {
  say('WebAssembly build alone against the native library, warm (setSubdivision on one model), ' +
      'alternating rounds; both build all five arrays (positions, normals, texCoords, indices, ' +
      'interleaved)');
  say(`${pad('row', 24)}${pad('wasm build ms', 24)}${pad('native warm ms', 24)}wasm / native`);
  let worst = 0;
  for (const smooth of [false, true]) {
    for (const level of [10, 50, 100, 200]) {
      const build = oursBuild(ours, level, smooth, allArrays);
      const count = bench.repetitions(build);
      const wasm = [], native = [];
      for (let round = 0; round < bench.rounds; ++round) {
        wasm.push(bench.run(build, count).ms);
        native.push(nativeWarmMs(nativeWarm, level, smooth));
      }
      const w = median(wasm), n = median(native);
      const ratio = w.median / n.median;
      worst = Math.max(worst, ratio);
      say(`${pad(`level ${level} ${smooth ? 'smooth' : 'flat'}`, 24)}${pad(ms(w), 24)}` +
                `${pad(ms(n), 24)}${ratio.toFixed(2)}`);
    }
  }
  say('');
  return `node: build alone against native warm, worst row: ${worst.toFixed(2)}x ` +
         `(target <= 1.3x): ${verdict(worst <= 1.3)}`;
}

// The rows in Debian's chromium, headless: the page served from the scratch folder, its lines
// passed on as they come; returns its target lines.
async function chromiumRows(scratch, packagesDir, rounds) {
  const puppeteer = createRequire(join(packagesDir, 'package.json'))('puppeteer-core');
  const { server, url } = await startServer(scratch, 0);
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...chromiumFlags(), `--user-data-dir=${join(scratch, 'profile')}`,
           '--js-flags=--expose-gc'],
    env: { ...process.env, HOME: scratch },
  });
  try {
    say(`In Debian's chromium, headless: ${await browser.version()} ` +
        '(the page served on 127.0.0.1)');
    say('');
    const page = await browser.newPage();
    const finished = new Promise((resolveRun, rejectRun) => {
      const fail = (what) => rejectRun(new Error(`npm_bench.mjs: the bench page: ${what}`));
      // Generous: its slowest rows take seconds a build on a loaded machine.
      setTimeout(() => fail(`no answer in ${pageMinutes} minutes`), pageMinutes * 60000).unref();
      page.on('pageerror', (error) => fail(error.message));
      page.on('response', (response) => {
        if (response.status() >= 400) {
          fail(`${response.url()} answered HTTP ${response.status()}`);
        }
      });
      page.on('console', (message) => {
        const text = message.text();
        if (message.type() === 'error') {
          fail(text); // a module that did not load says so only here
        }
        const [kind] = text.split(' ', 1);
        const rest = text.slice(kind.length + 1);
        if (kind === 'line') {
          say(rest);
        } else if (kind === 'done') {
          resolveRun(JSON.parse(rest));
        } else if (kind === 'fail') {
          fail(rest);
        }
      });
    });
    const query = new URLSearchParams({ rounds, flat: chromiumGoals.flat,
                                        smooth: chromiumGoals.smooth });
    await page.goto(`${url}bench/bench_page.html?${query}`);
    return await finished;
  } finally {
    await browser.close();
    server.close();
  }
}

// What a browser downloads for createIcosphere is index.js alone, the module inside it; the
// adapter and the texture's module are told beside it.
function sizes(packageDir) {
  const kb = (n) => `${(n / 1000).toFixed(1)} KB`;
  const gzipped = (bytes) => gzipSync(bytes, { level: 9 }).length;
  const files = ['index.js', 'three.js', 'texture.js', 'icosphere.wasm']
    .map((name) => [name, readFileSync(join(packageDir, name))]);
  say('sizes: ' + files.map(([name, bytes]) => `${name} ${kb(bytes.length)} ` +
                                               `(gzip ${kb(gzipped(bytes))})`).join(', '));
  say('');
  const index = files[0][1];
  return `index.js, the module inside: ${kb(index.length)} raw (target <= 60 KB): ` +
         `${verdict(index.length <= 60000)}; ${kb(gzipped(index))} gzip (target <= 22 KB): ` +
         `${verdict(gzipped(index) <= 22000)}`;
}

async function main(args) {
  const [packageDir, packagesDir, nativeWarm] = args.slice(0, 3).map((path) => resolve(path));
  const rounds = Number(args[3] ?? '5');
  const scratch = scratchProject(packageDir, packagesDir);
  try {
    const modules = join(scratch, 'node_modules');
    const libs = await libraries(modules);
    const bench = nodeBench(rounds);
    say(`icosphere-wasm benchmark: ${rounds} alternating rounds per row, medians [ranges]; ` +
        `${availableParallelism()} CPUs, ${cpus()[0].model}, load average ` +
        loadavg().map((load) => load.toFixed(2)).join(' '));
    say('');
    say(`In node ${process.version}, ` +
        (process.env.GLIBC_TUNABLES ? `GLIBC_TUNABLES=${process.env.GLIBC_TUNABLES}`
                                    : "glibc's default allocator, as users run it"));
    say('');
    const targets = await speedRows(bench, libs, nodeGoals, 'node');
    await fourByFourTable(bench, libs.ours, packagesDir);
    keptHeapRows(modules, rounds);
    targets.push(nativeTable(bench, libs.ours, nativeWarm));
    targets.push(...await chromiumRows(scratch, packagesDir, rounds));
    targets.push(sizes(packageDir));
    say('targets');
    for (const target of targets) {
      say(`  ${target}`);
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The kept-heap process: the three.js rows at level 200 only, no targets.
async function keptHeapMain([modules, rounds]) {
  await threeTables(nodeBench(Number(rounds)), await libraries(modules), [200], null, 'node');
}

const args = process.argv.slice(2);
await (args[0] === '--kept-heap' ? keptHeapMain(args.slice(1)) : main(args));
