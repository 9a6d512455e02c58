// Drives the page in Debian's chromium (or firefox-esr) for the browser tests and the web
// benchmark.
//   node page_driver.mjs SITE_DIRECTORY NODE_PACKAGES_DIRECTORY [--commands FIFO] [--bench]
//       [--firefox] [--no-webgl2]
// The npm packages live in the build tree (NODE_PACKAGES_DIRECTORY holds node_modules).
// Firefox runs with a window on $DISPLAY: headless, it has no WebGL 2 here. --no-webgl2 starts
// chromium with WebGL 2 turned off.
// Commands come one a line from FIFO (else standard input) as "ID NAME ARGUMENTS"; each gets
// one answer line on standard output, "ok ID [ANSWER]" or "fail ID MESSAGE". Between answers
// the driver reports what the page does: "console TYPE TEXT", "pageerror TEXT",
// "requestfailed URL". Once the commands end, or on "quit", the browser is closed.
// Commands: open [QUERY] | load [QUERY] | viewport WIDTH HEIGHT SCALE [mobile] [touch] |
// network LATENCY_MS KBIT_S |
// frames | waitframes N | key [MODIFIER+]NAME | move X Y | down left|right | up left|right |
// touchstart X Y [X2 Y2] | touchmove X Y [X2 Y2] | touchend [COUNT] | click SELECTOR |
// focus SELECTOR | capture FILE.ppm | screenshot FILE.png | eval EXPRESSION | axe | reload |
// before SCRIPT | quit
// Positions are CSS pixels from the canvas's top-left corner. touchend lifts the fingers last
// put down, COUNT of them or all. reload answers with the responses of a visitor's reload.
// before SCRIPT runs SCRIPT in every document loaded after it, before the page's own scripts.
import { createReadStream, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { startServer } from '../../web/serve.mjs';
import { chromiumFlags } from './chromium_flags.mjs';

// Generous: on two cores the page (SwiftShader) and the desktop program (llvmpipe) share them.
const frameTimeoutMs = 90000;

function say(line) {
  process.stdout.write(line.replace(/\n/g, '\\n') + '\n');
}

// Counts frames as the program draws them: each frame starts with one clear. The first one's
// time (from the start of the navigation) is kept for the benchmark. A capture asked for with
// window.__readAfterFrame is read from the drawing buffer right after the program's next frame,
// before the browser takes that buffer to show it. The canvas is opaque black behind it (the
// page's style), so those pixels are the ones shown; chromium's own screenshots were not used
// for this, as on two loaded cores one of them once never returned.
function countFrames() {
  window.__framesDrawn = 0;
  const clear = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (mask) {
    window.__framesDrawn += 1;
    window.__gl = this;
    if (window.__framesDrawn === 1) {
      window.__firstFrameAt = performance.now();
    }
    return clear.call(this, mask);
  };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      const before = window.__framesDrawn;
      callback(time);
      const read = window.__readAfterFrame;
      if (read && window.__framesDrawn !== before) {
        window.__readAfterFrame = null;
        read(window.__gl);
      }
    });
}

// The next frame's pixels as the page shows them: rows top-down, 8-bit RGB.
async function readNextFrame(page) {
  const { width, height, rgba } = await page.evaluate(
    () =>
      new Promise((resolve) => {
        window.__readAfterFrame = (gl) => {
          const width = gl.drawingBufferWidth;
          const height = gl.drawingBufferHeight;
          const pixels = new Uint8Array(width * height * 4);
          gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
          let text = '';
          for (let i = 0; i < pixels.length; i += 0x8000) {
            text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
          }
          resolve({ width, height, rgba: btoa(text) });
        };
      }),
  );
  const pixels = Buffer.from(rgba, 'base64');
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const from = (height - 1 - y) * width * 4; // GL's rows count from the bottom
    for (let x = 0; x < width; ++x) {
      rgb.set(pixels.subarray(from + x * 4, from + x * 4 + 3), (y * width + x) * 3);
    }
  }
  return { width, height, rgb };
}

