// The page script's pure functions: the data's decoding, a value's text, the extent the first
// view fits, the marks and groups of changes, and the grid that hover and tap search.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const R = require(path.join(__dirname, "..", "..", "view", "page", "records.js"));

const FLAGS = { moved: 1, changed: 2, added: 4, removed: 8 };
const b64 = bytes => Buffer.from(bytes).toString("base64");

// A glow-like record: position (3 floats), radius, a 16-bit shader number: 18 bytes.
const GLOW = {
  word: "glow", size: 18,
  fields: [["position", "vec3", 0], ["radius", "f32", 12], ["shader_texture_id", "u16", 16]],
  roles: { position: "position", reach: "radius", shader: "shader_texture_id" },
};
function glowBytes(records) {
  const out = Buffer.alloc(18 * records.length);
  records.forEach(([x, y, z, radius, shader], i) => {
    out.writeFloatLE(x, 18 * i); out.writeFloatLE(y, 18 * i + 4); out.writeFloatLE(z, 18 * i + 8);
    out.writeFloatLE(radius, 18 * i + 12); out.writeUInt16LE(shader, 18 * i + 16);
  });
  return out;
}
function glowSet(records, more = {}) {
  return { ...GLOW, from: "text", file: "FSL_GLOWS.ltx", count: records.length, width: 5, names: {}, lines: [],
           warnings: {}, records: b64(glowBytes(records)), ...more };
}
function changesOf(list, before) {
  const index = Buffer.alloc(4 * list.length), old = [];
  list.forEach(([i, what], n) => {
    index.writeUInt32LE(i, 4 * n);
    if (!(what & FLAGS.added)) old.push(before[i]);
  });
  return { count: list.length, width: 5, index: b64(index), what: b64(list.map(c => c[1])), old: b64(glowBytes(old)) };
}

test("base64 gives back every byte, with or without padding, and refuses what is none", () => {
  const all = Buffer.from(Array.from({ length: 770 }, (_, i) => i * 7 % 256));
  for (let n = 0; n <= all.length; n += 97) {
    const bytes = all.subarray(0, n);
    assert.deepStrictEqual(Buffer.from(R.fromBase64(b64(bytes))), bytes);
    assert.deepStrictEqual(Buffer.from(R.fromBase64(b64(bytes).replace(/=+$/, ""))), bytes);
  }
  for (const bad of ["Zm9v!A==", "Z", "Zm9vY", "é==="]) assert.throws(() => R.fromBase64(bad), bad);
});

test("a float's text is the one the page gave it as decimal data", t => {
  const table = process.env.LEVELC_FLOAT_TABLE;
  if (!table) return t.skip("LEVELC_FLOAT_TABLE names no program");
  const lines = execFileSync(table, { maxBuffer: 1 << 26 }).toString().trim().split("\n");
  assert.ok(lines.length > 200000);
  const view = new DataView(new ArrayBuffer(4));
  let wrong = 0;
  for (const line of lines) {
    const [bits, text] = line.split(" ");
    view.setUint32(0, parseInt(bits, 16));
    const got = R.floatText(view.getFloat32(0)), want = String(JSON.parse(text));
    if (got !== want && wrong++ < 5) assert.fail(bits + ": " + got + ", not " + want);
  }
  for (const [v, text] of [[NaN, "NaN"], [Infinity, "Infinity"], [-Infinity, "-Infinity"], [-0, "0"]])
    assert.strictEqual(R.floatText(v), text);
});

