// Runs the npm benchmark's rows in the page: each line goes out as a console message, the last
// one "done TARGETS" (JSON) or "fail MESSAGE". The query gives rounds and the goals.
import * as THREE from 'three';
import { mergeVertices } from '/node_modules/three/examples/jsm/utils/BufferGeometryUtils.js';
import icomesh from '/node_modules/icomesh/index.js';
import * as ours from '/node_modules/icosphere-wasm/index.js';
import { createIcosphereGeometry } from '/node_modules/icosphere-wasm/three.js';

import { makeBench, speedRows } from './bench_rows.js';

// Lets the console messages out between rows: a row holds the page's thread for seconds.
const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

async function main() {
  const query = new URLSearchParams(location.search);
  if (!window.gc) {
    throw new Error('no gc in the page: start chromium with --js-flags=--expose-gc');
  }
  await ours.init();
  const bench = makeBench({
    rounds: Number(query.get('rounds')), collect: () => window.gc(), pause,
    say: (line) => console.log(`line ${line}`),
  });
  const goals = { flat: Number(query.get('flat')), smooth: Number(query.get('smooth')) };
  const targets = await speedRows(bench, { ours, THREE, mergeVertices, icomesh,
                                           createIcosphereGeometry }, goals, 'chromium');
  console.log(`done ${JSON.stringify(targets)}`);
}

main().catch((error) => console.log(`fail ${error.message}`));