async function canvasBox(page) {
  return page.$eval('#canvas', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return { x: box.left, y: box.top, width: box.width, height: box.height };
  });
}

async function framesDrawn(page) {
  return page.evaluate(() => window.__framesDrawn || 0);
}

async function waitForFrames(page, count) {
  const start = await framesDrawn(page);
  await page.waitForFunction((target) => (window.__framesDrawn || 0) >= target,
                             { timeout: frameTimeoutMs, polling: 'raf' }, start + count);
}

function chromiumArguments(profile, bench, noWebGl2) {
  const args = [...chromiumFlags(), `--user-data-dir=${profile}`, '--window-size=1100,1000'];
  if (bench) {
    // Frames as fast as they can be drawn, not paced by a display.
    args.push('--disable-gpu-vsync', '--disable-frame-rate-limit');
  }
  if (noWebGl2) {
    args.push('--disable-webgl2');
  }
  return args;
}

// Pairs of canvas positions from the words "X Y [X2 Y2]", as page positions.
async function pagePoints(page, words) {
  const box = await canvasBox(page);
  const points = [];
  for (let i = 0; i + 1 < words.length; i += 2) {
    points.push({ x: box.x + Number(words[i]), y: box.y + Number(words[i + 1]) });
  }
  return points;
}

async function main() {
  const [site, packages] = process.argv.slice(2);
  const bench = process.argv.includes('--bench');
  const fifoAt = process.argv.indexOf('--commands');
  const commandSource = fifoAt > 0 ? createReadStream(process.argv[fifoAt + 1]) : process.stdin;
  if (!site || !packages) {
    throw new Error('usage: page_driver.mjs SITE_DIRECTORY NODE_PACKAGES_DIRECTORY [--bench]');
  }
  const packageRequire = createRequire(join(packages, 'package.json'));
  const puppeteer = packageRequire('puppeteer-core');
  const { server, url } = await startServer(site, 0);
  const firefox = process.argv.includes('--firefox');
  const profile = mkdtempSync(join(tmpdir(), firefox ? 'icosphere-firefox-' : 'icosphere-chromium-'));
  const defaultViewport = { width: 1100, height: 1000, deviceScaleFactor: 1 };
  const browser = firefox
    ? await puppeteer.launch({
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      headless: false,
      userDataDir: profile,
      defaultViewport,
    })
    : await puppeteer.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: chromiumArguments(profile, bench, process.argv.includes('--no-webgl2')),
      defaultViewport,
    });
  const page = await browser.newPage();
  const touches = [];
  await page.evaluateOnNewDocument(countFrames);
  page.on('console', (message) => say(`console ${message.type()} ${message.text()}`));
  page.on('pageerror', (error) => say(`pageerror ${error.message}`));
  page.on('requestfailed', (request) => say(`requestfailed ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) {
      say(`requestfailed ${response.url()} ${response.status()}`);
    }
  });

  const commands = {
    async open(query = '') {
      await page.goto(url + 'index.html' + query, { waitUntil: 'load' });
      await waitForFrames(page, 1);
      return '';
    },
    async frames() {
      return String(await framesDrawn(page));
    },
    async waitframes(count) {
      await waitForFrames(page, Number(count));
      return '';
    },
    async load(query = '') {
      await page.goto(url + 'index.html' + query, { waitUntil: 'load' });
      return '';
    },
    // Every request from now on as over a network of LATENCY_MS round trips and KBIT_S
    // kilobits a second each way (chromium only).
    async network(latency, kbits) {
      const bytesPerSecond = Number(kbits) * 1000 / 8;
      await page.emulateNetworkConditions({
        download: bytesPerSecond, upload: bytesPerSecond, latency: Number(latency),
      });
      return '';
    },
    async viewport(width, height, scale, ...flags) {
      await page.setViewport({
        width: Number(width), height: Number(height), deviceScaleFactor: Number(scale),
        isMobile: flags.includes('mobile'), hasTouch: flags.includes('touch'),
      });
      return '';
    },
    async key(name) {
      const keys = name.split('+');
      let pressed = keys.pop();
      // Firefox's input (WebDriver BiDi) knows the space key only as the character.
      if (firefox && pressed === 'Space') {
        pressed = ' ';
      }
      for (const modifier of keys) {
        await page.keyboard.down(modifier);
      }
      await page.keyboard.press(pressed);
      for (const modifier of keys.reverse()) {
        await page.keyboard.up(modifier);
      }
      return '';
    },
    async touchstart(...words) {
      for (const point of await pagePoints(page, words)) {
        touches.push(await page.touchscreen.touchStart(point.x, point.y));
      }
      return '';
    },
    async touchmove(...words) {
      const points = await pagePoints(page, words);
      for (let i = 0; i < points.length && i < touches.length; ++i) {
        await touches[i].move(points[i].x, points[i].y);
      }
      return '';
    },
    async touchend(count) {
      for (let lift = Number(count || touches.length); lift > 0 && touches.length > 0; --lift) {
        await touches.pop().end();
      }
      return '';
    },
    // Reloads the page as a visitor does, then waits for the program's first frame. The answer:
    // every response from the site's server (not the page's own blob: URLs) as "FILE STATUS",
    // with " cache" when the browser's cache answered it without asking the server.
    async reload() {
      const responses = [];
      const record = (response) => {
        if (!response.url().startsWith(url)) {
          return;
        }
        const file = new URL(response.url()).pathname.split('/').pop() || 'index.html';
        responses.push(`${file} ${response.status()}${response.fromCache() ? ' cache' : ''}`);
      };
      page.on('response', record);
      await page.reload({ waitUntil: 'load' });
      await waitForFrames(page, 1);
      page.off('response', record);
      return JSON.stringify(responses);
    },
    async focus(selector) {
      await page.focus(selector);
      return '';
    },
    // axe-core's audit of the page as it is: the violations, one "RULE: TARGETS" each.
    async axe() {
      await page.addScriptTag({ path: packageRequire.resolve('axe-core') });
      const violations = await page.evaluate(async () => {
        const result = await window.axe.run(document);
        return result.violations.map(
          (v) => `${v.id}: ${v.nodes.map((node) => node.target.join(' ')).join(', ')}`);
      });
      return JSON.stringify(violations);
    },
    async move(x, y) {
      const box = await canvasBox(page);
      await page.mouse.move(box.x + Number(x), box.y + Number(y));
      return '';
    },
    async down(button) {
      await page.mouse.down({ button });
      return '';
    },
    async up(button) {
      await page.mouse.up({ button });
      return '';
    },
    async click(selector) {
      await page.click(selector);
      return '';
    },
    async capture(file) {
      const image = await readNextFrame(page);
      const header = Buffer.from(`P6\n${image.width} ${image.height}\n255\n`, 'latin1');
      writeFileSync(file, Buffer.concat([header, image.rgb]));
      return `${image.width} ${image.height}`;
    },
    // The viewport as chromium shows it, page and all (for the README's pictures).
    async screenshot(file) {
      await page.screenshot({ path: file });
      return '';
    },
    async before(...words) {
      await page.evaluateOnNewDocument(words.join(' '));
      return '';
    },
    async eval(...words) {
      return JSON.stringify(await page.evaluate(words.join(' ')));
    },
  };

  say(`ready ${url}`);
  const input = createInterface({ input: commandSource });
  for await (const line of input) {
    const [id, name, ...words] = line.trim().split(/\s+/);
    if (!id) {
      continue;
    }
    if (name === 'quit') {
      say(`ok ${id}`);
      break;
    }
    const command = commands[name];
    if (!command) {
      say(`fail ${id} unknown command "${name}"`);
      continue;
    }
    try {
      const answer = await command(...words);
      say(answer ? `ok ${id} ${answer}` : `ok ${id}`);
    } catch (error) {
      say(`fail ${id} ${name}: ${error.message}`);
    }
  }
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
  process.exit(0);
}

main().catch((error) => {
  say(`fatal ${error.message}`);
  process.exit(1);
});
