// The page around the program (index.html from web/shell.html): it checks for WebGL 2 before
// starting the program, fits the canvas to the screen, turns touches into the mouse input the
// program already handles, gives SPACE and D buttons, and keeps the program's keys to the
// program. The program itself is the desktop one; it learns of all this only as GLFW input.
'use strict';

var canvas = document.getElementById('canvas');
// The drawing buffer and size the program's 500 x 500 window gives the canvas (PageGlfw.js), from
// the first paint: its window then changes nothing on the page. The style sheet keeps its height
// in proportion to its width (the fitted room, until the fit), and makes it and the net layers
// of their own from the first paint: becoming one when its context came had the page drawn
// again (64 ms with SwiftShader) while the program waited.
canvas.width = Math.round(500 * window.devicePixelRatio);
canvas.height = canvas.width;
canvas.style.width = '500px';
canvas.style.height = '500px';
var statusLine = document.getElementById('status');
var consoleBox = document.getElementById('console');

// GLFW's key codes for the keys the program acts on, and the DOM's for the same keys.
var glfwKeySpace = 32;
var glfwKeyD = 68;
var programKeyCodes = [32, 68, 27]; // SPACE, D, ESC

// running: the program draws frames and takes input; ended: ESC has stopped it.
var programState = 'loading';

function setStatus(text) {
  statusLine.textContent = text;
}

function show(line) {
  consoleBox.textContent += line + '\n';
}

// ---- Start-up and the program's console ----

// The check makes the program's own context: on its canvas, with the attributes emscripten's
// GLFW asks for under the program's window hints (no multisampling; alpha, depth and stencil).
// A canvas keeps its first context, so the program's window takes this one. A context made for
// the check alone, and dropped, kept the browser's GPU side busy as the program made its own,
// which waited 46-76 ms for it.
var programContextAttributes = { antialias: false, alpha: true, depth: true, stencil: true };

function browserHasWebGl2() {
  try {
    return !!canvas.getContext('webgl2', programContextAttributes);
  } catch (error) {
    return false;
  }
}

// ---- Tasks ----

// Runs `then` in a task of its own, next after the tasks already waiting: a step of the start-up
// that waits its turn keeps each task on the page's thread short (Lighthouse counts every
// task over 50 ms, at its 4x slowdown, as blocking). A message, as setTimeout's chained tasks
// come at least 4 ms apart.
var taskChannel = new MessageChannel();
var waitingTasks = [];
taskChannel.port1.onmessage = function () {
  waitingTasks.shift()();
};

function inTaskOfItsOwn(then) {
  waitingTasks.push(then);
  taskChannel.port2.postMessage(0);
}

// In place of the canvas, one sentence: the page cannot work here, and what to try.
function showNoWebGl2() {
  programState = 'unavailable';
  canvas.hidden = true;
  document.getElementById('net-figure').hidden = true;
  document.getElementById('no-webgl2').hidden = false;
  document.getElementById('actions').hidden = true;
  document.getElementById('sizes').hidden = true;
  setStatus('Not started: this browser offers no WebGL 2.');
}

// ---- What the program shows ----

var drawModeNames = ['filled', 'wireframe', 'points'];
var shownSphere = '';

// The status line and the controls follow the program's sphere and drawing mode, whichever
// control or key changed them.
function followSphere() {
  if (programState !== 'running') {
    return;
  }
  var level = Module._pageLevel();
  var smooth = Module._pageSmooth() !== 0;
  var text = 'Level ' + level + ': ' + Module._pageTriangleCount() + ' triangles, ' +
             Module._pageVertexCount() + ' vertices; drawn ' +
             drawModeNames[Module._pageDrawMode()] + ', ' +
             (smooth ? 'smooth' : 'flat') + ' shading.';
  if (text === shownSphere) {
    return;
  }
  shownSphere = text;
  setStatus(text);
  // A number being typed is left alone.
  ['level', 'level-number'].forEach(function (id) {
    var input = document.getElementById(id);
    var typing = input.type === 'number' && document.activeElement === input;
    if (Number(input.value) !== level && !typing) {
      input.value = String(level);
    }
  });
  document.getElementById('shading').setAttribute('aria-pressed', String(smooth));
}

