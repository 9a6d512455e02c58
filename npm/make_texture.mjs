// The package's template texture, at build time: reads the painter's 24-bit BMP, writes it as a
// PNG (palette colour, the same pixels as icosphere-export's RGB one) and as texture.js, a
// module that holds the same PNG bytes in base64.
//   node make_texture.mjs TEMPLATE.bmp OUTPUT.png OUTPUT.js
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const [bmpPath, pngPath, jsPath] = process.argv.slice(2);
if (!jsPath) {
  throw new Error('usage: make_texture.mjs TEMPLATE.bmp OUTPUT.png OUTPUT.js');
}

// The image's rows top first, 3 bytes (R, G, B) a pixel, from the BMP the painter writes:
// BI_RGB, 24 bits, rows bottom first, each padded to 4 bytes.
function readBmp24(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const width = view.getInt32(18, true);
  const height = view.getInt32(22, true);
  if (bytes[0] !== 0x42 || bytes[1] !== 0x4d || view.getUint16(28, true) !== 24 ||
      view.getUint32(30, true) !== 0 || width <= 0 || height <= 0) {
    throw new Error(`${bmpPath}: not a bottom-up 24-bit BI_RGB BMP; rebuild make_template`);
  }
  const offset = view.getUint32(10, true);
  const stride = Math.ceil((width * 3) / 4) * 4;
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = offset + (height - 1 - y) * stride;
    for (let x = 0; x < width; ++x) {
      const from = row + x * 3, to = (y * width + x) * 3;
      rgb[to] = bytes[from + 2];
      rgb[to + 1] = bytes[from + 1];
      rgb[to + 2] = bytes[from];
    }
  }
  return { width, height, rgb };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  out.set(data, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The image as palette indices, one byte a pixel, and the palette (R, G, B each): the net has a
// few flat colours, and a third of the bytes to deflate makes a third of the file.
function indexed({ width, height, rgb }) {
  const slots = new Map();
  const indices = new Uint8Array(width * height);
  for (let i = 0; i < indices.length; ++i) {
    const colour = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
    if (!slots.has(colour)) {
      slots.set(colour, slots.size);
    }
    indices[i] = slots.get(colour);
  }
  if (slots.size > 256) {
    throw new Error(`${bmpPath}: ${slots.size} colours, more than a PNG palette holds`);
  }
  const palette = Buffer.alloc(3 * slots.size);
  for (const [colour, slot] of slots) {
    palette.set([colour >> 16, (colour >> 8) & 0xff, colour & 0xff], 3 * slot);
  }
  return { width, height, indices, palette };
}

// Every row of one-byte pixels through one filter type (0 none, 1 sub, 2 up, 3 average,
// 4 Paeth), each row led by its type.
function filteredRows({ width, height, indices }, filter) {
  const out = Buffer.alloc(height * (width + 1));
  const none = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const row = indices.subarray(y * width, (y + 1) * width);
    const above = y > 0 ? indices.subarray((y - 1) * width, y * width) : none;
    out[y * (width + 1)] = filter;
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? row[x - 1] : 0, b = above[x], c = x > 0 ? above[x - 1] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      out[y * (width + 1) + 1 + x] = (row[x] - predicted) & 0xff;
    }
  }
  return out;
}

// The smallest of the five single-filter encodings (for this net: no filter).
function smallestPixelData(image) {
  const encodings = [0, 1, 2, 3, 4].map(
    (filter) => deflateSync(filteredRows(image, filter), { level: 9, memLevel: 9 }));
  return encodings.reduce((best, next) => (next.length < best.length ? next : best));
}

function encodePng(rgbImage) {
  const image = indexed(rgbImage);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(image.width, 0);
  header.writeUInt32BE(image.height, 4);
  header.set([8, 3, 0, 0, 0], 8); // 8-bit palette indices, deflate, filter method 0, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('sRGB', Buffer.from([0])), // perceptual, as libpng's simplified API marks its files
    chunk('PLTE', image.palette),
    chunk('IDAT', smallestPixelData(image)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const png = encodePng(readBmp24(readFileSync(bmpPath)));
writeFileSync(pngPath, png);
writeFileSync(jsPath, `// Written by make_texture.mjs at build time: icosahedron_template.png, the 1024 x 512 net
// of the sphere's 20 faces, as bytes. Base64 in the source, so that no bundler has a file to find.
const base64 =
  '${png.toString('base64')}';

/** The PNG file's bytes (${png.length} bytes). */
export const templatePng = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
`);
