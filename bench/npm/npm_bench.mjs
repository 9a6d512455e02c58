// The npm package against three.js, npm's icosphere and primitive-geometry, and against the
// native library, in one node process (make bench-npm):
//   node --expose-gc npm_bench.mjs PACKAGE_DIR BENCH_PACKAGES_DIR NATIVE_WARM [ROUNDS]
// Each row runs its contenders in alternating rounds (a round runs each once, in turn, for at
// least 20 ms of repeated builds) and gives medians with their ranges. Our time is split into the
// build alone and the hand-over: copying out the positions, normals, texture coordinates and
// indices, what three.js also gives (plus our index).
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const [packageDir, packagesDir, nativeWarm] = process.argv.slice(2, 5).map((path) => resolve(path));
const roundsText = process.argv[5] ?? '5';
const rounds = Number(roundsText);
const modules = join(packagesDir, 'node_modules');
const load = (path) => import(pathToFileURL(join(modules, path)));
const THREE = await load('three/build/three.module.js');
const { mergeVertices } = await load('three/examples/jsm/utils/BufferGeometryUtils.js');
const { icosphere: primitiveIcosphere } = await load('primitive-geometry/index.js');
const npmIcosphere = createRequire(join(packagesDir, 'package.json'))('icosphere');
const ours = await import(pathToFileURL(join(packageDir, 'index.js')));
await ours.init();

const collect = globalThis.gc ?? (() => {});
const handedOver = ['positions', 'normals', 'texCoords', 'indices'];
let sink = null; // keeps every result reachable until the next, so no build is optimised away

function oursBuild(level, smooth) {
  return () => ours.createIcosphere({ level, smooth, arrays: [] });
}
function oursWhole(level, smooth) {
  return () => ours.createIcosphere({ level, smooth, arrays: handedOver });
}

// Repetitions for one run of at least 20 ms.
function repetitions(build) {
  for (let count = 1; ; count *= 2) {
    if (run(build, count).ms * count >= 20) {
      return count;
    }
  }
}
// Milliseconds and minor page faults per build over `count` builds, after a collection. Fresh
// memory (faulted in page by page) is most of a large hand-over's cost.
function run(build, count) {
  collect();
  const faults = process.resourceUsage().minorPageFault;
  const start = performance.now();
  for (let i = 0; i < count; ++i) {
    sink = build();
  }
  const elapsed = performance.now() - start;
  sink = null;
  return { ms: elapsed / count, faults: (process.resourceUsage().minorPageFault - faults) / count };
}

function median(times, faults = [0]) {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[sorted.length >> 1], least: sorted[0], most: sorted[sorted.length - 1],
           faults: [...faults].sort((a, b) => a - b)[faults.length >> 1] };
}

// Alternating rounds over the contenders; the order turns each round.
function measure(contenders) {
  const names = Object.keys(contenders);
  const counts = names.map((name) => repetitions(contenders[name]));
  const times = names.map(() => []);
  const faults = names.map(() => []);
  for (let round = 0; round < rounds; ++round) {
    for (let k = 0; k < names.length; ++k) {
      const i = (k + round) % names.length;
      const result = run(contenders[names[i]], counts[i]);
      times[i].push(result.ms);
      faults[i].push(result.faults);
    }
  }
  return Object.fromEntries(names.map((name, i) => [name, median(times[i], faults[i])]));
}

// One round of the native library's warm builds, in a process of its own (npm_native_warm).
function nativeWarmMs(level, smooth) {
  const child = spawnSync(nativeWarm, [String(level), smooth ? 'smooth' : 'flat'],
                          { encoding: 'utf8' });
  if (child.status !== 0) {
    throw new Error(`${nativeWarm}: ${child.stderr}`);
  }
  return Number(child.stdout.trim());
}

// Our build alone and the native one, in alternating rounds.
function measureAgainstNative(level, smooth) {
  const build = oursBuild(level, smooth);
  const count = repetitions(build);
  const wasm = [], native = [];
  for (let round = 0; round < rounds; ++round) {
    wasm.push(run(build, count).ms);
    native.push(nativeWarmMs(level, smooth));
  }
  return { wasm: median(wasm), native: median(native) };
}

const ms = (t) => `${t.median.toFixed(t.median < 1 ? 3 : 1)} [${t.least.toFixed(t.least < 1 ? 3 : 1)}-` +
                  `${t.most.toFixed(t.most < 1 ? 3 : 1)}]`;
const pad = (text, width) => String(text).padEnd(width);
const verdict = (met) => (met ? 'met' : 'MISSED');
const say = (line) => console.log(line);
const header = (theirName) =>
  say(`${pad('row', 24)}${pad('ours: build ms', 24)}${pad('hand-over ms (faults)', 24)}` +
      `${pad('ours: total ms', 24)}${pad(theirName + ' ms', 28)}${pad('x total', 9)}x build`);