// ---- The net ----

// The texture as the worker painted it, shown beside the canvas with the face under the
// canvas's centre outlined. Its room is kept from the first paint (nothing moves when it
// comes); without the worker's picture it goes.
var netCanvas = document.getElementById('net');
// Drawn by the CPU: on the GPU, the net's first picture kept the browser's GPU side busy for
// 100-150 ms (SwiftShader), and the program's start-up waited behind it. Its context and its
// picture's place in the GPU side are made for the first paint, with a pixel of the net's
// background: made for the first picture, they waited 42-52 ms for that side.
var netContext = netCanvas.getContext('2d', { willReadFrequently: true });
netContext.fillStyle = '#808080';
netContext.fillRect(0, 0, 1, 1);
var netImage = null;
var markedFace = -1;

// The net's pixels (RGBA, rows top first) from a BMP file of ours: 24 bits, rows bottom-up, each
// a multiple of 4 bytes, the net's size; null for any other. Run in the painting worker.
function netPixels(bmp) {
  var view = new DataView(bmp.buffer, bmp.byteOffset, bmp.byteLength);
  var width = 1024;
  var height = 512;
  if (bmp.length < 54 || view.getInt32(18, true) !== width || view.getInt32(22, true) !== height ||
      view.getUint16(28, true) !== 24) {
    return null;
  }
  var start = view.getUint32(10, true);
  var stride = Math.ceil(width * 3 / 4) * 4;
  var rgba = new Uint8ClampedArray(width * height * 4);
  for (var y = 0; y < height; ++y) {
    var from = start + (height - 1 - y) * stride;
    for (var x = 0; x < width; ++x) {
      var to = (y * width + x) * 4;
      rgba[to] = bmp[from + x * 3 + 2];
      rgba[to + 1] = bmp[from + x * 3 + 1];
      rgba[to + 2] = bmp[from + x * 3];
      rgba[to + 3] = 255;
    }
  }
  return rgba;
}

function showNet(pixels) {
  if (pixels && pixels.length === netCanvas.width * netCanvas.height * 4) {
    netImage = new ImageData(pixels, netCanvas.width, netCanvas.height);
  } else {
    document.getElementById('net-figure').hidden = true;
  }
}

function followCentreFace() {
  var face = Module._pageCentreFace();
  if (!netImage || face === markedFace) {
    return;
  }
  markedFace = face;
  netCanvas.dataset.face = String(face);
  var context = netContext;
  context.putImageData(netImage, 0, 0);
  context.beginPath();
  for (var corner = 0; corner < 3; ++corner) {
    var x = Module._pageNetCorner(face, corner, 0);
    var y = Module._pageNetCorner(face, corner, 1);
    if (corner === 0) {
      context.moveTo(x, y);
    } else {
      context.lineTo(x, y);
    }
  }
  context.closePath();
  context.lineJoin = 'round';
  context.lineWidth = 14;
  context.strokeStyle = '#000000';
  context.stroke();
  context.lineWidth = 7;
  context.strokeStyle = '#ffffff';
  context.stroke();
}

function onProgramLine(line) {
  if (line === '[ERROR] Failed to create GLFW window') {
    showNoWebGl2(); // the check passed, yet no WebGL 2 context could be made
  } else if (line === 'Terminate program') {
    programState = 'ended';
    setProgramButtons(false);
    document.getElementById('start-again').hidden = false;
    setStatus('The program has ended (ESC): no more frames are drawn. ' +
              'Press "Start again" or reload the page to start it again.');
  }
}

