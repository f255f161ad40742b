// Reads 8-bit RGB and RGBA PNG files (what the game and the browser write) into RGBA pixels.
"use strict";
const zlib = require("zlib");

function decodePng(buffer) {
  const signature = "89504e470d0a1a0a";
  if (buffer.subarray(0, 8).toString("hex") !== signature) throw new Error("not a PNG file");
  let width = 0, height = 0, colourType = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], interlace = body[12];
      colourType = body[9];
      if (depth !== 8 || interlace !== 0 || (colourType !== 2 && colourType !== 6))
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colourType}, interlace ${interlace})`);
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const channels = colourType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`bad PNG filter ${filter}`);
      line[i] = (line[i] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      for (let ch = 0; ch < 3; ++ch) pixels[(y * width + x) * 4 + ch] = line[x * channels + ch];
      pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

// How far two pictures of one size are apart: the mean difference of the colour channels (0..255)
// and the share of pixels where a channel differs by more than `far` from the other picture's pixel
// at the same place and from its neighbours up to `shift` pixels to either side. The neighbours are
// there for text: the desktop's font library shapes a line with its own shaper, the page's (built
// without one) from the glyphs' advances, and a centred line can come out a pixel to one side. A glyph
// drawn as a box, a moved label or enemy, or another scene differs over far more than a pixel.
function comparePictures(a, b, far = 64, shift = 1) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  const worstAt = (i, j) => {
    let worst = 0;
    for (let ch = 0; ch < 3; ++ch) worst = Math.max(worst, Math.abs(a.pixels[i * 4 + ch] - b.pixels[j * 4 + ch]));
    return worst;
  };
  let sum = 0, farPixels = 0;
  const count = a.width * a.height;
  for (let i = 0; i < count; ++i) {
    for (let ch = 0; ch < 3; ++ch) sum += Math.abs(a.pixels[i * 4 + ch] - b.pixels[i * 4 + ch]);
    const x = i % a.width;
    let nearest = worstAt(i, i);
    for (let dx = -shift; dx <= shift && nearest > far; ++dx)
      if (dx !== 0 && x + dx >= 0 && x + dx < a.width) nearest = Math.min(nearest, worstAt(i, i + dx));
    if (nearest > far) ++farPixels;
  }
  return { meanDifference: sum / (count * 3), farShare: farPixels / count };
}

module.exports = { decodePng, comparePictures };