test("a kind's records, names, lines and changes come back from its data", () => {
  const before = [[0, 0, 0, 1, 1], [5, 0, 5, 2, 1], [9, 9, 9, 3, 2]];
  const now = [[0, 0, 0, 1, 1], [6, 0, 5, 2, 1], [9, 9, 9, 4, 2], [1, 2, 3, 4, 0]];
  const changes = changesOf([[1, FLAGS.moved], [2, FLAGS.changed], [3, FLAGS.added]], before);
  const k = R.kindOf(glowSet(now, { names: { 2: "my glow" }, lines: [1, 1, 5, 2, -3, 1], changes }), FLAGS);
  assert.strictEqual(k.count, 4);
  assert.deepStrictEqual([...k.x], [0, 6, 9, 1]);
  assert.deepStrictEqual([...k.z], [0, 5, 9, 3]);
  assert.deepStrictEqual([...k.reach], [1, 2, 4, 4]);
  assert.deepStrictEqual([...k.lines], [1, 6, 11, 8]);
  assert.deepStrictEqual([0, 1, 2, 3].map(i => R.nameOf(k, i)), ["glow00000", "glow00001", "my glow", "glow00003"]);
  assert.deepStrictEqual([...k.changes.keys()], [1, 2, 3]);
  assert.strictEqual(R.valueText({}, k.at.position, k.changes.get(1).old, k.changes.get(1).base), "5, 0, 5");
  assert.strictEqual(R.valueText({}, k.at.radius, k.changes.get(2).old, k.changes.get(2).base), "3");
  assert.strictEqual(k.changes.get(3).old, null);
  // A removed record is named as the split named it in the level.
  const removed = R.kindOf(glowSet(now.slice(0, 2), { changes: changesOf([[2, FLAGS.removed]], before) }), FLAGS);
  assert.strictEqual(removed.changes.get(2).name, "glow00002");
  assert.throws(() => R.kindOf(glowSet(now, { count: 5 }), FLAGS), /bytes for 5 records/);
});

test("a light type's name comes from the data, any other as its hexadecimal form", () => {
  const D = { types: { names: ["UNKNOWN_0x0", "point", "spot", "directional"], other: "UNKNOWN_0x" } };
  assert.deepStrictEqual([0, 1, 3, 4, 255].map(t => R.typeName(D, t)),
                         ["UNKNOWN_0x0", "point", "directional", "UNKNOWN_0x4", "UNKNOWN_0xff"]);
});

test("the extent takes in each record's reach on every side, and old places, but nothing that cannot be drawn", () => {
  // Each side is set by another record's reach, beyond every point.
  const records = [[0, 0, 0, 1, 0], [-10, 0, 0, 5, 0], [10, 0, 0, 7, 0], [0, 0, -10, 2, 0], [0, 0, 10, 3, 0],
                   [NaN, 0, 500, 1, 0], [300, 0, Infinity, 1, 0], [1, 0, 1, Infinity, 0]];
  const k = R.kindOf(glowSet(records), FLAGS);
  assert.deepStrictEqual(R.extentOf([k]), [-15, -12, 17, 13]);
  // A negative reach reaches as far.
  assert.deepStrictEqual(R.extentOf([R.kindOf(glowSet([[0, 0, 0, -4, 0]]), FLAGS)]), [-4, -4, 4, 4]);
  // The old place of a moved record, without its reach.
  const moved = R.kindOf(glowSet([[0, 0, 0, 1, 0]], { changes: changesOf([[0, FLAGS.moved]], [[-50, 0, 60, 9, 0]]) }), FLAGS);
  assert.deepStrictEqual(R.extentOf([moved]), [-50, -1, 1, 60]);
  assert.strictEqual(R.extentOf([R.kindOf(glowSet([[NaN, 0, 0, 1, 0]]), FLAGS)]), null);
});

test("each kind of change has its marks and its words", () => {
  for (const [what, marks, words] of [
    [FLAGS.moved, ["trail@old"], "moved"],
    [FLAGS.changed, ["ring"], "changed"],
    [FLAGS.moved | FLAGS.changed, ["trail@old", "ring"], "moved and changed"],
    [FLAGS.added, ["plus"], "added"],
    [FLAGS.removed, ["cross@old"], "removed"],
  ]) {
    assert.deepStrictEqual(R.changeMarks(FLAGS, what).map(m => m.shape + (m.old ? "@old" : "")), marks, words);
    assert.strictEqual(R.changeWords(FLAGS, what), words);
  }
});