var Module = {
  canvas: canvas,
  // Every console line goes to the browser's console and into the page's console section.
  print: function (line) {
    console.log(line);
    show(line);
    onProgramLine(line);
  },
  printErr: function (line) {
    console.warn(line);
    show(line);
  },
  // The program starts up in tasks of its own (web/StartUpInTasks.cpp), while the page looks
  // the same: each change to it has the browser's GPU side draw the page again (80-170 ms with
  // SwiftShader), and the program's next question to that side waits behind it. Before its
  // first frame the program counts as running: the canvas is fitted to the screen, and with
  // that frame its controls come on.
  preMainLoop: function () {
    if (programState !== 'running') {
      startRunning();
    }
    if (!buttonsOn) {
      buttonsOn = true;
      setProgramButtons(true);
      if (endWarmUp) {
        setTimeout(endWarmUp, warmUpEndDelayMs);
      }
    }
  },
  // The program's static constructors run in one task, its main in the next: together they took
  // 12 ms of a task.
  noInitialRun: true,
  onRuntimeInitialized: function () {
    inTaskOfItsOwn(function () { Module.callMain([]); });
  },
  // Once its steps are done the program fits the canvas in a task before its first frame's
  // (web/StartUpInTasks.cpp): in that frame's task it took 12 ms of 14 to 36.
  onStartUpDone: function () {
    startRunning();
  },
};
var buttonsOn = false;

function startRunning() {
  programState = 'running';
  fitCanvas();
}

// ---- The program's wasm and its texture ----

// The wasm is compiled at once, from the download its preload started, while the warm-up runs.
// Painting the texture was the longest part of the program's start-up task: a worker paints it
// with its own instance of the wasm, and the program takes the bytes (web/PaintedTexture.cpp),
// or paints it itself when no worker answers.
var pageScript = document.currentScript;
var wasmUrl = document.querySelector('link[rel="preload"][as="fetch"]').href;
var paintTimeoutMs = 2500;
var textureFrom = 'program'; // or 'worker', once its bytes are handed over
var netPainted = null; // the worker's picture of the net, RGBA

function compileProgram() {
  function fromBytes() {
    return fetch(wasmUrl, { credentials: 'same-origin' })
      .then(function (response) { return response.arrayBuffer(); })
      .then(function (bytes) { return WebAssembly.compile(bytes); });
  }
  if (typeof WebAssembly.compileStreaming !== 'function') {
    return fromBytes();
  }
  // A host that does not serve .wasm as application/wasm: compiled from the bytes.
  return WebAssembly.compileStreaming(fetch(wasmUrl, { credentials: 'same-origin' }))
    .catch(fromBytes);
}

// The worker: no constructor runs in its instance (the painter needs none) and its imports do
// nothing but the large copies the painter leaves to JavaScript; it answers with the file's
// bytes and the net's pixels, or null.
function paintInWorker() {
  onmessage = function (event) {
    var imports = {};
    var memory = null;
    WebAssembly.Module.imports(event.data.module).forEach(function (entry) {
      var module = imports[entry.module] = imports[entry.module] || {};
      if (entry.name === event.data.copy) {
        module[entry.name] = function (to, from, count) {
          new Uint8Array(memory.buffer).copyWithin(to, from, from + count);
        };
      } else if (entry.kind === 'function') {
        module[entry.name] = function () { return 0; };
      }
    });
    WebAssembly.instantiate(event.data.module, imports).then(function (instance) {
      var exports = instance.exports;
      memory = Object.keys(exports).map(function (name) { return exports[name]; })
        .filter(function (value) { return value instanceof WebAssembly.Memory; })[0];
      var at = exports[event.data.paint]();
      var bytes = new Uint8Array(memory.buffer, at, exports[event.data.size]()).slice();
      var pixels = netPixels(bytes);
      postMessage({ bmp: bytes, net: pixels },
                  pixels ? [bytes.buffer, pixels.buffer] : [bytes.buffer]);
    }).catch(function () { postMessage(null); });
  };
}
var painterSource = netPixels + '\n(' + paintInWorker + ')();';

// A BMP file: "BM" and more than its headers.
function isBmp(bytes) {
  return bytes instanceof Uint8Array && bytes.length > 54 && bytes[0] === 66 && bytes[1] === 77;
}

