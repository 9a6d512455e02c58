// Lighthouse on the built page (make bench-web): the mobile and desktop presets, each run a few
// times in Debian's chromium with the flags the browser tests use; each score's lowest run is
// printed beside its target (every run must meet it: a score that holds only on a median swings
// with the machine's load), with its median.
//   node lighthouse.mjs SITE_DIRECTORY NODE_PACKAGES_DIRECTORY [RUNS]
// NODE_PACKAGES_DIRECTORY holds node_modules with lighthouse, installed from this folder's lock
// file. Exits 1 when a run misses a target, 2 when Lighthouse could not run.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { chromiumFlags } from '../../testing/browser/chromium_flags.mjs';
import { startServer } from '../../web/serve.mjs';

const targets = {
  mobile: { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 },
  desktop: { performance: 100, accessibility: 100, 'best-practices': 100, seo: 100 },
};
// The timings behind the performance score, in milliseconds (shift is unitless).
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

async function main() {
  const [site, packages, runsText = '3'] = process.argv.slice(2);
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

  let missed = false;
  const { version } = JSON.parse(
    readFileSync(join(packages, 'node_modules', 'lighthouse', 'package.json'), 'utf8'));
  console.log(`Lighthouse ${version} on ${url}index.html, lowest of ${runs} runs (median)`);
  for (const preset of ['mobile', 'desktop']) {
    const scores = {};
    const timings = {};
    for (let run = 0; run < runs; ++run) {
      const chrome = await launch({ chromePath: '/usr/bin/chromium', chromeFlags, envVars });
      try {
        const result = await lighthouse(`${url}index.html`,
                                         { port: chrome.port, logLevel: 'error', output: 'json' },
                                         preset === 'desktop' ? desktopConfig : undefined);
        const { categories, audits, runtimeError } = result.lhr;
        if (runtimeError) {
          throw new Error(`${runtimeError.code}: ${runtimeError.message}`);
        }
        for (const [id, category] of Object.entries(categories)) {
          (scores[id] ||= []).push(Math.round(category.score * 100));
        }
        for (const [id] of metrics) {
          (timings[id] ||= []).push(audits[id].numericValue);
        }
        for (const id of Object.keys(categories)) {
          for (const ref of categories[id].auditRefs) {
            const audit = audits[ref.id];
            if (run === 0 && ref.weight > 0 && audit.score !== null && audit.score < 1 &&
                id !== 'performance') {
              console.log(`  ${preset} ${id}: ${audit.id} (${audit.title})`);
            }
          }
        }
      } finally {
        await chrome.kill();
      }
    }
    for (const [id, target] of Object.entries(targets[preset])) {
      const score = Math.min(...scores[id]);
      const met = score >= target;
      missed ||= !met;
      console.log(`${preset.padEnd(8)} ${id.padEnd(15)} ${String(score).padStart(4)}` +
                  ` (${String(median(scores[id])).padStart(3)})` +
                  `   target ${target === 100 ? '  100' : '>= ' + target}` +
                  `   ${met ? 'met' : 'missed'}   (runs: ${scores[id].join(', ')})`);
    }
    for (const [id, name] of metrics) {
      const value = median(timings[id]);
      const shown = id === 'cumulative-layout-shift' ? value.toFixed(3) : `${value.toFixed(0)} ms`;
      console.log(`${preset.padEnd(8)}   ${name.padEnd(26)} ${shown}`);
    }
  }
  console.log('chromium: headless, WebGL 2 on SwiftShader; Lighthouse throttling: its presets\'' +
              ' own (simulated)');
  server.close();
  rmSync(scratch, { recursive: true, force: true });
  process.exit(missed ? 1 : 0);
}

main().catch((error) => {
  console.error(`lighthouse: ${error.stack || error.message}`);
  process.exit(2);
});