test("changes are grouped by what happened and the fields it touched, in the order they come", () => {
  const before = [[0, 0, 0, 1, 1], [1, 0, 0, 1, 1], [2, 0, 0, 1, 1], [3, 0, 0, 1, 1], [4, 0, 0, 1, 1]];
  const now = [[0, 0, 0, 2, 1], [1, 0, 0, 2, 1], [2, 0, 5, 1, 1], [3, 0, 0, 1, 1], [4, 0, 0, 1, 1], [5, 0, 0, 1, 1]];
  const changes = changesOf([[0, FLAGS.changed], [1, FLAGS.changed], [2, FLAGS.moved], [3, FLAGS.changed],
                             [5, FLAGS.added]], before);
  const k = R.kindOf(glowSet(now, { changes }), FLAGS);
  const groups = R.groupChanges({ flags: FLAGS }, [k]);
  assert.deepStrictEqual(groups.map(g => [R.groupTitle(g), g.indices]), [
    ["2 glows changed: radius", [0, 1]],
    ["1 glow moved", [2]],
    // The same bytes, but its number names another shader than before.
    ["1 glow changed: shader_texture_id (its name)", [3]],
    ["1 glow added", [5]],
  ]);
  const many = { k, words: "changed", fields: ["radius"], indices: new Array(200000).fill(0) };
  assert.strictEqual(R.groupTitle(many), "200,000 glows changed: radius");
});

test("the grid finds every record near a point, and only records", () => {
  let seed = 7;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const count = 5000, xs = new Float32Array(count), zs = new Float32Array(count);
  for (let i = 0; i < count; i++) { xs[i] = random() * 1000 - 500; zs[i] = random() * random() * 300; }
  xs[10] = NaN; zs[11] = Infinity;
  const grid = R.gridOf(xs, zs, count);
  for (const [x, z, r] of [[0, 0, 5], [-500, 0, 20], [499, 299, 50], [123, 45, 0.5], [2000, 0, 10], [0, 150, 600]]) {
    const found = new Set();
    grid.near(x, z, r, r, i => { found.add(i); });
    for (let i = 0; i < count; i++)
      if (Math.abs(xs[i] - x) <= r && Math.abs(zs[i] - z) <= r) assert.ok(found.has(i), `record ${i} near ${x}, ${z}`);
    assert.ok(!found.has(10) && !found.has(11));
    // The cells near the point, not the whole ground.
    if (r < 50) assert.ok(found.size < count / 10, `${found.size} records visited near ${x}, ${z}`);
  }
  let none = 0;
  R.gridOf(new Float32Array(0), new Float32Array(0), 0).near(0, 0, 1, 1, () => none++);
  assert.strictEqual(none, 0);
});

test("a record is found by its name, the split's or its own", () => {
  const k = R.kindOf(glowSet([[0, 0, 0, 1, 0], [1, 0, 0, 1, 0], [2, 0, 0, 1, 0]], { names: { 1: "lamp" } }), FLAGS);
  for (const [name, index] of [["glow00000", 0], ["lamp", 1], ["glow00002", 2], ["glow00001", -1], ["glow00003", -1],
                               ["glow0", -1], ["glow", -1], ["nothing", -1]])
    assert.strictEqual(R.indexOfName(k, name), index, name);
});

test("shader numbers that name another shader than in the level", () => {
  assert.deepStrictEqual(R.shadersRenamed(["", "a", "b", "c"], ["", "a", "x", "c"]), [2]);
  // A name added or left out at the end; number 0 never counts.
  assert.deepStrictEqual(R.shadersRenamed(["", "a", "b"], ["?", "a"]), [2]);
  assert.deepStrictEqual(R.shadersRenamed(["", "a"], ["", "a", "b", "c"]), [2, 3]);
});
