// The page's HTML, style and script around the data. The script reads the data from the
// element "levelc-data", draws on one canvas and keeps everything it shows in the page itself.
// Once the first drawing is done, the body's data-drawn attribute holds the number of records
// drawn, for whoever waits for the page (the browser tests do).
#include "view/page.h"

namespace levelc::view {

// Holds the fixed HTML on both sides of the data: head, JSON and tail, written in that order, make
// one document. The script in the tail parses the JSON once into flat number arrays, one set for
// glows and one for lights, and both drawing and picking read those arrays. Input handlers change
// the shared view, the selection or a checkbox and then ask for a redraw, so the canvas is
// repainted whole from that state. At the start the canvas is measured before the view is fitted,
// because fitting divides the canvas size by the ground's extent, and a name in the address is
// looked up after that, so that its centring is not overwritten.
const std::string_view page_head = R"levelc(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width,initial-scale=1">
<title>levelc view</title>
<style>
html,body{margin:0;height:100%;background:#14161a;color:#d8dce2;font:13px/1.35 system-ui,sans-serif}
#bar{display:flex;flex-wrap:wrap;gap:4px 12px;align-items:center;padding:6px 8px;background:#1e2228;border-bottom:1px solid #333}
#bar input[type=search]{width:14em;background:#101215;color:inherit;border:1px solid #444;padding:2px 4px}
#bar button{background:#2a2f37;color:inherit;border:1px solid #444;padding:2px 8px;cursor:pointer}
#status{color:#f0b040}
#main{position:absolute;top:var(--bar,38px);left:0;right:0;bottom:0;display:flex}
#map{flex:1;min-width:0;display:block;touch-action:none;cursor:crosshair}
#side{width:300px;overflow:auto;background:#1a1d22;border-left:1px solid #333;padding:6px 10px;box-sizing:border-box}
#side h2{font-size:13px;margin:10px 0 4px;color:#fff}
#info table{border-collapse:collapse;width:100%}
#info td{padding:1px 4px;vertical-align:top;word-break:break-all}
#info td:first-child{color:#9aa3ad;white-space:nowrap}
#info .warning{color:#f0b040;word-break:break-word}
#notice{color:#f0b040;font-weight:bold;word-break:break-word}
#info .old{color:#8a8f96}
#changes{margin:0;padding-left:1.6em}
#changes a,#warned a{color:#8cc4ff}
.sym{display:inline-block;width:16px;height:12px;vertical-align:middle;margin-right:4px}
</style></head><body>
<div id="bar">
<strong id="title"></strong>
<input id="search" type="search" placeholder="find a section by name" aria-label="find a section by name">
<button id="find">find</button>
<label><input type="checkbox" id="show-glows" checked> glows</label>
<label><input type="checkbox" id="show-point" checked> point</label>
<label><input type="checkbox" id="show-spot" checked> spot</label>
<label><input type="checkbox" id="show-directional" checked> directional</label>
<label><input type="checkbox" id="show-other" checked> other types</label>
<label><input type="checkbox" id="show-changes" checked> changes</label>
<button id="fit">fit all</button>
<span id="status" role="status"></span>
</div>
<div id="main"><canvas id="map"></canvas>
<aside id="side">
<section id="notice" class="warning" role="alert" hidden></section>
<section id="info"><p>Hover over or tap a glow or light to see its values.</p></section>
<section id="legend"></section>
<section><h2 id="changes-title">Changes</h2><ol id="changes"></ol><button id="more" hidden>more</button></section>
<section><h2 id="warned-title">Warnings</h2><ol id="warned"></ol></section>
</aside></div>
<script id="levelc-data" type="application/json">)levelc";

// kind() takes the layout from the field list, so the values must come in the same order as the
// fields. With a vec3 position, then a plain range, then a color4, the places are 0, 3 and 4 and
// the width is 8; the range of record 2 is then at 2 * 8 + 3 = 19. JSON has no infinities, so
// num() reads them from the strings "inf" and "-inf" and turns other strings into NaN. Lines
// arrive as differences: 12, 5, 5 become 12, 17, 22. Names given as 0 are filled in here, before
// find() calls string methods on them.
const std::string_view page_tail = R"levelc(</script>
<script>
"use strict";
(function () {
const D = JSON.parse(document.getElementById("levelc-data").textContent);
const $ = id => document.getElementById(id);
const num = v => typeof v === "number" ? v : v === "inf" ? Infinity : v === "-inf" ? -Infinity : NaN;
const MOVED = 1, CHANGED = 2, ADDED = 4, REMOVED = 8;
const TYPES = ["UNKNOWN_0x0", "point", "spot", "directional"];
const typeName = t => t < TYPES.length ? TYPES[t] : "UNKNOWN_0x" + t.toString(16);

// One kind of record: the values of record i start at i * width; at[key] is a field's place.
function kind(set, word) {
  const k = { word, set, at: {}, width: 0 };
  for (const [key, type] of set.fields) {
    k.at[key] = k.width;
    k.width += type === "vec3" ? 3 : type === "color4" ? 4 : 1;
  }
  k.v = Float64Array.from(set.values, num);
  k.count = k.width ? k.v.length / k.width : 0;
  k.lines = new Array(set.lines.length);
  let line = 0;
  for (let i = 0; i < set.lines.length; i++) { line += set.lines[i]; k.lines[i] = line; }
  // A name given as 0 is the split's for its index.
  for (let i = 0; i < set.names.length; i++)
    if (set.names[i] === 0) set.names[i] = set.word + String(i).padStart(set.width, "0");
  k.changes = new Map();
  for (const [index, what, old, name] of set.changes)
    k.changes.set(index, { what, old: Float64Array.from(old, num), name });
  k.removed = set.changes.filter(c => c[1] & REMOVED).map(c => c[0]);
  return k;
}
const glows = kind(D.glows, "glow"), lights = kind(D.lights, "light");
const kinds = [glows, lights];
const x = (k, i) => k.v[i * k.width + k.at.position];
const y = (k, i) => k.v[i * k.width + k.at.position + 1];
const z = (k, i) => k.v[i * k.width + k.at.position + 2];
const field = (k, i, key, c) => k.v[i * k.width + k.at[key] + (c || 0)];

document.title = "levelc view: " + D.level;
$("title").textContent = D.level;
if (D.notice) {
  $("notice").textContent = D.notice;
  $("notice").hidden = false;
}

const canvas = $("map"), ctx = canvas.getContext("2d");
let W = 0, H = 0, dpr = 1;
const view = { cx: 0, cz: 0, s: 1 };  // the ground's point at the middle, pixels per metre
let selected = null, hovered = null, drawn = 0, pending = false;
let handled = false;  // the view was moved, zoomed or centred since it last fitted all

function size() {
  $("main").style.setProperty("--bar", $("bar").offsetHeight + "px");
  document.documentElement.style.setProperty("--bar", $("bar").offsetHeight + "px");
  dpr = window.devicePixelRatio || 1;
  W = canvas.clientWidth; H = canvas.clientHeight;
  canvas.width = Math.max(1, Math.round(W * dpr)); canvas.height = Math.max(1, Math.round(H * dpr));
}
// The top view: x to the right, z up.
const sx = wx => W / 2 + (wx - view.cx) * view.s;
const sy = wz => H / 2 - (wz - view.cz) * view.s;
const gx = px => view.cx + (px - W / 2) / view.s;
const gz = py => view.cz - (py - H / 2) / view.s;

function fit() {
  const g = D.ground;
  if (!g) { view.cx = 0; view.cz = 0; view.s = 10; return; }
  // A lone record, or records on one line, get ten metres around them.
  const w = Math.max(g[2] - g[0], 10), h = Math.max(g[3] - g[1], 10);
  view.cx = (g[0] + g[2]) / 2; view.cz = (g[1] + g[3]) / 2;
  view.s = Math.max(1e-9, Math.min((W - 40) / w, (H - 40) / h));
}

// 1, 2 or 5 times a power of ten: the grid's step in metres, at least `px` pixels apart.
function step(px) {
  const m = px / view.s, p = Math.pow(10, Math.floor(Math.log10(m)));
  for (const f of [1, 2, 5, 10]) if (f * p >= m) return f * p;
  return 10 * p;
}
const metres = v => (Math.abs(v) >= 1000 ? (v / 1000).toPrecision(4).replace(/\.?0+$/, "") + " km"
                                       : +v.toPrecision(4) + " m");

function shown(k, i) {
  if (k === glows) return $("show-glows").checked;
  const t = field(k, i, "type");
  const box = t === 1 ? "show-point" : t === 2 ? "show-spot" : t === 3 ? "show-directional" : "show-other";
  return $(box).checked;
}
const rgba = (hex, a) => "rgba(" + parseInt(hex.slice(1, 3), 16) + "," + parseInt(hex.slice(3, 5), 16) + "," +
                         parseInt(hex.slice(5, 7), 16) + "," + a + ")";
const inside = (px, py, r) => px + r >= 0 && px - r <= W && py + r >= 0 && py - r <= H;

function drawGrid() {
  const st = step(60);
  ctx.lineWidth = 1;
  ctx.font = "11px system-ui,sans-serif";
  const x0 = Math.floor(gx(0) / st) * st, z0 = Math.floor(gz(H) / st) * st;
  ctx.strokeStyle = "#252a31"; ctx.beginPath();
  for (let v = x0; sx(v) <= W; v += st) { const p = Math.round(sx(v)) + 0.5; ctx.moveTo(p, 0); ctx.lineTo(p, H); }
  for (let v = z0; sy(v) >= 0; v += st) { const p = Math.round(sy(v)) + 0.5; ctx.moveTo(0, p); ctx.lineTo(W, p); }
  ctx.stroke();
  ctx.strokeStyle = "#3a414b"; ctx.beginPath();  // the axes
  ctx.moveTo(Math.round(sx(0)) + 0.5, 0); ctx.lineTo(Math.round(sx(0)) + 0.5, H);
  ctx.moveTo(0, Math.round(sy(0)) + 0.5); ctx.lineTo(W, Math.round(sy(0)) + 0.5);
  ctx.stroke();
  ctx.fillStyle = "#6b7480";
  for (let v = x0; sx(v) <= W; v += st) if (sx(v) > 30) ctx.fillText(metres(v), sx(v) + 2, H - 4);
  for (let v = z0; sy(v) >= 0; v += st) if (sy(v) < H - 20) ctx.fillText(metres(v), 2, sy(v) - 2);
  // The scale bar.
  const len = st * view.s;
  const bar = H - 26;
  ctx.fillStyle = "rgba(20,22,26,.85)"; ctx.fillRect(W - len - 30, bar - 24, len + 22, 30);
  ctx.strokeStyle = "#d8dce2"; ctx.beginPath();
  ctx.moveTo(W - len - 20, bar - 4); ctx.lineTo(W - len - 20, bar); ctx.lineTo(W - 20, bar); ctx.lineTo(W - 20, bar - 4);
  ctx.stroke();
  ctx.fillStyle = "#d8dce2"; ctx.fillText("scale: " + metres(st), W - len - 20, bar - 8);
}

function drawGlows() {
  if (!$("show-glows").checked) return;
  // One path per shader: a glow is a circle of its radius in its shader's colour; one smaller
  // than two pixels a dot, so that a level seen whole stays quick to draw.
  const colours = D.shaders.colours, paths = new Map(), dots = new Map();
  for (let i = 0; i < glows.count; i++) {
    const px = sx(x(glows, i)), py = sy(z(glows, i)), r = Math.abs(field(glows, i, "radius")) * view.s;
    if (!(r >= 0) || !inside(px, py, r)) continue;
    const id = field(glows, i, "shader_texture_id");
    const c = id < colours.length ? colours[id] : "#9aa3ad";
    if (r < 2) {
      if (!dots.has(c)) dots.set(c, new Path2D());
      dots.get(c).rect(px - 1, py - 1, 2, 2);
    } else {
      if (!paths.has(c)) paths.set(c, new Path2D());
      const p = paths.get(c); p.moveTo(px + r, py); p.arc(px, py, r, 0, 2 * Math.PI);
    }
    drawn++;
  }
  ctx.lineWidth = 1.5;
  for (const [c, p] of paths) { ctx.fillStyle = rgba(c, 0.18); ctx.fill(p); ctx.strokeStyle = c; ctx.stroke(p); }
  for (const [c, p] of dots) { ctx.fillStyle = c; ctx.fill(p); }
}

function drawLights() {
  const colours = D.lights.colours;
  for (let i = 0; i < lights.count; i++) {
    if (!shown(lights, i)) continue;
    const px = sx(x(lights, i)), py = sy(z(lights, i));
    const range = Math.abs(field(lights, i, "range")) * view.s;
    const reach = Math.max(range, 40);
    if (!inside(px, py, reach) || !isFinite(px) || !isFinite(py)) continue;
    const c = colours[i], t = field(lights, i, "type");
    const dx = field(lights, i, "direction", 0), dz = field(lights, i, "direction", 2);
    const heading = Math.atan2(-dz, dx);  // on the screen, where y grows downwards
    if (t === 2) {
      // A spot light: its outer cone (phi) over its range, the inner one (theta) as two lines.
      const phi = Math.min(Math.abs(field(lights, i, "phi")), 2 * Math.PI) / 2;
      const theta = Math.min(Math.abs(field(lights, i, "theta")), 2 * Math.PI) / 2;
      const r = Math.max(range, 12);
      ctx.fillStyle = rgba(c, 0.22); ctx.beginPath(); ctx.moveTo(px, py);
      ctx.arc(px, py, r, heading - phi, heading + phi); ctx.closePath(); ctx.fill();
      ctx.strokeStyle = rgba(c, 0.8); ctx.lineWidth = 1; ctx.beginPath();
      for (const a of [heading - theta, heading + theta]) { ctx.moveTo(px, py); ctx.lineTo(px + r * Math.cos(a), py + r * Math.sin(a)); }
      ctx.stroke();
    } else if (t === 3) {
      // A directional light: an arrow along its direction.
      const L = 36, ex = px + L * Math.cos(heading), ey = py + L * Math.sin(heading);
      ctx.strokeStyle = c; ctx.lineWidth = 2; ctx.beginPath(); ctx.moveTo(px, py); ctx.lineTo(ex, ey);
      for (const a of [heading + 2.6, heading - 2.6]) { ctx.moveTo(ex, ey); ctx.lineTo(ex + 9 * Math.cos(a), ey + 9 * Math.sin(a)); }
      ctx.stroke();
    } else if (range >= 1) {
      ctx.fillStyle = rgba(c, 0.16); ctx.beginPath(); ctx.arc(px, py, range, 0, 2 * Math.PI); ctx.fill();
      ctx.strokeStyle = rgba(c, 0.5); ctx.lineWidth = 1; ctx.stroke();
    }
    ctx.fillStyle = c; ctx.beginPath(); ctx.arc(px, py, 4.5, 0, 2 * Math.PI); ctx.fill();
    ctx.strokeStyle = "#000"; ctx.lineWidth = 1; ctx.stroke();
    drawn++;
  }
}

function drawMarks() {
  const showChanges = $("show-changes").checked;
  ctx.lineWidth = 1.5;
  for (const k of kinds) {
    if (showChanges) {
      for (const [i, c] of k.changes) {
        if (c.what & ADDED) {
          if (!shown(k, i)) continue;
          const px = sx(x(k, i)), py = sy(z(k, i));
          ctx.strokeStyle = "#ffffff"; ctx.beginPath();
          ctx.moveTo(px + 8, py - 12); ctx.lineTo(px + 16, py - 12); ctx.moveTo(px + 12, py - 16); ctx.lineTo(px + 12, py - 8);
          ctx.stroke();
          continue;
        }
        const ox = sx(c.old[k.at.position]), oy = sy(c.old[k.at.position + 2]);
        if (c.what & REMOVED) {
          ctx.strokeStyle = "rgba(200,200,200,.6)"; ctx.beginPath();
          ctx.moveTo(ox - 5, oy - 5); ctx.lineTo(ox + 5, oy + 5); ctx.moveTo(ox + 5, oy - 5); ctx.lineTo(ox - 5, oy + 5);
          ctx.stroke();
          continue;
        }
        if (!shown(k, i)) continue;
        const px = sx(x(k, i)), py = sy(z(k, i));
        if (c.what & MOVED) {
          ctx.strokeStyle = "rgba(200,200,200,.45)"; ctx.setLineDash([4, 3]); ctx.beginPath();
          ctx.arc(ox, oy, 5, 0, 2 * Math.PI); ctx.moveTo(ox, oy); ctx.lineTo(px, py); ctx.stroke(); ctx.setLineDash([]);
        }
        if (c.what & CHANGED) {
          ctx.strokeStyle = "#ffffff"; ctx.setLineDash([2, 2]); ctx.beginPath();
          ctx.arc(px, py, 8, 0, 2 * Math.PI); ctx.stroke(); ctx.setLineDash([]);
        }
      }
    }
    // A record the build warned about: an amber triangle above it.
    for (const key of Object.keys(k.set.warnings)) {
      const i = +key;
      if (i >= k.count || !shown(k, i)) continue;
      const px = sx(x(k, i)), py = sy(z(k, i)) - 10;
      if (!inside(px, py, 8)) continue;
      ctx.strokeStyle = "#f0b040"; ctx.beginPath();
      ctx.moveTo(px, py - 6); ctx.lineTo(px + 6, py + 4); ctx.lineTo(px - 6, py + 4); ctx.closePath(); ctx.stroke();
    }
  }
  for (const pick of [hovered, selected]) {
    if (!pick) continue;
    const [px, py] = place(pick);
    ctx.strokeStyle = pick === selected ? "#ffe14a" : "#ffffff"; ctx.lineWidth = 2;
    ctx.beginPath(); ctx.arc(px, py, 12, 0, 2 * Math.PI); ctx.stroke();
  }
}

// A pick: {k, i} for a record, {k, i, gone: true} for a removed one (drawn at its old place).
function place(p) {
  if (p.gone) { const o = p.k.changes.get(p.i).old; return [sx(o[p.k.at.position]), sy(o[p.k.at.position + 2])]; }
  return [sx(x(p.k, p.i)), sy(z(p.k, p.i))];
}

function draw() {
  pending = false;
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx.fillStyle = "#14161a"; ctx.fillRect(0, 0, W, H);
  drawn = 0;
  drawGrid(); drawGlows(); drawLights(); drawMarks();
  document.body.dataset.drawn = String(drawn);
}
function redraw() { if (!pending) { pending = true; requestAnimationFrame(draw); } }

// The record nearest to the point on the screen, within 10 pixels (or inside a glow's circle).
function pickAt(px, py) {
  let best = null, bestD = 100;
  for (const k of kinds) {
    for (let i = 0; i < k.count; i++) {
      const dx = sx(x(k, i)) - px, dy = sy(z(k, i)) - py, d = dx * dx + dy * dy;
      if (d < bestD && shown(k, i)) { bestD = d; best = { k, i }; }
    }
    if ($("show-changes").checked) for (const i of k.removed) {
      const o = k.changes.get(i).old;
      const dx = sx(o[k.at.position]) - px, dy = sy(o[k.at.position + 2]) - py, d = dx * dx + dy * dy;
      if (d < bestD) { bestD = d; best = { k, i, gone: true }; }
    }
  }
  return best;
}

function valueText(k, values, base, key, type) {
  if (type === "type") return typeName(values[base + k.at[key]]);
  const n = type === "vec3" ? 3 : type === "color4" ? 4 : 1, out = [];
  for (let c = 0; c < n; c++) out.push(String(values[base + k.at[key] + c]));
  return out.join(", ");
}

function show(p) {
  const info = $("info");
  info.textContent = "";
  if (!p) { info.innerHTML = "<p>Hover over or tap a glow or light to see its values.</p>"; return; }
  const { k, i } = p, change = k.changes.get(i);
  const h = document.createElement("h2");
  h.id = "info-name";
  h.textContent = p.gone ? change.name : k.set.names[i];
  info.appendChild(h);
  const where = document.createElement("div");
  where.id = "info-where";
  if (p.gone) where.textContent = "removed: the level has it, the build writes no " + k.word + " " + i;
  else where.textContent = k.set.from === "text" ? k.set.file + ":" + k.lines[i] : k.set.file + ", " + k.word + " " + i;
  info.appendChild(where);
  // Where it stands in the top view, and its height.
  const values0 = p.gone ? change.old : k.v, at0 = (p.gone ? 0 : i * k.width) + k.at.position;
  const place0 = document.createElement("div");
  place0.id = "info-place";
  place0.textContent = "x " + values0[at0] + ", z " + values0[at0 + 2] + "; height (y) " + values0[at0 + 1];
  info.appendChild(place0);
  if (change && !p.gone) {
    const c = document.createElement("div");
    c.id = "info-change";
    c.textContent = [change.what & MOVED ? "moved" : "", change.what & CHANGED ? "changed" : "", change.what & ADDED ? "added" : ""]
      .filter(Boolean).join(" and ");
    info.appendChild(c);
  }
  const table = document.createElement("table");
  table.id = "info-values";
  const values = p.gone ? change.old : k.v, base = p.gone ? 0 : i * k.width;
  for (const [key, type] of k.set.fields) {
    const tr = table.insertRow();
    tr.dataset.key = key;
    tr.insertCell().textContent = key;
    const cell = tr.insertCell();
    cell.textContent = valueText(k, values, base, key, type);
    if (key === "shader_texture_id") {
      const id = values[base + k.at[key]], names = D.shaders.names;
      cell.textContent += id < names.length ? " (" + (names[id] || "the empty name") + ")" : " (no such shader)";
    }
    if (change && !p.gone && !(change.what & ADDED)) {
      const before = valueText(k, change.old, 0, key, type);
      if (before !== valueText(k, values, base, key, type)) {
        const old = document.createElement("div");
        old.className = "old"; old.textContent = "was " + before;
        cell.appendChild(old);
      }
    }
  }
  info.appendChild(table);
  for (const line of (!p.gone && k.set.warnings[i]) || []) {
    const w = document.createElement("p");
    w.className = "warning"; w.textContent = line;
    info.appendChild(w);
  }
}

// Finds a section by its name (whole first, then a part of it in any case) and centres it.
function find(text, exact) {
  if (!text) return false;
  let hit = null;
  for (const k of kinds) {
    const i = k.set.names.indexOf(text);
    if (i >= 0 && i < k.count) { hit = { k, i }; break; }
    for (const r of k.removed) if (k.changes.get(r).name === text) { hit = { k, i: r, gone: true }; break; }
    if (hit) break;
  }
  if (!hit && !exact) {
    const low = text.toLowerCase();
    for (const k of kinds) {
      const i = k.set.names.findIndex(n => n.toLowerCase().includes(low));
      if (i >= 0 && i < k.count) { hit = { k, i }; break; }
    }
  }
  if (!hit) { $("status").textContent = "no section named '" + text + "'"; return false; }
  $("status").textContent = "";
  const [px, py] = place(hit);
  view.cx = gx(px); view.cz = gz(py);
  handled = true;
  if (hit.gone && !$("show-changes").checked) $("show-changes").checked = true;
  selected = hit; show(hit); redraw();
  return true;
}

function legend() {
  const rows = [
    ["<circle cx=8 cy=6 r=4 fill=#ddd stroke=#000 /><circle cx=8 cy=6 r=6 fill=none stroke=#ddd stroke-opacity=.5 />",
     "point light in its diffuse colour; the circle its range"],
    ["<path d='M2 6L16 0V12Z' fill=#ddd fill-opacity=.4 /><circle cx=2 cy=6 r=2.5 fill=#ddd />", "spot light: its cone (phi) and inner cone (theta)"],
    ["<path d='M2 6H14M10 2L14 6L10 10' stroke=#ddd fill=none stroke-width=1.5 />", "directional light: its direction"],
    ["<circle cx=8 cy=6 r=5 fill=none stroke=#8cc4ff stroke-width=1.5 />", "glow: its radius, in its shader's colour"],
    ["<path d='M8 1L14 11H2Z' fill=none stroke=#f0b040 />", "the build warned about it"],
    ["<circle cx=3 cy=6 r=2.5 fill=none stroke=#aaa stroke-dasharray=2 /><path d='M3 6H15' stroke=#aaa stroke-dasharray=2 />", "moved: its old place, and a line to the new"],
    ["<circle cx=8 cy=6 r=5 fill=none stroke=#fff stroke-dasharray=2 />", "changed"],
    ["<path d='M8 2V10M4 6H12' stroke=#fff />", "added"],
    ["<path d='M4 2L12 10M12 2L4 10' stroke=#ccc />", "removed, at its old place"],
  ];
  const from = s => s.from === "text" ? s.file : s.from === "level" ? s.file + " (the folder has no text)" : "none";
  let html = "<h2>Legend</h2>" + rows.map(r => "<div><svg class=sym viewBox='0 0 16 12'>" + r[0] + "</svg>" + r[1] + "</div>").join("");
  html += "<h2>Records</h2><div id=counts></div>";
  $("legend").innerHTML = html;
  $("counts").textContent = glows.count + " glows from " + from(D.glows) + "; " + lights.count + " lights from " +
    from(D.lights) + "; " + (D.shaders.names.length ? D.shaders.names.length - 1 : 0) + " shaders";
}

function lists() {
  const all = [];
  for (const k of kinds) for (const [i, c] of k.changes) all.push([k, i, c]);
  const words = c => [c.what & MOVED ? "moved" : "", c.what & CHANGED ? "changed" : "", c.what & ADDED ? "added" : "",
                      c.what & REMOVED ? "removed" : ""].filter(Boolean).join(" and ");
  const compared = D.glows.compared || D.lights.compared;
  $("changes-title").textContent = compared ? "Changes (" + all.length + ")" : "Changes: the level has no chunk to compare with";
  let shownCount = 0;
  const more = () => {
    const list = $("changes"), end = Math.min(all.length, shownCount + 500);
    for (; shownCount < end; shownCount++) {
      const [k, i, c] = all[shownCount], name = c.what & REMOVED ? c.name : k.set.names[i];
      const li = document.createElement("li"), a = document.createElement("a");
      a.href = "#" + encodeURIComponent(name); a.textContent = name;
      li.dataset.change = words(c);
      li.append(a, " " + words(c));
      list.appendChild(li);
    }
    $("more").hidden = shownCount >= all.length;
  };
  $("more").onclick = more;
  more();
  const warned = [];
  for (const k of kinds) for (const key of Object.keys(k.set.warnings)) warned.push(k.set.names[+key]);
  $("warned-title").textContent = "Warnings (" + warned.length + (warned.length === 1 ? " record)" : " records)");
  for (const name of warned.slice(0, 500)) {
    const li = document.createElement("li"), a = document.createElement("a");
    a.href = "#" + encodeURIComponent(name); a.textContent = name;
    li.appendChild(a); $("warned").appendChild(li);
  }
}

// Pan with a mouse or a finger, zoom with the wheel or two fingers.
const pointers = new Map();
let moved = 0, pinch = 0;
canvas.addEventListener("pointerdown", e => {
  canvas.setPointerCapture(e.pointerId);
  pointers.set(e.pointerId, [e.offsetX, e.offsetY]);
  moved = 0; pinch = 0;
});
canvas.addEventListener("pointermove", e => {
  const before = pointers.get(e.pointerId);
  if (!before) {
    const p = pickAt(e.offsetX, e.offsetY);
    if ((p && hovered && p.k === hovered.k && p.i === hovered.i && !!p.gone === !!hovered.gone) || p === hovered) return;
    hovered = p; show(p || selected); redraw();
    return;
  }
  const now = [e.offsetX, e.offsetY];
  if (pointers.size === 2) {
    const other = [...pointers].find(([id]) => id !== e.pointerId)[1];
    const d0 = Math.hypot(before[0] - other[0], before[1] - other[1]), d1 = Math.hypot(now[0] - other[0], now[1] - other[1]);
    if (d0 > 0) zoomAt((now[0] + other[0]) / 2, (now[1] + other[1]) / 2, d1 / d0);
    pinch = 1;
  } else {
    view.cx -= (now[0] - before[0]) / view.s; view.cz += (now[1] - before[1]) / view.s;
    handled = true;
  }
  moved += Math.abs(now[0] - before[0]) + Math.abs(now[1] - before[1]);
  pointers.set(e.pointerId, now);
  redraw();
});
const release = e => {
  if (pointers.delete(e.pointerId) && moved < 6 && !pinch && e.type === "pointerup") {
    selected = pickAt(e.offsetX, e.offsetY); hovered = null; show(selected); redraw();
  }
};
canvas.addEventListener("pointerup", release);
canvas.addEventListener("pointercancel", release);
canvas.addEventListener("pointerleave", () => { if (hovered) { hovered = null; show(selected); redraw(); } });
function zoomAt(px, py, f) {
  handled = true;
  const wx = gx(px), wz = gz(py);
  view.s = Math.min(Math.max(view.s * f, 1e-9), 1e6);
  view.cx = wx - (px - W / 2) / view.s; view.cz = wz + (py - H / 2) / view.s;
}
canvas.addEventListener("wheel", e => {
  e.preventDefault();
  zoomAt(e.offsetX, e.offsetY, Math.pow(1.0015, -e.deltaY * (e.deltaMode ? 30 : 1)));
  redraw();
}, { passive: false });

for (const id of ["show-glows", "show-point", "show-spot", "show-directional", "show-other", "show-changes"])
  $(id).addEventListener("change", redraw);
$("fit").onclick = () => { fit(); handled = false; redraw(); };
$("find").onclick = () => find($("search").value.trim(), false);
$("search").addEventListener("keydown", e => { if (e.key === "Enter") find($("search").value.trim(), false); });
// A link of the lists finds its section also when the address already names it.
for (const list of ["changes", "warned"]) $(list).addEventListener("click", e => {
  const a = e.target.closest("a");
  if (!a) return;
  e.preventDefault();
  try { history.replaceState(null, "", a.getAttribute("href")); } catch (err) { /* an address that cannot change */ }
  find(decodeURIComponent(a.getAttribute("href").slice(1)), true);
});
const fromHash = () => { if (location.hash.length > 1) find(decodeURIComponent(location.hash.slice(1)), true); };
window.addEventListener("hashchange", fromHash);
// The canvas follows its box, whatever changed it (the window, the bar wrapping to another
// line once its font is there); until the view is moved by hand it keeps fitting all.
new ResizeObserver(() => {
  if (canvas.clientWidth === W && canvas.clientHeight === H) return;
  size();
  if (!handled) fit();
  redraw();
}).observe(canvas);

size(); fit(); legend(); lists(); fromHash(); draw();
})();
</script>
</body></html>
)levelc";

}  // namespace levelc::view