// The hand-over: total less build, medians (at least 0 where the two are within noise), and the
// page faults it takes.
const handoverMs = (result) => {
  const t = Math.max(0, result.whole.median - result.build.median);
  const faults = Math.max(0, result.whole.faults - result.build.faults);
  return `${t.toFixed(t < 1 ? 3 : 1)} (${Math.round(faults)})`;
};
function row(name, result, theirs) {
  say(`${pad(name, 24)}${pad(ms(result.build), 24)}${pad(handoverMs(result), 24)}` +
      `${pad(ms(result.whole), 24)}${pad(ms(result[theirs]), 28)}` +
      `${pad((result[theirs].median / result.whole.median).toFixed(1), 9)}` +
      `${(result[theirs].median / result.build.median).toFixed(1)}`);
}

const targets = [];
console.log(`icosphere-wasm benchmark: ${rounds} alternating rounds per row, medians [ranges]; ` +
            `GLIBC_TUNABLES=${process.env.GLIBC_TUNABLES ?? '(none: fresh pages where glibc gives them)'}`);
console.log('');
for (const smooth of [false, true]) {
  say(`three.js 0.187 IcosahedronGeometry(1, n - 1)${smooth ? ' + mergeVertices (smooth)' : ' (flat)'}`);
  header('three.js');
  for (const level of [10, 50, 100, 200]) {
    const three = smooth ? () => mergeVertices(new THREE.IcosahedronGeometry(1, level - 1))
                         : () => new THREE.IcosahedronGeometry(1, level - 1);
    const result = measure({ build: oursBuild(level, smooth), whole: oursWhole(level, smooth), three });
    row(`level ${level} ${smooth ? 'smooth' : 'flat'}`, result, 'three');
    if (level === 200) {
      const ratio = result.three.median / result.whole.median;
      const goal = smooth ? 120 : 12;
      targets.push(`three.js ${smooth ? 'smooth' : 'flat'} at level 200, with the hand-over: ` +
                   `${ratio.toFixed(1)}x (target >= ${goal}x): ${verdict(ratio >= goal)}`);
    }
  }
  say('');
}

// npm's icosphere and primitive-geometry subdivide by 4^k: our levels 2^k, smooth.
say('npm icosphere 1.0.0 icosphere(k) and primitive-geometry 2.11 icosphere({ subdivisions: k }), ' +
    'against ours smooth at level 2^k');
say(`${pad('row', 24)}${pad('ours: build ms', 24)}${pad('hand-over ms (faults)', 24)}${pad('ours: total ms', 24)}` +
    `${pad('icosphere ms', 28)}${pad('x total', 9)}${pad('primitive-geometry ms', 28)}x total`);
for (let k = 1; k <= 7; ++k) {
  const level = 2 ** k;
  const result = measure({
    build: oursBuild(level, true),
    whole: oursWhole(level, true),
    icosphere: () => npmIcosphere(k),
    primitive: () => primitiveIcosphere({ radius: 1, subdivisions: k }),
  });
  say(`${pad(`level ${level} (k = ${k})`, 24)}${pad(ms(result.build), 24)}` +
      `${pad(handoverMs(result), 24)}${pad(ms(result.whole), 24)}` +
      `${pad(ms(result.icosphere), 28)}${pad((result.icosphere.median / result.whole.median).toFixed(1), 9)}` +
      `${pad(ms(result.primitive), 28)}${(result.primitive.median / result.whole.median).toFixed(1)}`);
}
say('');

say('WebAssembly build alone against the native library, warm (setSubdivision on one model), ' +
    'alternating rounds');
say(`${pad('row', 24)}${pad('wasm build ms', 24)}${pad('native warm ms', 24)}wasm / native`);
let worst = 0;
for (const smooth of [false, true]) {
  for (const level of [10, 50, 100, 200]) {
    const result = measureAgainstNative(level, smooth);
    const ratio = result.wasm.median / result.native.median;
    worst = Math.max(worst, ratio);
    say(`${pad(`level ${level} ${smooth ? 'smooth' : 'flat'}`, 24)}${pad(ms(result.wasm), 24)}` +
        `${pad(ms(result.native), 24)}${ratio.toFixed(2)}`);
  }
}
targets.push(`build alone against native warm, worst row: ${worst.toFixed(2)}x (target <= 1.5x): ` +
             `${verdict(worst <= 1.5)}`);
say('');

const bytes = (file) => readFileSync(join(packageDir, file));
const kb = (n) => `${(n / 1000).toFixed(1)} KB`;
const wasm = bytes('icosphere.wasm'), js = bytes('index.js'), adapter = bytes('three.js');
const gzipped = (file) => gzipSync(file, { level: 9 }).length;
const raw = wasm.length + js.length;
const gzip = gzipped(wasm) + gzipped(js);
say(`sizes: icosphere.wasm ${kb(wasm.length)} (gzip ${kb(gzipped(wasm))}), ` +
    `index.js ${kb(js.length)} (gzip ${kb(gzipped(js))}), ` +
    `three.js adapter ${kb(adapter.length)} (gzip ${kb(gzipped(adapter))})`);
targets.push(`.wasm + JS: ${kb(raw)} raw (target <= 50 KB): ${verdict(raw <= 50000)}; ` +
             `${kb(gzip)} gzip (target <= 20 KB): ${verdict(gzip <= 20000)}`);
say('');
say('targets');
for (const target of targets) {
  say(`  ${target}`);
}
