// What this emscripten's GLFW does differently from GLFW on a HiDPI desktop, made the same.
// Its canvas had a backing store of the window's size in CSS pixels, so on a screen with
// devicePixelRatio 2 the picture was upscaled and soft. Here, as GLFW does on such a desktop:
// the window size (and the cursor's unit) stays in CSS pixels, the framebuffer has the device's
// pixels, devicePixelRatio times as many, and a resize reports both.
// Linked with --js-library after emscripten's own libraries, so these replace their namesakes.

// The canvas's backing store for a window of wNative x hNative CSS pixels (remembered on the
// canvas as emscripten does, for the calls without sizes).
LibraryManager.library.$Browser.updateCanvasDimensions = function (canvas, wNative, hNative) {
  if (wNative && hNative) {
    canvas.widthNative = wNative;
    canvas.heightNative = hNative;
  } else {
    wNative = canvas.widthNative;
    hNative = canvas.heightNative;
  }
  var scale = window.devicePixelRatio || 1;
  var width = Math.round(wNative * scale);
  var height = Math.round(hNative * scale);
  var sameWindow = canvas.style.width == wNative + 'px' && canvas.style.height == hNative + 'px';
  var newPixels = canvas.width != width || canvas.height != height;
  if (canvas.width != width) canvas.width = width;
  if (canvas.height != height) canvas.height = height;
  canvas.style.setProperty('width', wNative + 'px');
  canvas.style.setProperty('height', hNative + 'px');
  // A new devicePixelRatio under the same window (browser zoom, another screen): GLFW reports
  // that as a framebuffer resize alone. A new window size is reported by GLFW's own listener.
  if (sameWindow && newPixels && typeof GLFW != 'undefined' && GLFW.active) {
    GLFW.onFramebufferSizeChanged();
  }
};

// GLFW's resize listener takes the new window size, which is no longer the backing store's.
LibraryManager.library.$Browser.updateResizeListeners = function () {
  var canvas = Module['canvas'];
  Browser.resizeListeners.forEach(function (listener) {
    listener(canvas.widthNative, canvas.heightNative);
  });
};

// The cursor in window units (CSS pixels of the window's size), from the canvas's top-left
// corner; the page uses no pointer lock.
LibraryManager.library.$Browser.calculateMouseEvent = function (event) {
  var canvas = Module['canvas'];
  var rect = canvas.getBoundingClientRect();
  var x = (event.clientX - rect.left) * (canvas.widthNative / rect.width);
  var y = (event.clientY - rect.top) * (canvas.heightNative / rect.height);
  Browser.mouseMovementX = x - Browser.mouseX;
  Browser.mouseMovementY = y - Browser.mouseY;
  Browser.mouseX = x;
  Browser.mouseY = y;
};

mergeInto(LibraryManager.library, {
  glfwGetFramebufferSize__deps: ['$GLFW'],
  glfwGetFramebufferSize: function (winid, width, height) {
    var win = GLFW.WindowFromId(winid);
    var canvas = Module['canvas'];
    if (width) HEAP32[width >> 2] = win ? canvas.width : 0;
    if (height) HEAP32[height >> 2] = win ? canvas.height : 0;
  },
});
