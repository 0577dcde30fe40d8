// The page's painting that needs no browser: pixels laid over one another, circles of a radius,
// sprites, and how circles are drawn so that a drawing takes a bounded time.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const P = require(path.join(__dirname, "..", "..", "view", "page", "paint.js"));

const rgba = (r, g, b, a) => (a << 24 | b << 16 | g << 8 | r) >>> 0;
const channels = w => [w & 255, w >>> 8 & 255, w >>> 16 & 255, w >>> 24];

test("a colour laid over another mixes as one paint over another does", () => {
  const p = new P.Pixels(4, 1, 1);
  p.over(0, 255, 0, 0, 1);                       // on nothing: the colour as it is
  assert.deepStrictEqual(channels(p.data[0]), [255, 0, 0, 255]);
  p.over(0, 0, 0, 255, 0.5);                     // half over opaque red
  assert.deepStrictEqual(channels(p.data[0]), [128, 0, 128, 255]);
  p.over(1, 0, 255, 0, 0.5);                     // half on nothing stays half
  p.over(1, 0, 255, 0, 0.5);                     // and twice is three quarters
  assert.deepStrictEqual(channels(p.data[1]), [0, 255, 0, 192]);
  p.over(2, 10, 20, 30, 0.25);
  p.over(2, 200, 100, 50, 0.25);                 // the later colour weighs more
  const [r, g, b, a] = channels(p.data[2]);
  assert.ok(r > 105 && r < 125 && g > 60 && g < 70 && b > 40 && b < 45 && a === 112, channels(p.data[2]).join());
});

test("a circle covers its rim and, with a fill, its inside, within the layer", () => {
  const p = new P.Pixels(40, 40, 1), red = rgba(255, 0, 0, 255);
  p.circle(20, 20, 10, red, 0.5, 1, 2);
  const at = (x, y) => channels(p.data[y * 40 + x]);
  assert.deepStrictEqual(at(30, 20), [255, 0, 0, 255]);   // on the rim
  assert.deepStrictEqual(at(20, 20)[3], 128);             // inside, half
  assert.deepStrictEqual(at(35, 20)[3], 0);               // outside
  assert.deepStrictEqual(at(0, 0)[3], 0);
  const rim = new P.Pixels(40, 40, 1);
  rim.circle(20, 20, 10, red, 0, 1, 2);                   // no fill: the inside stays empty
  assert.strictEqual(rim.data[20 * 40 + 20], 0);
  assert.deepStrictEqual(channels(rim.data[20 * 40 + 30]), [255, 0, 0, 255]);
  // Cut by the layer's edges, without a word written outside it.
  const edge = new P.Pixels(10, 10, 1);
  edge.circle(0, 0, 30, red, 0.5, 1, 2);
  edge.circle(9, 9, 3, red, 0.5, 1, 2);
  assert.strictEqual(edge.data.length, 100);
});

test("two device pixels to a CSS pixel draw everything twice as large", () => {
  const p = new P.Pixels(40, 40, 2), red = rgba(255, 0, 0, 255);
  p.square(10, 10, 2, red);
  const covered = [...p.data].filter(w => w !== 0).length;
  assert.strictEqual(covered, 16);
  assert.notStrictEqual(p.data[20 * 40 + 20], 0);
});

test("a sprite keeps only what it covers and lands with its middle on the point", () => {
  const n = 4, pixels = new Uint32Array(n * n);
  pixels[1 * n + 2] = rgba(1, 2, 3, 255);
  pixels[3 * n + 0] = rgba(4, 5, 6, 128);
  const sprite = P.spriteOf(pixels, n);
  assert.deepStrictEqual([...sprite.xs], [2, 0]);
  assert.deepStrictEqual([...sprite.ys], [1, 3]);
  const p = new P.Pixels(10, 10, 1);
  p.stamp(5, 5, sprite);                                   // its corner at (3, 3)
  assert.deepStrictEqual(channels(p.data[4 * 10 + 5]), [1, 2, 3, 255]);
  assert.strictEqual(channels(p.data[6 * 10 + 3])[3], 128);
  p.stamp(1, 2, sprite);                                   // half outside: only what is inside
  p.stamp(100, 100, sprite);
  assert.strictEqual([...p.data].filter(w => w !== 0).length, 2 + 1);
});

test("circles are paths while few, pixels while they cover the map a few times, then rims, then dots", () => {
  const w = 100, h = 100, many = P.MANY + 1;
  assert.strictEqual(P.circlesAs(new Array(P.MANY).fill(1000), w, h), "path");
  // The area of all of them against COVER times the map.
  const area = r => many * Math.PI * r * r, rims = r => many * 2 * Math.PI * r;
  const small = Math.sqrt(P.COVER * w * h / many / Math.PI) * 0.99;
  assert.ok(area(small) <= P.COVER * w * h);
  assert.strictEqual(P.circlesAs(new Array(many).fill(small), w, h), "pixels");
  assert.strictEqual(P.circlesAs(new Array(many).fill(small * 1.1), w, h), "rims");
  const large = P.COVER * w * h / many / 2 / Math.PI * 1.01;
  assert.ok(rims(large) > P.COVER * w * h);
  assert.strictEqual(P.circlesAs(new Array(many).fill(large), w, h), "dots");
  // A circle far larger than the map counts as one across it.
  assert.strictEqual(P.circlesAs(new Array(many).fill(1e9), 1, 1), P.circlesAs(new Array(many).fill(Math.hypot(1, 1)), 1, 1));
});
