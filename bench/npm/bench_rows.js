// The npm benchmark's rows that run alike in node and in Chromium (npm_bench.mjs runs this module
// in both): ours against three.js and icomesh, and the three.js adapter against the raw build.
// Each row runs its contenders in alternating rounds (a round runs each once, in turn, for at
// least 20 ms of repeated builds) and gives medians with their ranges. Our time is split into the
// build alone and the hand-over: the module builds the positions, normals, texture coordinates
// and indices (what three.js also gives, plus our index) into its own memory, then copies them
// out, one slice each.

const handedOver = ['positions', 'normals', 'texCoords', 'indices'];
export const allArrays = [...handedOver, 'interleaved'];
let sink = null; // keeps every result reachable until the next, so no build is optimised away

// The timing of one place: `collect` runs a full collection (gc where exposed), `pageFaults`
// counts this process's minor page faults (node only, else null), `pause` lets the page send its
// lines between rows, `say` prints a line.
export function makeBench({ rounds, collect = () => {}, pageFaults = null, pause = async () => {},
                            say }) {
  // Milliseconds and minor page faults per build over `count` builds, after a collection. Fresh
  // memory (faulted in page by page) is most of a large hand-over's cost.
  function run(build, count) {
    collect();
    const faults = pageFaults ? pageFaults() : 0;
    const start = performance.now();
    for (let i = 0; i < count; ++i) {
      sink = build();
    }
    const elapsed = performance.now() - start;
    sink = null;
    return { ms: elapsed / count, faults: pageFaults ? (pageFaults() - faults) / count : 0 };
  }

  // Repetitions for one run of at least 20 ms.
  function repetitions(build) {
    for (let count = 1; ; count *= 2) {
      if (run(build, count).ms * count >= 20) {
        return count;
      }
    }
  }

  // Alternating rounds over the contenders; the order turns each round. `alike` gives every
  // contender the same builds a run (the most any needs): how much fresh memory a build faults in
  // follows the run's allocations, so two sides that allocate alike are only compared so.
  async function measure(contenders, { alike = false } = {}) {
    await pause();
    const names = Object.keys(contenders);
    const found = names.map((name) => repetitions(contenders[name]));
    const counts = alike ? found.map(() => Math.max(...found)) : found;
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

  // The hand-over: total less build, medians (at least 0 where the two are within noise), and
  // the page faults it takes where they are counted.
  function handoverMs(result) {
    const t = Math.max(0, result.whole.median - result.build.median);
    const faults = Math.max(0, result.whole.faults - result.build.faults);
    return `${number(t)}` + (pageFaults ? ` (${Math.round(faults)})` : '');
  }

  // A median's page faults a build, where they are counted.
  const faultsOf = (result) => (pageFaults ? ` (${Math.round(result.faults)})` : '');

  return { rounds, say, run, repetitions, measure, handoverMs, faultsOf,
           msTitle: pageFaults ? 'ms (faults)' : 'ms',
           handoverTitle: pageFaults ? 'hand-over ms (faults)' : 'hand-over ms' };
}

export function median(times, faults = [0]) {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[sorted.length >> 1], least: sorted[0], most: sorted[sorted.length - 1],
           faults: [...faults].sort((a, b) => a - b)[faults.length >> 1] };
}

export const number = (t) => t.toFixed(t < 1 ? 3 : 1);
export const ms = (t) => `${number(t.median)} [${number(t.least)}-${number(t.most)}]`;
export const pad = (text, width) => String(text).padEnd(width);
export const verdict = (met) => (met ? 'met' : 'MISSED');
export const factor = (theirs, ours) => (theirs.median / ours.median).toFixed(1);

// The build alone: `arrays` built in the module's memory, none copied out.
const buildAlone = { caller: 'build alone', accepted: ['level', 'smooth', 'arrays'], handOver: false };
export function oursBuild(ours, level, smooth, arrays = handedOver) {
  return () => ours.createIcosphereAs(buildAlone, { level, smooth, arrays });
}
export function oursWhole(ours, level, smooth) {
  return () => ours.createIcosphere({ level, smooth, arrays: handedOver });
}

