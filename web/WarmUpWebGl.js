// Served as warm-up.js, before page.js, which starts with warmUpWebGl(startPage); startPage is
// given the worker's end, when there is a worker to end.
// The page's first WebGL context is by far its slowest: it starts the browser's GPU side
// (SwiftShader: 600-800 ms), which on the main thread is one task that blocks the page. A worker
// makes a throwaway context first, off the main thread; the page's WebGL 2 check and the
// program's own context then take about 15 ms. Without workers or OffscreenCanvas, `then` runs
// at once and the check pays the cost itself.
'use strict';

// Three times the slowest warm-up seen (about 800 ms on two loaded cores), and short enough
// that the program's preloaded files are taken within the few seconds browsers expect.
var warmUpTimeoutMs = 2500;

function warmUpWebGl(then) {
  if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') {
    then();
    return;
  }
  var source = "try { new OffscreenCanvas(1, 1).getContext('webgl2'); } catch (e) {}" +
               'postMessage(0);';
  var worker;
  try {
    worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  } catch (error) {
    then();
    return;
  }
  var answered = false;
  function done() {
    if (!answered) { // once, even should an error follow the answer
      answered = true;
      // The page ends the worker once the program runs (`then`'s argument): ended before the
      // check, its context's teardown made the check and the program's window wait for it (check
      // 13.3 to 11.2 ms, window 16.7 to 10.5, medians of 8 Lighthouse runs), and ended after it,
      // the page's thread waited 9-35 ms in a task of its own for the worker to end.
      then(function () { worker.terminate(); });
    }
  }
  worker.onmessage = done;
  worker.onerror = done;
  // A worker that never answers (starved, or a GPU side that hangs) must not keep the page
  // waiting: past this the check goes ahead and pays for its context itself.
  setTimeout(done, warmUpTimeoutMs);
}