function paintTexture(compiled) {
  return new Promise(function (resolve) {
    var answered = false;
    var worker = null;
    function finish(bytes) {
      if (!answered) {
        answered = true;
        if (worker) {
          worker.terminate();
        }
        resolve(isBmp(bytes) ? bytes : null);
      }
    }
    if (typeof Worker === 'undefined') {
      finish(null);
      return;
    }
    compiled.then(function (module) {
      try {
        worker = new Worker(URL.createObjectURL(new Blob([painterSource],
                                                         { type: 'text/javascript' })));
      } catch (error) {
        finish(null);
        return;
      }
      worker.onmessage = function (event) {
        if (event.data) {
          netPainted = event.data.net;
        }
        finish(event.data && event.data.bmp);
      };
      worker.onerror = function () { finish(null); };
      worker.postMessage({ module: module, paint: pageScript.dataset.paintExport,
                           size: pageScript.dataset.sizeExport,
                           copy: pageScript.dataset.copyImport });
      setTimeout(function () { finish(null); }, paintTimeoutMs);
    }, function () { finish(null); });
  });
}

var compiledProgram = compileProgram();
var paintedTexture = paintTexture(compiledProgram);

// The program's script asks for its wasm here: the compiled one, once the texture is there.
// The script's own run, the instance, and the program's start (its static constructors and
// main) each take a task: in the script's task together they took 12-25 ms.
Module.instantiateWasm = function (imports, receiveInstance) {
  Promise.all([compiledProgram, paintedTexture]).then(function (ready) {
    showNet(ready[1] && netPainted);
    if (ready[1]) {
      Module.paintedTexture = ready[1];
      textureFrom = 'worker';
    }
    return new Promise(inTaskOfItsOwn).then(function () {
      return WebAssembly.instantiate(ready[0], imports);
    });
  }).then(function (instance) {
    inTaskOfItsOwn(function () { receiveInstance(instance); });
  }, function (error) {
    setStatus('The program could not be loaded (' + error + '): reload the page.');
  });
  return {};
};

// The program's own script sits inert in a template; a copy of it starts the program.
function startProgram() {
  var inert = document.getElementById('program').content.querySelector('script');
  var script = document.createElement('script');
  script.src = inert.getAttribute('src');
  document.body.appendChild(script);
}

// ---- The canvas's size ----

// The size chosen with the size buttons, shrunk to the page's width and the visible height
// (phones, upright or sideways), keeping its shape: to the program, a resized window. A new
// devicePixelRatio (browser zoom, another screen) gives the same window new pixels.
var chosenSize = { width: 500, height: 500 };
var windowSize = { width: 500, height: 500, scale: window.devicePixelRatio };

function fittedSize(size) {
  var availableWidth = Math.floor(document.getElementById('stage').clientWidth);
  var availableHeight = Math.floor(window.innerHeight);
  var width = size.width;
  var height = size.height;
  if (availableWidth > 0 && width > availableWidth) {
    height = Math.round(height * availableWidth / width);
    width = availableWidth;
  }
  if (availableHeight > 0 && height > availableHeight) {
    width = Math.round(width * availableHeight / height);
    height = availableHeight;
  }
  return { width: width, height: height };
}

function sizeOf(button) {
  return { width: Number(button.dataset.width), height: Number(button.dataset.height) };
}

// Each size button says the size it gives on this screen; one that would give the same as a
// button before it is left out. Buttons that stay as they are are not touched: a new label, even
// the same, has the browser paint them again.
function labelSizeButtons() {
  var given = [];
  document.querySelectorAll('#sizes button').forEach(function (button) {
    var size = fittedSize(sizeOf(button));
    var label = size.width + ' \u00d7 ' + size.height;
    if (button.textContent !== label) {
      button.textContent = label;
    }
    var repeated = given.indexOf(label) >= 0;
    if (button.hidden !== repeated) {
      button.hidden = repeated;
    }
    given.push(label);
  });
}

function fitCanvas() {
  labelSizeButtons();
  if (!Module.setCanvasSize || programState !== 'running') {
    return;
  }
  var size = fittedSize(chosenSize);
  var width = size.width;
  var height = size.height;
  var scale = window.devicePixelRatio;
  if (width < 1 || height < 1 || (width === windowSize.width && height === windowSize.height &&
                                  scale === windowSize.scale)) {
    return;
  }
  windowSize = { width: width, height: height, scale: scale };
  Module.setCanvasSize(width, height);
}

