// The page's records: what the page's data holds, decoded, and the pure work on it that the
// drawing and the lists share: a value's text, the ground's extent, the marks of a change,
// changes grouped by what they changed, and a grid that finds the records near a point.
// Nothing here touches the document, so Node runs the same file in the unit tests.
"use strict";
const levelcRecords = (() => {

// Base64 (the standard alphabet, with or without "=" at the end) to bytes.
const SIXES = new Int16Array(128).fill(-1);
"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/".split("").forEach((c, i) => {
  SIXES[c.charCodeAt(0)] = i;
});
function fromBase64(text) {
  let end = text.length;
  while (end > 0 && text.charCodeAt(end - 1) === 61) end--;  // "="
  const out = new Uint8Array(Math.floor(end * 3 / 4));
  let o = 0, i = 0;
  const six = at => {
    const c = text.charCodeAt(at), v = c < 128 ? SIXES[c] : -1;
    if (v < 0) throw new Error("not base64 at " + at);
    return v;
  };
  for (; i + 4 <= end; i += 4) {
    const n = six(i) << 18 | six(i + 1) << 12 | six(i + 2) << 6 | six(i + 3);
    out[o++] = n >> 16; out[o++] = n >> 8 & 255; out[o++] = n & 255;
  }
  const rest = end - i;
  if (rest === 1) throw new Error("base64 ends in the middle of a byte");
  if (rest >= 2) {
    const n = six(i) << 18 | six(i + 1) << 12 | (rest === 3 ? six(i + 2) << 6 : 0);
    out[o++] = n >> 16;
    if (rest === 3) out[o++] = n >> 8 & 255;
  }
  return out;
}

// The text of a 32-bit float as the page shows it: a whole number below 1e15 in full, any other
// number in the fewest digits that read back as the same float (of those, the nearest to it, and
// of two as near the even one), in the script's own number form.
function floatText(v) {
  if (Number.isInteger(v) && Math.abs(v) < 1e15) return String(v);
  if (!isFinite(v)) return String(v);
  const a = Math.abs(v), sign = v < 0 ? -1 : 1;
  // The float's exact value, m times 2 to the power of e.
  const bits = new DataView(new ArrayBuffer(4));
  bits.setFloat32(0, a);
  const word = bits.getUint32(0), biased = word >>> 23, fraction = word & 0x7fffff;
  const m = BigInt(biased === 0 ? fraction : fraction | 0x800000), e = biased === 0 ? -149 : biased - 150;
  // How far d times 10 to the power of x is from it, in units that are the same for one x.
  const distance = (d, x) => {
    let A = BigInt(d), B = m;
    if (x >= 0) A *= 10n ** BigInt(x); else B *= 10n ** BigInt(-x);
    if (e >= 0) B *= 2n ** BigInt(e); else A *= 2n ** BigInt(-e);
    return A > B ? A - B : B - A;
  };
  for (let p = 1; p <= 9; p++) {
    const text = a.toExponential(p - 1), at = text.indexOf("e");
    const digits = +text.slice(0, at).replace(".", ""), x = +text.slice(at + 1) - (p - 1);
    let best = null, bestDistance = 0n;
    for (const d of [digits - 1, digits, digits + 1]) {
      if (d <= 0 || Math.fround(+(d + "e" + x)) !== a) continue;
      const far = distance(d, x);
      if (best === null || far < bestDistance || (far === bestDistance && d % 2 === 0)) { best = d; bestDistance = far; }
    }
    if (best !== null) return String(sign * +(best + "e" + x));
  }
  return String(v);
}

const FLOATS = { f32: 1, vec3: 3, color4: 4 };

// One kind of record (glows or lights) from its part of the data; `flags` are the change kinds.
function kindOf(set, flags) {
  const word = set.word;
  const bytes = set.records ? fromBase64(set.records) : new Uint8Array(0);
  const k = {
    word, set, size: set.size, count: set.count, bytes,
    view: new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength),
    fields: set.fields.map(([key, type, offset]) => ({ key, type, offset, n: FLOATS[type] || 1 })),
    at: {}, roles: set.roles,
  };
  for (const f of k.fields) k.at[f.key] = f;
  if (k.count * k.size !== bytes.length) throw new Error(word + "s: " + bytes.length + " bytes for " + k.count + " records");
  const position = k.at[set.roles.position].offset, reach = k.at[set.roles.reach].offset;
  k.x = new Float32Array(k.count); k.z = new Float32Array(k.count); k.reach = new Float32Array(k.count);
  for (let i = 0, base = 0; i < k.count; i++, base += k.size) {
    k.x[i] = k.view.getFloat32(base + position, true);
    k.z[i] = k.view.getFloat32(base + position + 8, true);
    k.reach[i] = k.view.getFloat32(base + reach, true);
  }
  // Header lines: runs of [step, how many] from line 0.
  k.lines = new Float64Array(k.count);
  for (let r = 0, i = 0, line = 0; r + 1 < set.lines.length; r += 2)
    for (let n = 0; n < set.lines[r + 1] && i < k.count; n++) { line += set.lines[r]; k.lines[i++] = line; }
  k.changes = changesOf(set.changes, k, flags);
  return k;
}

// A record's name: the text's own, or the split's for its index.
const splitName = (word, width, i) => word + String(i).padStart(width, "0");
function nameOf(k, i) {
  const own = k.set.names[i];
  return own !== undefined ? own : splitName(k.set.word, k.set.width, i);
}

// The changes: by index, what changed and the level's record of that index (a view of its bytes).
function changesOf(c, k, flags) {
  const changes = new Map();
  if (!c || !c.count) return changes;
  const index = new DataView(fromBase64(c.index).buffer), what = fromBase64(c.what), old = fromBase64(c.old);
  const oldView = new DataView(old.buffer);
  for (let n = 0, o = 0; n < c.count; n++) {
    const i = index.getUint32(4 * n, true), w = what[n];
    const change = { what: w, old: null, base: 0 };
    if (!(w & flags.added)) { change.old = oldView; change.base = o; o += k.size; }
    if (w & flags.removed) change.name = splitName(k.set.word, c.width, i);
    changes.set(i, change);
  }
  return changes;
}

// The record of a kind that has this name, or -1.
function indexOfName(k, name) {
  if (name.startsWith(k.set.word)) {
    const digits = name.slice(k.set.word.length);
    if (/^[0-9]+$/.test(digits) && +digits < k.count && nameOf(k, +digits) === name) return +digits;
  }
  for (const key of Object.keys(k.set.names)) if (k.set.names[key] === name && +key < k.count) return +key;
  return -1;
}

// A field's value as the page shows it, from a record's bytes at `base`.
function valueText(D, field, view, base) {
  const at = base + field.offset;
  switch (field.type) {
    case "u16": return String(view.getUint16(at, true));
    case "u32": return String(view.getUint32(at, true));
    case "type": return typeName(D, view.getUint32(at, true));
    default: {
      const out = [];
      for (let c = 0; c < field.n; c++) out.push(floatText(view.getFloat32(at + 4 * c, true)));
      return out.join(", ");
    }
  }
}
const typeName = (D, t) => t < D.types.names.length ? D.types.names[t] : D.types.other + t.toString(16);
const f32 = (view, base, field, c) => view.getFloat32(base + field.offset + 4 * (c || 0), true);

// The words of a change: "moved and changed", "added", "removed".
function changeWords(flags, what) {
  return Object.keys(flags).filter(word => what & flags[word]).join(" and ");
}

// The marks a change is drawn with: each a shape and whether it stands at the old place.
function changeMarks(flags, what) {
  if (what & flags.added) return [{ shape: "plus", old: false }];
  if (what & flags.removed) return [{ shape: "cross", old: true }];
  const marks = [];
  if (what & flags.moved) marks.push({ shape: "trail", old: true });
  if (what & flags.changed) marks.push({ shape: "ring", old: false });
  return marks;
}

// The fields whose bytes differ between record i and the level's record of its index.
function fieldsChanged(k, i, change) {
  if (!change.old) return [];
  const out = [];
  for (const f of k.fields) {
    const width = f.type === "u16" ? 2 : 4 * f.n;
    for (let b = 0; b < width; b++)
      if (k.view.getUint8(i * k.size + f.offset + b) !== change.old.getUint8(change.base + f.offset + b)) {
        out.push(f.key); break;
      }
  }
  return out;
}

// Changes grouped by kind, what happened and the fields it touched, in the order they first
// come: [{k, what, words, fields, indices}]. A glow whose shader number names another shader
// than before, with the same bytes, changed its shader's name.
function groupChanges(D, kinds) {
  const groups = [], byKey = new Map();
  for (const k of kinds) {
    for (const [i, change] of k.changes) {
      let fields = [];
      if (!(change.what & (D.flags.added | D.flags.removed))) {
        fields = fieldsChanged(k, i, change).filter(key => key !== k.roles.position);
        if (fields.length === 0 && change.what & D.flags.changed && k.roles.shader) fields = [k.roles.shader + " (its name)"];
      }
      const key = k.word + "|" + change.what + "|" + fields.join(",");
      let g = byKey.get(key);
      if (!g) {
        g = { k, what: change.what, words: changeWords(D.flags, change.what), fields, indices: [] };
        byKey.set(key, g); groups.push(g);
      }
      g.indices.push(i);
    }
  }
  return groups;
}

// The shader numbers (from 1; 0 is the empty name) whose name differs between the level's list
// `before` and the list `now`, a number that only one of them has included.
function shadersRenamed(now, before) {
  const renamed = [];
  for (let id = 1; id < Math.max(now.length, before.length); id++) if (now[id] !== before[id]) renamed.push(id);
  return renamed;
}

// "200,000 glows changed: radius"
function groupTitle(g) {
  const n = g.indices.length;
  return n.toLocaleString("en-US") + " " + g.k.word + (n === 1 ? "" : "s") + " " + g.words +
    (g.fields.length ? ": " + g.fields.join(", ") : "");
}

// The ground that the first view fits: every record's point and the circle of its reach, and
// the old place of every changed one; what is not a finite number is left out. [min x, min z,
// max x, max z], or null when nothing can be drawn.
function extentOf(kinds) {
  let x0 = Infinity, z0 = Infinity, x1 = -Infinity, z1 = -Infinity;
  const add = (x, z, reach) => {
    if (!isFinite(x) || !isFinite(z)) return;
    const r = isFinite(reach) ? Math.abs(reach) : 0;
    x0 = Math.min(x0, x - r); x1 = Math.max(x1, x + r);
    z0 = Math.min(z0, z - r); z1 = Math.max(z1, z + r);
  };
  for (const k of kinds) {
    for (let i = 0; i < k.count; i++) add(k.x[i], k.z[i], k.reach[i]);
    const position = k.at[k.roles.position];
    for (const [, c] of k.changes)
      if (c.old) add(f32(c.old, c.base, position, 0), f32(c.old, c.base, position, 2), 0);
  }
  return x0 > x1 ? null : [x0, z0, x1, z1];
}

// A grid over the ground: each cell lists the records whose point lies in it, so that the records
// near a point are found without looking at every record.
function gridOf(xs, zs, count) {
  let x0 = Infinity, z0 = Infinity, x1 = -Infinity, z1 = -Infinity;
  for (let i = 0; i < count; i++) {
    if (!isFinite(xs[i]) || !isFinite(zs[i])) continue;
    x0 = Math.min(x0, xs[i]); x1 = Math.max(x1, xs[i]); z0 = Math.min(z0, zs[i]); z1 = Math.max(z1, zs[i]);
  }
  const side = Math.max(1, Math.ceil(Math.sqrt(count / 2)));
  const cw = Math.max((x1 - x0) / side, 1e-30), ch = Math.max((z1 - z0) / side, 1e-30);
  const cell = (v, lo, w) => Math.min(side - 1, Math.max(0, Math.floor((v - lo) / w)));
  const starts = new Uint32Array(side * side + 1), cells = new Int32Array(count).fill(-1);
  for (let i = 0; i < count; i++) {
    if (!isFinite(xs[i]) || !isFinite(zs[i])) continue;
    cells[i] = cell(zs[i], z0, ch) * side + cell(xs[i], x0, cw);
    starts[cells[i] + 1]++;
  }
  for (let c = 0; c < side * side; c++) starts[c + 1] += starts[c];
  const order = new Uint32Array(starts[side * side]), fill = starts.slice(0, side * side);
  for (let i = 0; i < count; i++) if (cells[i] >= 0) order[fill[cells[i]]++] = i;
  return {
    // Calls visit(i) for every record whose point lies within the box around (x, z), and for
    // some others near it.
    near(x, z, rx, rz, visit) {
      if (!(x0 <= x1) || !(x + rx >= x0 && x - rx <= x1 && z + rz >= z0 && z - rz <= z1)) return;
      const ca = cell(x - rx, x0, cw), cb = cell(x + rx, x0, cw), ra = cell(z - rz, z0, ch), rb = cell(z + rz, z0, ch);
      for (let r = ra; r <= rb; r++)
        for (let c = ca; c <= cb; c++)
          for (let o = starts[r * side + c], end = starts[r * side + c + 1]; o < end; o++) visit(order[o]);
    },
  };
}

return { fromBase64, floatText, kindOf, nameOf, indexOfName, splitName, valueText, typeName, f32, changeWords, changeMarks,
         fieldsChanged, groupChanges, shadersRenamed, groupTitle, extentOf, gridOf };
})();
if (typeof module === "object") module.exports = levelcRecords;