// Ours with the hand-over against three.js's IcosahedronGeometry(1, n - 1), the same 20·n²
// triangles: flat as it comes, smooth through mergeVertices. `goals` (x three.js at level 200,
// { flat, smooth }) give the target lines returned, each starting with `where`.
export async function threeTables(bench, { ours, THREE, mergeVertices }, levels, goals, where) {
  const { say } = bench;
  const targets = [];
  for (const smooth of [false, true]) {
    say(`three.js 0.${THREE.REVISION} IcosahedronGeometry(1, n - 1)` +
        (smooth ? ' + mergeVertices (smooth)' : ' (flat)'));
    say(`${pad('row', 24)}${pad('ours: build ms', 24)}${pad(bench.handoverTitle, 24)}` +
        `${pad('ours: total ms', 24)}${pad('three.js ms', 28)}${pad('x total', 9)}x build`);
    for (const level of levels) {
      const three = smooth ? () => mergeVertices(new THREE.IcosahedronGeometry(1, level - 1))
                           : () => new THREE.IcosahedronGeometry(1, level - 1);
      const result = await bench.measure({
        build: oursBuild(ours, level, smooth), whole: oursWhole(ours, level, smooth), three });
      say(`${pad(`level ${level} ${smooth ? 'smooth' : 'flat'}`, 24)}${pad(ms(result.build), 24)}` +
          `${pad(bench.handoverMs(result), 24)}${pad(ms(result.whole), 24)}` +
          `${pad(ms(result.three), 28)}${pad(factor(result.three, result.whole), 9)}` +
          `${factor(result.three, result.build)}`);
      if (level === 200 && goals) {
        const ratio = result.three.median / result.whole.median;
        const goal = smooth ? goals.smooth : goals.flat;
        targets.push(`${where}: three.js ${smooth ? 'smooth' : 'flat'} at level 200, with the ` +
                     `hand-over: ${ratio.toFixed(1)}x (target >= ${goal}x): ` +
                     verdict(ratio >= goal));
      }
    }
    say('');
  }
  return targets;
}

// icomesh(order, uvMap) subdivides by 2^order: ours smooth at level 2^order. It gives positions
// (the normals on a unit sphere), triangles, and with uvMap texture coordinates.
export async function icomeshTable(bench, { ours, icomesh }, orders) {
  const { say } = bench;
  say('icomesh 1.1.0 icomesh(k) and icomesh(k, true) (with uvs), against ours smooth at level 2^k');
  say(`${pad('row', 24)}${pad('ours: build ms', 24)}${pad(bench.handoverTitle, 24)}` +
      `${pad('ours: total ms', 24)}${pad('icomesh ms', 28)}${pad('x total', 9)}` +
      `${pad('icomesh uv ms', 28)}x total`);
  for (const k of orders) {
    const level = 2 ** k;
    const result = await bench.measure({
      build: oursBuild(ours, level, true),
      whole: oursWhole(ours, level, true),
      icomesh: () => icomesh(k),
      uv: () => icomesh(k, true),
    });
    say(`${pad(`level ${level} (k = ${k})`, 24)}${pad(ms(result.build), 24)}` +
        `${pad(bench.handoverMs(result), 24)}${pad(ms(result.whole), 24)}` +
        `${pad(ms(result.icomesh), 28)}${pad(factor(result.icomesh, result.whole), 9)}` +
        `${pad(ms(result.uv), 28)}${factor(result.uv, result.whole)}`);
  }
  say('');
  return [];
}

