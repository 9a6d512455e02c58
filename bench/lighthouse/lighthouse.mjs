// Lighthouse on the built page (make bench-web): the mobile and desktop presets, each run a few
// times in Debian's chromium with the flags the browser tests use, then the mobile preset again
// with busy loops on half the machine's cores. Every run is printed (its scores, its total
// blocking time, the machine's load average, and its longest blocking main-thread task at
// Lighthouse's slowdown with the script it is laid to) and every run must meet its targets: a score that
// holds only on a median swings with the machine's load.
//   node lighthouse.mjs SITE_DIRECTORY NODE_PACKAGES_DIRECTORY [RUNS]
// NODE_PACKAGES_DIRECTORY holds node_modules with lighthouse, installed from this folder's lock
// file. Exits 1 when a run misses a target, 2 when Lighthouse could not run.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { chromiumFlags } from '../../testing/browser/chromium_flags.mjs';
import { startServer } from '../../web/serve.mjs';

const categoryNames = ['performance', 'accessibility', 'best-practices', 'seo'];
const mobileTargets = { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 };
const desktopTargets = { performance: 100, accessibility: 100, 'best-practices': 100, seo: 100 };
// With the machine half busy only the performance score is held, to a lower mark: the others do
// not depend on time.
const busyTargets = { performance: 90 };
// The timings behind the performance score, in milliseconds (shift is unitless); total blocking
// time is also printed for every run.
const metrics = [
  ['first-contentful-paint', 'first contentful paint'],
  ['largest-contentful-paint', 'largest contentful paint'],
  ['total-blocking-time', 'total blocking time'],
  ['speed-index', 'speed index'],
  ['cumulative-layout-shift', 'layout shift'],
];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function load(packages, file) {
  return (await import(pathToFileURL(join(packages, 'node_modules', file)).href)).default;
}

