// Included at the top of index.js (--pre-js). The browser's first WebGL context is by far its
// slowest: it starts the GPU side (SwiftShader: 600-800 ms, on the main thread a task that
// blocks the page). A worker makes a throwaway context first, off the main thread, and the
// program's start waits for it; its own context then takes about 15 ms. Without workers or
// OffscreenCanvas the program starts at once and pays the cost itself.
(function warmUpWebGl() {
  if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') {
    return;
  }
  var source = "try { new OffscreenCanvas(1, 1).getContext('webgl2'); } catch (e) {}" +
               'postMessage(0);';
  var worker;
  try {
    worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
  } catch (error) {
    return;
  }
  var warm = false;
  var waiting = false;
  function done() {
    if (warm) {
      return; // an error after the answer
    }
    worker.terminate();
    warm = true;
    if (waiting) {
      removeRunDependency('webgl-warm-up');
    }
  }
  worker.onmessage = done;
  worker.onerror = done;
  Module.preRun = [].concat(Module.preRun || [], function () {
    if (!warm) {
      waiting = true;
      addRunDependency('webgl-warm-up');
    }
  });
})();