// The equirectangular mapping (longitude and latitude uvs) at level 2^k against icomesh's uvMap
// at order k and three.js's SphereGeometry(1, 2h, h), h picked for the nearest triangle count
// (2 · 2h · (h - 1) triangles against our 20 · 4^k). Target: >= 3x both, with the hand-over.
export async function equirectTable(bench, { ours, icomesh, THREE }, orders, where) {
  const { say } = bench;
  say(`equirect uvs: ours mapping 'equirect' at level 2^k against icomesh 1.1.0 icomesh(k, true) ` +
      `and three.js 0.${THREE.REVISION} SphereGeometry(1, 2h, h)`);
  say(`${pad('row', 24)}${pad('ours: build ms', 24)}${pad(bench.handoverTitle, 24)}` +
      `${pad('ours: total ms', 24)}${pad('icomesh uv ms', 28)}${pad('x total', 9)}` +
      `${pad('SphereGeometry ms (h)', 32)}x total`);
  const worst = { icomesh: Infinity, sphere: Infinity };
  for (const k of orders) {
    const level = 2 ** k;
    const triangles = 20 * level * level;
    const h = Math.round((1 + Math.sqrt(1 + triangles)) / 2);
    const options = { level, mapping: 'equirect' };
    const result = await bench.measure({
      build: () => ours.createIcosphere({ ...options, arrays: [] }),
      whole: () => ours.createIcosphere({ ...options, arrays: handedOver }),
      icomesh: () => icomesh(k, true),
      sphere: () => new THREE.SphereGeometry(1, 2 * h, h),
    });
    for (const name of ['icomesh', 'sphere']) {
      worst[name] = Math.min(worst[name], result[name].median / result.whole.median);
    }
    say(`${pad(`level ${level} (k = ${k})`, 24)}${pad(ms(result.build), 24)}` +
        `${pad(bench.handoverMs(result), 24)}${pad(ms(result.whole), 24)}` +
        `${pad(ms(result.icomesh), 28)}${pad(factor(result.icomesh, result.whole), 9)}` +
        `${pad(`${ms(result.sphere)} (${h}, ${4 * h * (h - 1)} tri)`, 32)}` +
        `${factor(result.sphere, result.whole)}`);
  }
  say('');
  const range = `orders ${orders[0]}-${orders[orders.length - 1]}`;
  return [['icomesh', 'icomesh uvMap'], ['sphere', 'SphereGeometry']].map(([name, title]) =>
    `${where}: equirect uvs against ${title}, with the hand-over, ${range}, worst: ` +
    `${worst[name].toFixed(1)}x (target >= 3x): ${verdict(worst[name] >= 3)}`);
}

// The three.js adapter's geometry against the raw build with its hand-over: what the adapter
// adds (the y-up turn, the flipped t, the BufferGeometry). Target at level 200: <= 1.1x.
export async function adapterTable(bench, { ours, createIcosphereGeometry }, levels, where) {
  const { say } = bench;
  say('three.js adapter createIcosphereGeometry({ level, smooth }) against the raw build ' +
      'with its hand-over');
  say(`${pad('row', 24)}${pad(`raw: total ${bench.msTitle}`, 28)}` +
      `${pad(`adapter ${bench.msTitle}`, 28)}adapter / raw`);
  let worst = 0;
  for (const smooth of [false, true]) {
    for (const level of levels) {
      // Both hand over the same four arrays: alike, the two runs fault in the same memory.
      const result = await bench.measure({
        raw: oursWhole(ours, level, smooth),
        adapter: () => createIcosphereGeometry({ level, smooth }),
      }, { alike: true });
      const ratio = result.adapter.median / result.raw.median;
      if (level === 200) {
        worst = Math.max(worst, ratio);
      }
      const cell = (side) => pad(ms(side) + bench.faultsOf(side), 28);
      say(`${pad(`level ${level} ${smooth ? 'smooth' : 'flat'}`, 24)}${cell(result.raw)}` +
          `${cell(result.adapter)}${ratio.toFixed(2)}`);
    }
  }
  say('');
  return [`${where}: three.js adapter against the raw build at level 200, worst: ` +
          `${worst.toFixed(2)}x (target <= 1.1x): ${verdict(worst <= 1.1)}`];
}

// Every row above, as node and the page both run them; returns the target lines.
export async function speedRows(bench, libs, goals, where) {
  return [
    ...await threeTables(bench, libs, [10, 50, 100, 200], goals, where),
    ...await icomeshTable(bench, libs, [1, 2, 3, 4, 5, 6, 7, 8]),
    ...await equirectTable(bench, libs, [3, 4, 5, 6, 7, 8], where),
    ...await adapterTable(bench, libs, [50, 200], where),
  ];
}
