// web/serve.mjs over real HTTP on the built page (make web): the compressed copies sent to
// clients that take them, the validators that answer a reload with 304, and the site's size.
//   node serve_test.mjs SITE_DIRECTORY SCRATCH_DIRECTORY
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync,
         statSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { extname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { startServer } from '../../web/serve.mjs';

const [site, scratchRoot] = process.argv.slice(2);
// Kilobytes of 1000 bytes, as the web benchmark prints them (the budgets are at the end).

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// The site's own files: everything but the compressed copies beside them.
function siteFiles(directory) {
  return readdirSync(directory).filter((name) => !/\.(br|gz)$/.test(name));
}
const files = siteFiles(site);

// One request, its status, headers and the body's bytes as sent (never decoded).
function get(base, path, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request(new URL(path, base), { method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function decoded(response) {
  switch (response.headers['content-encoding']) {
    case 'br': return brotliDecompressSync(response.body);
    case 'gzip': return gunzipSync(response.body);
    case undefined: return response.body;
    default: throw new Error(`unexpected encoding ${response.headers['content-encoding']}`);
  }
}

let served;
before(async () => {
  served = await startServer(site, 0);
});
// Keep-alive connections would hold the server open for seconds.
function stop({ server }) {
  server.close();
  server.closeAllConnections();
}
after(() => stop(served));

test('the page is there, each of its files of a known type', () => {
  assert.ok(files.includes('index.html') && files.includes('index.wasm'), files.join(' '));
  for (const name of files) {
    assert.ok(extname(name) in contentTypes, name);
  }
});

// What the browser says it takes, and the encoding it gets.
const encodingCases = [
  { accept: 'gzip, deflate, br, zstd', sent: 'br' }, // chromium's
  { accept: 'br', sent: 'br' },
  { accept: 'gzip', sent: 'gzip' },
  { accept: 'gzip, br;q=0', sent: 'gzip' },
  { accept: '*', sent: 'br' },
  { accept: 'deflate', sent: undefined },
  { accept: 'br;q=0, gzip;q=0', sent: undefined },
  { accept: undefined, sent: undefined },
];

for (const name of files) {
  for (const { accept, sent } of encodingCases) {
    test(`${name}, Accept-Encoding ${accept ?? '(none)'}: ${sent ?? 'identity'}`, async () => {
      const response = await get(served.url, name, accept ? { 'Accept-Encoding': accept } : {});
      assert.equal(response.status, 200);
      assert.equal(response.headers['content-type'], contentTypes[extname(name)]);
      assert.equal(response.headers['content-encoding'], sent);
      assert.equal(Number(response.headers['content-length']), response.body.length);
      assert.match(response.headers.vary, /Accept-Encoding/);
      assert.ok(decoded(response).equals(readFileSync(join(site, name))));
    });
  }
}

test('the directory serves index.html', async () => {
  const response = await get(served.url, '/', { 'Accept-Encoding': 'br' });
  assert.equal(response.status, 200);
  assert.ok(decoded(response).equals(readFileSync(join(site, 'index.html'))));
});

// The validators of a first answer, sent back as a reload sends them.
const revalidationCases = [
  { name: 'the same ETag', headers: (first) => ({ 'If-None-Match': first.etag }), status: 304 },
  { name: 'the ETag among others, weak',
    headers: (first) => ({ 'If-None-Match': `"other", W/${first.etag}` }), status: 304 },
  { name: 'the same Last-Modified',
    headers: (first) => ({ 'If-Modified-Since': first['last-modified'] }), status: 304 },
  { name: 'an older date',
    headers: () => ({ 'If-Modified-Since': new Date(0).toUTCString() }), status: 200 },
  { name: 'another ETag', headers: () => ({ 'If-None-Match': '"other"' }), status: 200 },
  // If-None-Match decides when both are sent.
  { name: 'another ETag with the same date',
    headers: (first) => ({ 'If-None-Match': '"other"',
                           'If-Modified-Since': first['last-modified'] }), status: 200 },
  // A tag names one encoding: a copy held as gzip does not stand for the brotli one.
  { name: 'the ETag of another encoding',
    headers: (first) => ({ 'If-None-Match': first.etag, 'Accept-Encoding': 'gzip' }),
    status: 200 },
];

for (const { name, headers, status } of revalidationCases) {
  test(`a request with ${name}: ${status}`, async () => {
    for (const file of files) {
      const first = await get(served.url, file, { 'Accept-Encoding': 'br' });
      assert.ok(first.headers.etag && first.headers['last-modified'], file);
      const again = await get(served.url, file, { 'Accept-Encoding': 'br', ...headers(first.headers) });
      assert.equal(again.status, status, file);
      if (status === 304) {
        assert.equal(again.body.length, 0, file);
        assert.equal(again.headers.etag, first.headers.etag, file);
      }
    }
  });
}

test('HEAD gives the headers of GET and no body', async () => {
  const full = await get(served.url, 'index.wasm', { 'Accept-Encoding': 'br' });
  const head = await get(served.url, 'index.wasm', { 'Accept-Encoding': 'br' }, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  for (const header of ['content-type', 'content-encoding', 'content-length', 'etag']) {
    assert.equal(head.headers[header], full.headers[header], header);
  }
});

test('paths outside the site, missing or undecodable: 404; other methods: 405', async () => {
  for (const path of ['/../serve_test.mjs', '/%2e%2e/serve_test.mjs', '/missing.js', '/%zz']) {
    assert.equal((await get(served.url, path)).status, 404, path);
  }
  assert.equal((await get(served.url, 'index.html', {}, 'POST')).status, 405);
});

// A copy older than its file (the file rebuilt, the copy not) is never sent for it.
test('a stale compressed copy is passed over for the file itself', async () => {
  mkdirSync(scratchRoot, { recursive: true });
  const scratch = mkdtempSync(join(scratchRoot, 'serve-'));
  try {
    writeFileSync(join(scratch, 'index.js'), 'var fresh = 1;\n');
    copyFileSync(join(site, 'index.js.br'), join(scratch, 'index.js.br'));
    copyFileSync(join(site, 'index.js.gz'), join(scratch, 'index.js.gz'));
    const old = new Date(Date.now() - 60_000);
    utimesSync(join(scratch, 'index.js.br'), old, old);
    const stale = await startServer(scratch, 0);
    try {
      const brotli = await get(stale.url, 'index.js', { 'Accept-Encoding': 'br' });
      assert.equal(brotli.headers['content-encoding'], undefined);
      assert.equal(brotli.body.toString(), 'var fresh = 1;\n');
      const gzip = await get(stale.url, 'index.js', { 'Accept-Encoding': 'br, gzip' });
      assert.equal(gzip.headers['content-encoding'], 'gzip');
    } finally {
      stop(stale);
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

// A file that stats as a readable file but fails as it is read (here the server's own memory
// at address 0, which reads as EIO): that request fails, the server goes on serving the next.
test('a file that cannot be read fails its request only', async () => {
  mkdirSync(scratchRoot, { recursive: true });
  const scratch = mkdtempSync(join(scratchRoot, 'serve-'));
  try {
    writeFileSync(join(scratch, 'index.html'), '<!doctype html>\n');
    symlinkSync('/proc/self/mem', join(scratch, 'unreadable.js'));
    const broken = await startServer(scratch, 0);
    try {
      for (let i = 0; i < 2; ++i) {
        const failed = await get(broken.url, 'unreadable.js').catch((error) => ({ error }));
        assert.ok(failed.error || failed.status >= 500, JSON.stringify(failed.status));
        const next = await get(broken.url, 'index.html');
        assert.equal(next.status, 200);
        assert.equal(next.body.toString(), '<!doctype html>\n');
      }
    } finally {
      stop(broken);
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

// A redeploy changes a file's name as the page asks for it (a query of its content's hash),
// so that no cache, even one that goes by Last-Modified alone, pairs an old file with a new.
function contentTag(name) {
  return createHash('sha256').update(readFileSync(join(site, name))).digest('hex').slice(0, 16);
}

test('each file is asked for under its content hash', () => {
  const references = [['index.html', 'index.js'], ['index.html', 'page.js'],
                      ['index.html', 'warm-up.js'], ['index.js', 'index.wasm']];
  for (const name of files.filter((file) => file !== 'index.html' && file !== 'index.js' &&
                                            file !== 'index.wasm' && file !== 'page.js' &&
                                            file !== 'warm-up.js')) {
    references.push(['index.html', name]);
  }
  for (const [from, name] of references) {
    const text = readFileSync(join(site, from), 'utf8');
    const escaped = name.replace(/[.]/g, '\\.');
    const asked = text.match(new RegExp(`\\b${escaped}(\\?v=[0-9a-f]*)?`, 'g')) || [];
    assert.ok(asked.length > 0, `${from} never names ${name}`);
    for (const found of asked) {
      assert.equal(found, `${name}?v=${contentTag(name)}`, `in ${from}`);
    }
  }
});

// The first view is every file but the pictures of "How it is built", which the page asks for
// only when they are scrolled near; with them the site keeps within a budget of its own.
const lazyPictures = files.filter((name) => /^how-.*\.svg$/.test(name));
const firstView = files.filter((name) => !lazyPictures.includes(name));
const rawBudget = 400_000;
const brotliBudget = 130_000;
const brotliBudgetWithPictures = 150_000;
const size = (names, suffix = '') =>
  names.reduce((sum, name) => sum + statSync(join(site, `${name}${suffix}`)).size, 0);

test(`the first view is within ${rawBudget / 1000} KB, ${brotliBudget / 1000} KB with brotli`,
     () => {
  assert.ok(size(firstView) <= rawBudget, `${size(firstView)} bytes before compression`);
  assert.ok(size(firstView, '.br') <= brotliBudget, `${size(firstView, '.br')} bytes with brotli`);
});

test(`with its lazy pictures the site is within ${brotliBudgetWithPictures / 1000} KB with brotli`,
     () => {
  assert.ok(lazyPictures.length > 0, files.join(' '));
  assert.ok(size(files, '.br') <= brotliBudgetWithPictures, `${size(files, '.br')} bytes with brotli`);
});
