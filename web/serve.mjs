// A static file server for the page, on 127.0.0.1 only. It sends the compressed copies that
// `make web` writes beside each file to browsers that accept them, and validators (ETag,
// Last-Modified) so that a reload of an unchanged page transfers no file again.
//   node web/serve.mjs [DIRECTORY] [PORT]   (defaults: build/web, 8080; port 0 picks a free one)
// The browser tests start the same server from their driver with startServer().
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  // Served as wasm so the browser compiles it while it downloads.
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Resolves the request's path inside `root`; null for anything outside it or not decodable.
function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  return file === root || file.startsWith(root + sep) ? file : null;
}

// Whether the request's Accept-Encoding takes `encoding`: named with a q above 0, or not named
// and "*" taken.
function accepts(header = '', encoding) {
  const quality = new Map();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    quality.set(name, q ? Number(q.slice(2)) : 1);
  }
  const q = quality.has(encoding) ? quality.get(encoding) : quality.get('*');
  return q > 0;
}

// HTTP dates and compressors keep file times to the whole second.
function wholeSeconds(milliseconds) {
  return Math.floor(milliseconds / 1000) * 1000;
}

// What to send for `file`: its brotli or gzip copy beside it (as `make web` writes them) when
// the request accepts that encoding and the copy is not older than the file, else the file.
function variantFor(file, request) {
  const original = statSync(file);
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepts(request.headers['accept-encoding'], encoding)) {
      continue;
    }
    try {
      const copy = statSync(file + suffix);
      if (copy.isFile() && copy.mtimeMs >= wholeSeconds(original.mtimeMs)) {
        return { path: file + suffix, stat: copy, encoding, original };
      }
    } catch {
      // no compressed copy: the file itself
    }
  }
  return { path: file, stat: original, encoding: null, original };
}

// A strong tag per representation: the file's time and size, and the encoding sent.
function entityTag(variant) {
  const { original, stat, encoding } = variant;
  const parts = [Math.floor(original.mtimeMs).toString(36), stat.size.toString(36)];
  return `"${parts.concat(encoding ? [encoding] : []).join('-')}"`;
}

// True when the request's validators show that it holds this representation already.
function notModified(request, tag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) {
    return match.split(',').some((t) => t.trim() === tag || t.trim() === '*' ||
                                        t.trim() === `W/${tag}`);
  }
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && wholeSeconds(modified.getTime()) <= since;
}

function isFile(file) {
  try {
    return Boolean(file) && statSync(file).isFile();
  } catch {
    return false;
  }
}

// Every response asks the browser to check back before using its copy; a copy it holds already
// costs a 304 and no body.
function respond(request, response, file) {
  const variant = variantFor(file, request);
  const tag = entityTag(variant);
  const headers = {
    'Content-Type': contentTypes[extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    ETag: tag,
    'Last-Modified': variant.original.mtime.toUTCString(),
    Vary: 'Accept-Encoding',
  };
  if (notModified(request, tag, variant.original.mtime)) {
    response.writeHead(304, headers).end();
    return;
  }
  if (variant.encoding) {
    headers['Content-Encoding'] = variant.encoding;
  }
  headers['Content-Length'] = variant.stat.size;
  if (request.method === 'HEAD') {
    response.writeHead(200, headers).end();
    return;
  }
  // The headers go once the file is open, so a file gone since its stat still gets an answer.
  // A read that fails later (an unreadable file, a disk error) can only cut that response
  // short; either way the server goes on serving.
  const stream = createReadStream(variant.path);
  stream.once('open', () => {
    response.writeHead(200, headers);
    stream.pipe(response);
  });
  stream.on('error', (error) => {
    if (response.headersSent) {
      response.destroy(error);
    } else {
      const status = error.code === 'ENOENT' ? 404 : 500;
      response.writeHead(status, { 'Content-Type': 'text/plain' }).end('cannot read the file\n');
    }
  });
  response.once('close', () => stream.destroy());
}

export function startServer(directory, port = 0) {
  const root = resolve(directory);
  const server = createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    const file = fileFor(root, request.url);
    if (!isFile(file)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    respond(request, response, file);
  });
  return new Promise((resolveStart, rejectStart) => {
    server.once('error', rejectStart);
    server.listen(port, '127.0.0.1', () => {
      const address = server.address();
      resolveStart({ server, url: `http://127.0.0.1:${address.port}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const directory = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8080);
  try {
    statSync(join(directory, 'index.html'));
  } catch {
    console.error(`serve: no index.html in ${directory}; build the page first with "make web"`);
    process.exit(1);
  }
  startServer(directory, port).then(
    ({ url }) => console.log(`Serving ${resolve(directory)} at ${url} (Ctrl+C stops)`),
    (error) => {
      console.error(`serve: cannot listen on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    },
  );
}