// Browsers announce a new ratio in different ways (a zoom fires resize, another screen only a
// media query, an emulated device neither), so it is looked at once a frame.
function watchPixelRatio() {
  if (programState === 'ended' || programState === 'unavailable') {
    return;
  }
  if (window.devicePixelRatio !== windowSize.scale) {
    fitCanvas();
  }
  if (Module._pageLevel && programState === 'running') {
    followSphere();
    followCentreFace();
  }
  window.requestAnimationFrame(watchPixelRatio);
}

function installSizeButtons() {
  document.querySelectorAll('#sizes button').forEach(function (button) {
    button.addEventListener('click', function () {
      chosenSize = sizeOf(button);
      fitCanvas();
    });
  });
  labelSizeButtons();
  window.addEventListener('resize', fitCanvas);
  watchPixelRatio();
}

// ---- Buttons for the keys ----

// The buttons that act on the program, the size buttons among them: enabled while it runs.
function setProgramButtons(enabled) {
  document.querySelectorAll('#actions button:not(#start-again), #actions input, #sizes button')
    .forEach(function (button) {
      if (button.disabled !== !enabled) {
        button.disabled = !enabled;
      }
    });
}

function installKeyButtons() {
  setProgramButtons(false);
  document.getElementById('next-level').addEventListener('click', function () {
    Module._pagePressKey(glfwKeySpace);
  });
  document.getElementById('drawing-mode').addEventListener('click', function () {
    Module._pagePressKey(glfwKeyD);
  });
  // The slider and the number both set the level; each change rebuilds the sphere.
  ['level', 'level-number'].forEach(function (id) {
    document.getElementById(id).addEventListener('input', function (event) {
      var level = Math.round(Number(event.target.value));
      if (level >= 1 && level <= 100) {
        Module._pageSetLevel(level);
        followSphere();
      }
    });
  });
  document.getElementById('shading').addEventListener('click', function () {
    Module._pageSetSmooth(Module._pageSmooth() ? 0 : 1);
    followSphere();
  });
  document.getElementById('start-again').addEventListener('click', function () {
    window.location.reload();
  });
}

// ---- Keys ----

// Registered before GLFW's own listener (which the program's start adds later). SPACE, D and
// ESC reach the program and do nothing else: no scrolling, no press of a focused button. Tab,
// and Backspace in the level's number, are kept from GLFW, which would cancel them, so the focus
// moves and the number is edited as on any page.
function onKeyEvent(event) {
  if (event.key === 'Tab' || (event.key === 'Backspace' && event.target.tagName === 'INPUT')) {
    event.stopImmediatePropagation();
    return;
  }
  var plain = !event.ctrlKey && !event.metaKey && !event.altKey;
  if (programState === 'running' && plain && programKeyCodes.indexOf(event.keyCode) >= 0) {
    event.preventDefault();
  }
}

function installKeys() {
  window.addEventListener('keydown', onKeyEvent, true);
  window.addEventListener('keyup', onKeyEvent, true);
}

// ---- Touch ----

// One finger drags as the left mouse button does: the same mouse events, so the same callbacks
// and the same degrees per pixel. Two fingers pinch: the camera distance divides by the growth
// of the fingers' distance. GLFW's own touch handling never sees these touches (it would press
// the button where the mouse last was and drop the moves).
var fingers = []; // { id, x, y } in client coordinates, in the order they came
var lastFinger = null; // the finger that left last, where it left
var dragging = false;
var pinchDistance = 0;

function sendMouse(type, finger) {
  canvas.dispatchEvent(new MouseEvent(type, {
    bubbles: true, cancelable: true, view: window, button: 0,
    buttons: type === 'mouseup' ? 0 : 1, clientX: finger.x, clientY: finger.y,
  }));
}

function fingersApart() {
  return Math.hypot(fingers[1].x - fingers[0].x, fingers[1].y - fingers[0].y);
}

// What the fingers on the canvas mean after a change of their number.
function startGesture() {
  if (dragging) {
    sendMouse('mouseup', fingers[0] || lastFinger);
    dragging = false;
  }
  if (fingers.length === 1) {
    sendMouse('mousedown', fingers[0]);
    dragging = true;
  } else if (fingers.length >= 2) {
    pinchDistance = fingersApart();
  }
}