// Busy loops on `count` cores, as another program at full speed would be; stopped by `stop`,
// and at the latest when this script exits.
function startBusyLoops(count) {
  const loops = [];
  for (let i = 0; i < count; ++i) {
    loops.push(spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
  }
  const stop = () => {
    for (const loop of loops) {
      loop.kill('SIGKILL');
    }
  };
  process.on('exit', stop);
  return { stop };
}

// The run's longest main-thread task that counts as blocking (between the first contentful paint
// and interactive, as Lighthouse's simulation times them), with the file of the script it is laid
// to ("-" for none: the browser's own work).
function longestTask(audits) {
  const from = audits['first-contentful-paint'].numericValue;
  const to = audits['interactive'].numericValue;
  const tasks = (audits['long-tasks'].details?.items || [])
    .filter((task) => task.startTime + task.duration > from && task.startTime < to);
  if (tasks.length === 0) {
    return 'none over 50 ms';
  }
  const longest = tasks.reduce((a, b) => (b.duration > a.duration ? b : a));
  const file = /^https?:/.test(longest.url) ? new URL(longest.url).pathname.slice(1) : '-';
  return `${longest.duration.toFixed(0).padStart(4)} ms ${file}`;
}

function loadAverage() {
  return loadavg()[0].toFixed(2);
}

async function main() {
  const [site, packages, runsText = '5'] = process.argv.slice(2);
  if (!site || !packages) {
    throw new Error('usage: lighthouse.mjs SITE_DIRECTORY NODE_PACKAGES_DIRECTORY [RUNS]');
  }
  const runs = Number(runsText);
  const lighthouse = await load(packages, 'lighthouse/core/index.js');
  const desktopConfig = await load(packages, 'lighthouse/core/config/desktop-config.js');
  const { launch } = await import(
    pathToFileURL(join(packages, 'node_modules', 'chrome-launcher/dist/index.js')).href);
  const { server, url } = await startServer(site, 0);
  const chromeFlags = ['--headless=new', ...chromiumFlags()];
  // Each chromium's socket folder goes into a scratch folder of this run, removed at its end:
  // chrome-launcher's kill leaves them behind in the machine's temporary folder otherwise.
  const scratch = mkdtempSync(join(tmpdir(), 'icosphere-lighthouse-'));
  const envVars = { ...process.env, TMPDIR: scratch };
  const busyCores = Math.max(1, Math.floor(cpus().length / 2));
  const phases = [
    { name: 'mobile', config: undefined, targets: mobileTargets, busy: 0 },
    { name: 'desktop', config: desktopConfig, targets: desktopTargets, busy: 0 },
    { name: 'mobile, busy', config: undefined, targets: busyTargets, busy: busyCores },
  ];

  let missed = false;
  const { version } = JSON.parse(
    readFileSync(join(packages, 'node_modules', 'lighthouse', 'package.json'), 'utf8'));
  console.log(`Lighthouse ${version} on ${url}index.html, ${runs} runs per preset; "busy": ` +
              `${busyCores} of the ${cpus().length} cores running busy loops`);
  console.log(`${''.padEnd(14)} run  perf  a11y   b-p   seo   blocking   load   longest blocking task`);
  for (const phase of phases) {
    const scores = {};
    const timings = {};
    const busyLoops = phase.busy > 0 ? startBusyLoops(phase.busy) : null;
    try {
      for (let run = 0; run < runs; ++run) {
        const chrome = await launch({ chromePath: '/usr/bin/chromium', chromeFlags, envVars });
        try {
          const result = await lighthouse(`${url}index.html`,
                                           { port: chrome.port, logLevel: 'error', output: 'json' },
                                           phase.config);
          const { categories, audits, runtimeError } = result.lhr;
          if (runtimeError) {
            throw new Error(`${runtimeError.code}: ${runtimeError.message}`);
          }
          for (const id of categoryNames) {
            (scores[id] ||= []).push(Math.round(categories[id].score * 100));
          }
          for (const [id] of metrics) {
            (timings[id] ||= []).push(audits[id].numericValue);
          }
          console.log(`${phase.name.padEnd(14)} ${String(run + 1).padStart(3)}` +
                      categoryNames.map((id) => String(scores[id][run]).padStart(6)).join('') +
                      `   ${audits['total-blocking-time'].numericValue.toFixed(0).padStart(5)} ms` +
                      `   ${loadAverage().padStart(5)}   ${longestTask(audits)}`);
          for (const id of categoryNames) {
            for (const ref of categories[id].auditRefs) {
              const audit = audits[ref.id];
              if (run === 0 && ref.weight > 0 && audit.score !== null && audit.score < 1 &&
                  id !== 'performance') {
                console.log(`  ${phase.name} ${id}: ${audit.id} (${audit.title})`);
              }
            }
          }
        } finally {
          await chrome.kill();
        }
      }
    } finally {
      if (busyLoops) {
        busyLoops.stop();
      }
    }
    for (const [id, target] of Object.entries(phase.targets)) {
      const score = Math.min(...scores[id]);
      const met = score >= target;
      missed ||= !met;
      console.log(`${phase.name.padEnd(14)} ${id.padEnd(15)} lowest ${String(score).padStart(3)}` +
                  `   target ${target === 100 ? '  100' : '>= ' + target}` +
                  `   ${met ? 'met' : 'missed'}   (runs: ${scores[id].join(', ')})`);
    }
    for (const [id, name] of metrics) {
      const value = median(timings[id]);
      const shown = id === 'cumulative-layout-shift' ? value.toFixed(3) : `${value.toFixed(0)} ms`;
      console.log(`${phase.name.padEnd(14)}   ${name.padEnd(26)} ${shown} (median)`);
    }
  }
  console.log('chromium: headless, WebGL 2 on SwiftShader; Lighthouse throttling: its presets\'' +
              ' own (simulated); load: the 1-minute load average after each run');
  server.close();
  rmSync(scratch, { recursive: true, force: true });
  process.exit(missed ? 1 : 0);
}

main().catch((error) => {
  console.error(`lighthouse: ${error.stack || error.message}`);
  process.exit(2);
});
