// How the page paints many shapes quickly: pixels set one by one into a layer laid over the
// map, paths gathered by colour, the marks of changes and warnings drawn once as sprites, and
// the choice of how to draw circles so that a drawing takes a bounded time. The layer works
// on plain arrays, so Node runs the unit tests of everything here but the sprites' drawing.
"use strict";
const levelcPaint = (() => {

// Pixels set one by one, for what is too small or too many to be worth a path: a layer of
// `w` by `h` device pixels, `dpr` of them to a CSS pixel, each a 32-bit RGBA word (red in the
// low byte) that is not premultiplied.
class Pixels {
  constructor(w, h, dpr) {
    this.w = w; this.h = h; this.dpr = dpr;
    this.words = null;
  }
  get data() {
    if (!this.words) this.words = new Uint32Array(this.w * this.h);
    return this.words;
  }
  // A square of `side` CSS pixels centred on (px, py).
  square(px, py, side, colour) {
    const d = this.data, s = Math.max(1, Math.round(side * this.dpr));
    const x0 = Math.round(px * this.dpr - s / 2), y0 = Math.round(py * this.dpr - s / 2);
    for (let y = Math.max(0, y0); y < Math.min(this.h, y0 + s); y++)
      for (let x = Math.max(0, x0); x < Math.min(this.w, x0 + s); x++) d[y * this.w + x] = colour;
  }
  // A disc of colour with a black rim, as a light's dot is drawn.
  disc(px, py, colour) {
    const d = this.data, r = 4.5 * this.dpr, rim = r + this.dpr, cx = px * this.dpr, cy = py * this.dpr;
    const r2 = r * r, rim2 = rim * rim;
    for (let y = Math.max(0, Math.floor(cy - rim)); y <= Math.min(this.h - 1, Math.ceil(cy + rim)); y++) {
      const dy = y + 0.5 - cy;
      for (let x = Math.max(0, Math.floor(cx - rim)); x <= Math.min(this.w - 1, Math.ceil(cx + rim)); x++) {
        const dx = x + 0.5 - cx, d2 = dx * dx + dy * dy;
        if (d2 <= r2) d[y * this.w + x] = colour;
        else if (d2 <= rim2) d[y * this.w + x] = 0xff000000;
      }
    }
  }
  // Lays a colour with `alpha` (0 to 1) over the pixel at `at`.
  over(at, red, green, blue, alpha) {
    const d = this.data, was = d[at];
    if (alpha >= 1 || was === 0) {
      d[at] = ((alpha * 255 + 0.5 | 0) << 24 | blue << 16 | green << 8 | red) >>> 0;
      return;
    }
    const a0 = (was >>> 24) / 255, a = alpha + a0 * (1 - alpha), keep = a0 * (1 - alpha) / a, take = alpha / a;
    d[at] = ((a * 255 + 0.5 | 0) << 24 | (blue * take + (was >>> 16 & 255) * keep + 0.5 | 0) << 16 |
             (green * take + (was >>> 8 & 255) * keep + 0.5 | 0) << 8 | (red * take + (was & 255) * keep + 0.5 | 0)) >>> 0;
  }
  // A circle of radius r CSS pixels: its inside laid over what is there with `fill` opacity (0 to
  // 1; 0 leaves the inside as it is), its rim `rim` CSS pixels wide with `line` opacity, as a
  // glow or a light's reach is drawn.
  circle(px, py, r, colour, fill, line, rim) {
    const dpr = this.dpr, cx = px * dpr, cy = py * dpr, outer = (r + rim / 2) * dpr, inner = Math.max(0, (r - rim / 2) * dpr);
    const red = colour & 255, green = colour >>> 8 & 255, blue = colour >>> 16 & 255;
    const o2 = outer * outer, i2 = inner * inner;
    for (let y = Math.max(0, Math.floor(cy - outer)); y <= Math.min(this.h - 1, Math.ceil(cy + outer)); y++) {
      const dy = y + 0.5 - cy;
      for (let x = Math.max(0, Math.floor(cx - outer)); x <= Math.min(this.w - 1, Math.ceil(cx + outer)); x++) {
        const dx = x + 0.5 - cx, d2 = dx * dx + dy * dy;
        if (d2 > o2 || (d2 < i2 && fill === 0)) continue;
        this.over(y * this.w + x, red, green, blue, d2 >= i2 ? line : fill);
      }
    }
  }
  // A sprite laid over what is there, its middle at (px, py).
  stamp(px, py, sprite) {
    const x0 = Math.round(px * this.dpr - sprite.n / 2), y0 = Math.round(py * this.dpr - sprite.n / 2);
    const { xs, ys, colours } = sprite;
    const whole = x0 >= 0 && y0 >= 0 && x0 + sprite.n <= this.w && y0 + sprite.n <= this.h;
    for (let j = 0; j < xs.length; j++) {
      const x = x0 + xs[j], y = y0 + ys[j];
      if (!whole && (x < 0 || y < 0 || x >= this.w || y >= this.h)) continue;
      const p = colours[j];
      this.over(y * this.w + x, p & 255, p >>> 8 & 255, p >>> 16 & 255, (p >>> 24) / 255);
    }
  }
  // Lays the layer over what `ctx` (a canvas of the same size) shows, with `alpha` opacity.
  put(ctx, alpha) {
    if (!this.words) return;
    const layer = document.createElement("canvas");
    layer.width = this.w; layer.height = this.h;
    const image = new ImageData(new Uint8ClampedArray(this.words.buffer), this.w, this.h);
    layer.getContext("2d").putImageData(image, 0, 0);
    ctx.save(); ctx.setTransform(1, 0, 0, 1, 0, 0); ctx.globalAlpha = alpha; ctx.drawImage(layer, 0, 0); ctx.restore();
  }
}

// Paths by colour: many shapes filled and stroked in a few calls.
class Batch {
  constructor() { this.paths = new Map(); }
  path(colour) {
    let p = this.paths.get(colour);
    if (!p) { p = { fill: new Path2D(), line: new Path2D() }; this.paths.set(colour, p); }
    return p;
  }
}

// Where more than MANY records of a kind are in sight, circles are set pixel by pixel, and the
// colours of the lights' other shapes are grouped to 16 steps a channel: thousands of circles as
// paths take the browser far longer to draw. So that a drawing takes a bounded time, circles
// that would cover the map more than COVER times over are drawn as their rims alone, and rims
// that would, as dots.
const MANY = 4000, COVER = 8;

// How circles of these radii (in pixels) are drawn on a map of w by h pixels: "path", "pixels",
// "rims" or "dots".
function circlesAs(radii, w, h) {
  if (radii.length <= MANY) return "path";
  const most = Math.hypot(w, h);
  let area = 0, rims = 0;
  for (const r of radii) { const c = Math.min(r, most); area += Math.PI * c * c; rims += 2 * Math.PI * c; }
  const screen = Math.max(1, w * h) * COVER;
  return area <= screen ? "pixels" : rims <= screen ? "rims" : "dots";
}

// A shape drawn twice on `g`: a dark rim under it and its colour over it, so that it stands out
// on any ground and among any number of records.
function outlined(g, colour, width, shape, dash) {
  g.beginPath(); shape();
  g.setLineDash([]); g.strokeStyle = "rgba(0,0,0,.85)"; g.lineWidth = width + 2.5; g.stroke();
  if (dash) g.setLineDash(dash);
  g.strokeStyle = colour; g.lineWidth = width; g.stroke();
  g.setLineDash([]);
}

// The marks of changes and warnings, each drawn once into a small image (a sprite) about its
// record's place, then set as pixels wherever a record has it: the same size on the screen at any
// zoom, and quick for hundreds of thousands of records.
const SHAPES = {
  ring: g => outlined(g, "#ffffff", 2, () => { g.moveTo(8, 0); g.arc(0, 0, 8, 0, 2 * Math.PI); }, [3, 2]),
  plus: g => outlined(g, "#ffffff", 2, () => { g.moveTo(8, -12); g.lineTo(16, -12); g.moveTo(12, -16); g.lineTo(12, -8); }),
  cross: g => outlined(g, "#dddddd", 2, () => { g.moveTo(-5, -5); g.lineTo(5, 5); g.moveTo(5, -5); g.lineTo(-5, 5); }),
  old: g => outlined(g, "#c8c8c8", 1.5, () => { g.moveTo(5, 0); g.arc(0, 0, 5, 0, 2 * Math.PI); }, [4, 3]),
  warned: g => {
    const triangle = () => { g.moveTo(0, -16); g.lineTo(6, -6); g.lineTo(-6, -6); g.closePath(); };
    g.beginPath(); triangle(); g.fillStyle = "rgba(240,176,64,.35)"; g.fill();
    outlined(g, "#f0b040", 1.5, triangle);
  },
};
const HALF = 20;  // every shape lies within this many CSS pixels of its record's place

// A sprite of its covered pixels alone: n by n pixels in all, and each covered one's place and
// colour. `pixels` are n * n RGBA words.
function spriteOf(pixels, n) {
  const xs = [], ys = [], colours = [];
  pixels.forEach((p, at) => { if (p >>> 24) { xs.push(at % n); ys.push(Math.floor(at / n)); colours.push(p); } });
  return { n, xs: Int16Array.from(xs), ys: Int16Array.from(ys), colours: Uint32Array.from(colours) };
}

// The sprites of every mark for `dpr` device pixels to a CSS pixel.
function sprites(dpr) {
  const out = {}, n = Math.ceil(2 * HALF * dpr);
  for (const [shape, drawShape] of Object.entries(SHAPES)) {
    const c = document.createElement("canvas");
    c.width = c.height = n;
    const g = c.getContext("2d");
    g.setTransform(dpr, 0, 0, dpr, n / 2, n / 2);
    drawShape(g);
    out[shape] = spriteOf(new Uint32Array(g.getImageData(0, 0, n, n).data.buffer), n);
  }
  return out;
}

return { Pixels, Batch, MANY, COVER, circlesAs, outlined, HALF, spriteOf, sprites };
})();
if (typeof module === "object") module.exports = levelcPaint;