function onTouch(event) {
  if (event.target !== canvas) {
    return;
  }
  // A touch the browser has made uncancelable (a scroll under way) cannot be kept from it; it
  // would only log a warning for trying.
  if (event.cancelable) {
    event.preventDefault();
  }
  event.stopPropagation();
  if (programState !== 'running') {
    return;
  }
  var before = fingers.length;
  for (var i = 0; i < event.changedTouches.length; ++i) {
    var touch = event.changedTouches[i];
    var at = fingers.findIndex(function (finger) { return finger.id === touch.identifier; });
    if (event.type === 'touchstart' && at < 0) {
      fingers.push({ id: touch.identifier, x: touch.clientX, y: touch.clientY });
    } else if (at >= 0 && event.type === 'touchmove') {
      fingers[at].x = touch.clientX;
      fingers[at].y = touch.clientY;
    } else if (at >= 0) {
      lastFinger = fingers[at];
      lastFinger.x = touch.clientX;
      lastFinger.y = touch.clientY;
      fingers.splice(at, 1);
    }
  }
  if (event.type !== 'touchmove') {
    // A drag that loses its finger ends where the finger left.
    if (dragging && fingers.length === 0) {
      sendMouse('mouseup', lastFinger);
      dragging = false;
    } else if (fingers.length !== before) {
      startGesture();
    }
    return;
  }
  if (dragging && fingers.length === 1) {
    sendMouse('mousemove', fingers[0]);
  } else if (fingers.length >= 2) {
    var distance = fingersApart();
    if (pinchDistance > 0 && distance > 0) {
      Module._pagePinch(distance / pinchDistance);
    }
    pinchDistance = distance;
  }
}

function installTouch() {
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
    window.addEventListener(type, onTouch, { capture: true, passive: false });
  });
}

// ---- How it is built ----

// The section's pictures are asked for only when the visitor scrolls near them (their room is
// kept by their sizes), so the first view downloads none of them. Without an observer they
// come at once.
function loadPicturesWhenNear() {
  var pictures = Array.prototype.slice.call(document.querySelectorAll('img[data-src]'));
  function load(picture) {
    if (!picture.getAttribute('src')) {
      picture.src = picture.dataset.src;
    }
  }
  if (typeof IntersectionObserver !== 'function') {
    pictures.forEach(load);
    return;
  }
  var observer = new IntersectionObserver(function (entries) {
    entries.forEach(function (entry) {
      if (entry.isIntersecting) {
        observer.unobserve(entry.target);
        load(entry.target);
      }
    });
  }, { rootMargin: '200px 0px' });
  pictures.forEach(function (picture) { observer.observe(picture); });
}

// ---- The page ----

// The warm-up's worker, ended half a second after the program's first frame: the questions of
// the start-up to the GPU side are over by then, and its end no longer waits for them.
var endWarmUp = null;
var warmUpEndDelayMs = 500;

function startPage(end) {
  endWarmUp = end || null;
  // A right drag moves the camera: no context menu over the picture.
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    setStatus('The WebGL context was lost: reload the page.');
  });
  window.addEventListener('error', function (event) {
    setStatus('Error: ' + event.message);
  });
  if (!browserHasWebGl2()) {
    showNoWebGl2();
    if (endWarmUp) {
      endWarmUp();
    }
    return;
  }
  // The controls in the next task: with the check in the same one, the task took 13-37 ms.
  inTaskOfItsOwn(function () {
    installKeys();
    installKeyButtons();
    installSizeButtons();
    installTouch();
    // The check's context makes the canvas a layer of its own, which the browser's GPU side
    // draws in the next frame (61-75 ms with SwiftShader, on its one thread); two animation
    // frames later that is done, and the program's first questions to that side no longer wait
    // for it (110 ms of its first task before).
    window.requestAnimationFrame(function () { window.requestAnimationFrame(startProgram); });
  });
}

// The pictures do not wait for WebGL: they are there with or without it.
loadPicturesWhenNear();
// The size buttons' labels from the first paint: labelled later, they were painted again while
// the program started.
labelSizeButtons();
// After the warm-up (warm-up.js), the check's context, the program's own, takes milliseconds.
warmUpWebGl(startPage);
