// The page: draws the level's glows and lights from above on one canvas, shows a record's values
// on hover or tap, and lists what the edits changed and what the build warned about. The map is
// drawn first; the lists open a page at a time. Once the first drawing is done, the body's
// data-drawn attribute holds the number of records drawn, for whoever waits for the page (the
// browser tests do).
"use strict";
(function () {
const R = levelcRecords;
const { Batch, MANY, COVER, HALF } = levelcPaint;
const D = JSON.parse(document.getElementById("levelc-data").textContent);
const $ = id => document.getElementById(id);
const F = D.flags;
const glows = R.kindOf(D.glows, F), lights = R.kindOf(D.lights, F);
const kinds = [glows, lights];
const ground = R.extentOf(kinds);
const role = (k, name) => k.at[k.roles[name]];
const panel = levelcPanel(D, kinds);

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
  const g = ground;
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

// A box on the bar for each light type that has a name but the first (its 0), one for all
// others; each light's box, found once.
const BOXES = [];
D.types.names.forEach((name, t) => {
  if (t === 0) return;
  const label = document.createElement("label"), box = document.createElement("input");
  box.type = "checkbox"; box.id = "show-" + name; box.checked = true;
  label.append(box, " " + name);
  $("type-boxes").append(label, " ");
  BOXES.push(box.id);
});
BOXES.push("show-other");
const lightBox = new Uint8Array(lights.count);
for (let i = 0; i < lights.count; i++) {
  const t = lights.view.getUint32(i * lights.size + role(lights, "type").offset, true);
  lightBox[i] = t > 0 && t < D.types.names.length ? t - 1 : BOXES.length - 1;
}
// The types drawn with a cone and with an arrow, by their box.
const coneBox = D.types.cone - 1, arrowBox = D.types.arrow - 1;
// What the boxes show, read once for each drawing or search.
let showing = null;
function readBoxes() {
  showing = { glows: $("show-glows").checked, lights: BOXES.map(id => $(id).checked), changes: $("show-changes").checked };
}
function shown(k, i) {
  return k === glows ? showing.glows : showing.lights[lightBox[i]];
}
const hex = (r, g, b) => "#" + [r, g, b].map(v => v.toString(16).padStart(2, "0")).join("");
const rgba = (c, a) => "rgba(" + parseInt(c.slice(1, 3), 16) + "," + parseInt(c.slice(3, 5), 16) + "," +
                       parseInt(c.slice(5, 7), 16) + "," + a + ")";
const inside = (px, py, r) => px + r >= 0 && px - r <= W && py + r >= 0 && py - r <= H;

// Each light's colour, and each shader's, as "#rrggbb" and as a pixel of an ImageData.
const lightRGB = D.lights.colours ? R.fromBase64(D.lights.colours) : new Uint8Array(0);
const lightColour = i => hex(lightRGB[3 * i], lightRGB[3 * i + 1], lightRGB[3 * i + 2]);
const lightPixels = new Uint32Array(lights.count);
for (let i = 0; i < lights.count; i++)
  lightPixels[i] = (255 << 24 | lightRGB[3 * i + 2] << 16 | lightRGB[3 * i + 1] << 8 | lightRGB[3 * i]) >>> 0;
const pixel = c => (255 << 24 | parseInt(c.slice(5, 7), 16) << 16 | parseInt(c.slice(3, 5), 16) << 8 | parseInt(c.slice(1, 3), 16)) >>> 0;
const shaderPixels = D.shaders.colours.map(pixel);
const unknownShader = "#9aa3ad";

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
}

function drawScale() {
  const st = step(60), len = st * view.s, bar = H - 26;
  ctx.font = "11px system-ui,sans-serif"; ctx.lineWidth = 1;
  ctx.fillStyle = "rgba(20,22,26,.85)"; ctx.fillRect(W - len - 30, bar - 24, len + 22, 30);
  ctx.strokeStyle = "#d8dce2"; ctx.beginPath();
  ctx.moveTo(W - len - 20, bar - 4); ctx.lineTo(W - len - 20, bar); ctx.lineTo(W - 20, bar); ctx.lineTo(W - 20, bar - 4);
  ctx.stroke();
  ctx.fillStyle = "#d8dce2"; ctx.fillText("scale: " + metres(st), W - len - 20, bar - 8);
}

// A layer of pixels as large as the canvas, for what is set pixel by pixel.
const layer = () => new levelcPaint.Pixels(canvas.width, canvas.height, dpr);
// The marks' sprites, made again when the device's pixels per CSS pixel change.
let sprites = null, spritesAt = 0;
function spriteOf(name) {
  if (!sprites || spritesAt !== dpr) { sprites = levelcPaint.sprites(dpr); spritesAt = dpr; }
  return sprites[name];
}

function drawGlows(alpha) {
  if (!showing.glows) return;
  // One path per shader: a glow is a circle of its radius in its shader's colour; one smaller
  // than two pixels a dot, so that a level seen whole stays quick to draw.
  const colours = D.shaders.colours, batch = new Batch(), dots = layer();
  const shader = role(glows, "shader");
  const inSight = [], radii = [];
  for (let i = 0; i < glows.count; i++) {
    const r = Math.abs(glows.reach[i]) * view.s;
    if (r >= 0 && inside(sx(glows.x[i]), sy(glows.z[i]), r)) { inSight.push(i); radii.push(r); }
  }
  const as = levelcPaint.circlesAs(radii, W, H);
  for (let n = 0; n < inSight.length; n++) {
    const i = inSight[n], px = sx(glows.x[i]), py = sy(glows.z[i]), r = radii[n];
    const id = shader ? glows.view.getUint16(i * glows.size + shader.offset, true) : colours.length;
    const colour = id < colours.length ? shaderPixels[id] : pixel(unknownShader);
    if (r < 2 || as === "dots") {
      dots.square(px, py, 2, colour);
    } else if (as === "path") {
      const p = batch.path(id < colours.length ? colours[id] : unknownShader).fill;
      p.moveTo(px + r, py); p.arc(px, py, r, 0, 2 * Math.PI);
    } else {
      dots.circle(px, py, r, colour, as === "pixels" ? 0.18 : 0, 1, 1.5);
    }
    drawn++;
  }
  ctx.globalAlpha = alpha; ctx.lineWidth = 1.5;
  for (const [c, p] of batch.paths) { ctx.fillStyle = rgba(c, 0.18); ctx.fill(p.fill); ctx.strokeStyle = c; ctx.stroke(p.fill); }
  ctx.globalAlpha = 1;
  dots.put(ctx, alpha);
}

function drawLights(alpha) {
  const direction = role(lights, "direction");
  const outer = role(lights, "outer"), inner = role(lights, "inner");
  const inSight = [];
  for (let i = 0; i < lights.count; i++) {
    if (!shown(lights, i)) continue;
    const px = sx(lights.x[i]), py = sy(lights.z[i]);
    const reach = Math.max(Math.abs(lights.reach[i]) * view.s, 40);
    if (!inside(px, py, reach) || !isFinite(px) || !isFinite(py)) continue;
    inSight.push(i);
  }
  const many = inSight.length > MANY;
  const shade = i => {
    if (!many) return lightColour(i);
    const q = v => Math.min(255, Math.round(v / 17) * 17);
    return hex(q(lightRGB[3 * i]), q(lightRGB[3 * i + 1]), q(lightRGB[3 * i + 2]));
  };
  const ranges = new Batch(), cones = new Batch(), arrows = new Batch(), dots = layer(), spots = new Batch();
  // How the point lights' ranges are drawn, and whether the spot lights' cones are filled.
  const radii = [];
  let cone = 0;
  for (const i of inSight) {
    const range = Math.abs(lights.reach[i]) * view.s;
    if (lightBox[i] === coneBox) cone += Math.min(Math.max(range, 12) ** 2, W * H);
    else if (lightBox[i] !== arrowBox && range >= 1) radii.push(range);
  }
  const rangesAs = many ? levelcPaint.circlesAs(radii, W, H) : "path", fillCones = !many || cone <= COVER * W * H;
  for (const i of inSight) {
    const base = i * lights.size, px = sx(lights.x[i]), py = sy(lights.z[i]);
    const range = Math.abs(lights.reach[i]) * view.s, box = lightBox[i];
    const dx = R.f32(lights.view, base, direction, 0), dz = R.f32(lights.view, base, direction, 2);
    const heading = Math.atan2(-dz, dx);  // on the screen, where y grows downwards
    if (box === coneBox) {
      // A spot light: its outer cone (phi) over its range, the inner one (theta) as two lines.
      const phi = Math.min(Math.abs(R.f32(lights.view, base, outer)), 2 * Math.PI) / 2;
      const theta = Math.min(Math.abs(R.f32(lights.view, base, inner)), 2 * Math.PI) / 2;
      const r = Math.max(range, 12), p = cones.path(shade(i));
      if (fillCones) { p.fill.moveTo(px, py); p.fill.arc(px, py, r, heading - phi, heading + phi); p.fill.closePath(); }
      for (const a of [heading - theta, heading + theta]) { p.line.moveTo(px, py); p.line.lineTo(px + r * Math.cos(a), py + r * Math.sin(a)); }
    } else if (box === arrowBox) {
      // A directional light: an arrow along its direction.
      const L = 36, ex = px + L * Math.cos(heading), ey = py + L * Math.sin(heading), p = arrows.path(shade(i)).line;
      p.moveTo(px, py); p.lineTo(ex, ey);
      for (const a of [heading + 2.6, heading - 2.6]) { p.moveTo(ex, ey); p.lineTo(ex + 9 * Math.cos(a), ey + 9 * Math.sin(a)); }
    } else if (range >= 1 && (rangesAs === "pixels" || rangesAs === "rims")) {
      dots.circle(px, py, range, lightPixels[i], rangesAs === "pixels" ? 0.16 : 0, 0.5, 1);
    } else if (range >= 1 && rangesAs === "path") {
      const p = ranges.path(shade(i)).fill;
      p.moveTo(px + range, py); p.arc(px, py, range, 0, 2 * Math.PI);
    }
    if (many) dots.disc(px, py, lightPixels[i]);
    else { const p = spots.path(lightColour(i)).fill; p.moveTo(px + 4.5, py); p.arc(px, py, 4.5, 0, 2 * Math.PI); }
    drawn++;
  }
  ctx.globalAlpha = alpha;
  for (const [c, p] of ranges.paths) {
    ctx.fillStyle = rgba(c, 0.16); ctx.fill(p.fill); ctx.strokeStyle = rgba(c, 0.5); ctx.lineWidth = 1; ctx.stroke(p.fill);
  }
  for (const [c, p] of cones.paths) {
    ctx.fillStyle = rgba(c, 0.22); ctx.fill(p.fill); ctx.strokeStyle = rgba(c, 0.8); ctx.lineWidth = 1; ctx.stroke(p.line);
  }
  for (const [c, p] of arrows.paths) { ctx.strokeStyle = c; ctx.lineWidth = 2; ctx.stroke(p.line); }
  for (const [c, p] of spots.paths) {
    ctx.fillStyle = c; ctx.fill(p.fill); ctx.strokeStyle = "#000"; ctx.lineWidth = 1; ctx.stroke(p.fill);
  }
  ctx.globalAlpha = 1;
  dots.put(ctx, alpha);
}

function drawMarks() {
  const marks = layer(), trails = new Path2D();
  let trailCount = 0, count = 0;
  for (const k of kinds) count += k.changes.size + Object.keys(k.set.warnings).length;
  // Where thousands of marks are drawn, one of a shape in each cell of three by three pixels is
  // enough: the marks are far larger than a cell, and a drawing takes a bounded time.
  const cells = Math.ceil(W / 3) * Math.ceil(H / 3), stamped = {};
  const stamp = (name, px, py) => {
    if (!inside(px, py, HALF)) return;
    if (count > MANY && px >= 0 && py >= 0 && px < W && py < H) {
      const seen = stamped[name] || (stamped[name] = new Uint8Array(cells));
      const cell = Math.floor(py / 3) * Math.ceil(W / 3) + Math.floor(px / 3);
      if (seen[cell]) return;
      seen[cell] = 1;
    }
    marks.stamp(px, py, spriteOf(name));
  };
  for (const k of kinds) {
    const position = role(k, "position");
    if (showing.changes) {
      for (const [i, c] of k.changes) {
        for (const mark of R.changeMarks(F, c.what)) {
          if (mark.shape !== "cross" && !shown(k, i)) continue;
          const px = sx(k.x[i]), py = sy(k.z[i]);
          if (!mark.old) { stamp(mark.shape, px, py); continue; }
          const ox = sx(R.f32(c.old, c.base, position, 0)), oy = sy(R.f32(c.old, c.base, position, 2));
          if (mark.shape === "cross") { stamp("cross", ox, oy); continue; }
          // Moved: its old place, and a line from there to the new one.
          stamp("old", ox, oy);
          if (isFinite(ox + oy + px + py) && (inside(ox, oy, 0) || inside(px, py, 0) || inside((ox + px) / 2, (oy + py) / 2, Math.hypot(px - ox, py - oy)))) {
            trails.moveTo(ox, oy); trails.lineTo(px, py); trailCount++;
          }
        }
      }
    }
    // A record the build warned about: an amber triangle above it.
    for (const key of Object.keys(k.set.warnings)) {
      const i = +key;
      if (i < k.count && shown(k, i)) stamp("warned", sx(k.x[i]), sy(k.z[i]));
    }
  }
  if (trailCount) {
    ctx.strokeStyle = "rgba(0,0,0,.6)"; ctx.lineWidth = 3.5; ctx.stroke(trails);
    ctx.setLineDash(trailCount > MANY ? [] : [4, 3]); ctx.strokeStyle = "#c8c8c8"; ctx.lineWidth = 1.5;
    ctx.stroke(trails); ctx.setLineDash([]);
  }
  marks.put(ctx, 1);
  for (const pick of [hovered, selected]) {
    if (!pick) continue;
    const [px, py] = place(pick);
    ctx.strokeStyle = pick === selected ? "#ffe14a" : "#ffffff"; ctx.lineWidth = 2;
    ctx.beginPath(); ctx.arc(px, py, 12, 0, 2 * Math.PI); ctx.stroke();
  }
}

// A pick: {k, i} for a record, {k, i, gone: true} for a removed one (drawn at its old place).
function oldPlace(k, i) {
  const c = k.changes.get(i), position = role(k, "position");
  return [R.f32(c.old, c.base, position, 0), R.f32(c.old, c.base, position, 2)];
}
function place(p) {
  if (p.gone) { const [x, z] = oldPlace(p.k, p.i); return [sx(x), sy(z)]; }
  return [sx(p.k.x[p.i]), sy(p.k.z[p.i])];
}

function draw() {
  pending = false;
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  ctx.fillStyle = "#14161a"; ctx.fillRect(0, 0, W, H);
  drawn = 0;
  readBoxes();
  // With "dim the rest", what no change or warning marks fades behind the marks.
  const alpha = $("dim").checked ? 0.25 : 1;
  drawGrid(); drawGlows(alpha); drawLights(alpha); drawMarks(); drawScale();
  document.body.dataset.drawn = String(drawn);
}
// A drawing asked for is done once, at the next frame, unless a drawing before it did it.
function redraw() { if (!pending) { pending = true; requestAnimationFrame(() => { if (pending) draw(); }); } }

// Where each kind's records stand, and where its removed ones stood, in grids made when first
// needed: hover and tap look only at the cells near the pointer.
const grids = new Map();
function gridsOf(k) {
  if (!grids.has(k)) {
    const removed = [...k.changes].filter(([, c]) => c.what & F.removed).map(([i]) => i);
    const ox = new Float32Array(removed.length), oz = new Float32Array(removed.length);
    removed.forEach((i, n) => { [ox[n], oz[n]] = oldPlace(k, i); });
    grids.set(k, { now: R.gridOf(k.x, k.z, k.count), removed, old: R.gridOf(ox, oz, removed.length), ox, oz });
  }
  return grids.get(k);
}

// The record nearest to the point on the screen, within 10 pixels.
let lookedAt = 0;  // how many records the last pick looked at
function pickAt(px, py) {
  readBoxes();
  lookedAt = 0;
  let best = null, bestD = 100;
  const wx = gx(px), wz = gz(py), r = 10 / view.s;
  for (const k of kinds) {
    const g = gridsOf(k);
    g.now.near(wx, wz, r, r, i => {
      lookedAt++;
      const dx = sx(k.x[i]) - px, dy = sy(k.z[i]) - py, d = dx * dx + dy * dy;
      if (d < bestD && shown(k, i)) { bestD = d; best = { k, i }; }
    });
    if (showing.changes) g.old.near(wx, wz, r, r, n => {
      const dx = sx(g.ox[n]) - px, dy = sy(g.oz[n]) - py, d = dx * dx + dy * dy;
      if (d < bestD) { bestD = d; best = { k, i: g.removed[n], gone: true }; }
    });
  }
  return best;
}

// Finds a section by its name (whole first, then a part of it in any case) and centres it.
function find(text, exact) {
  if (!text) return false;
  let hit = null;
  for (const k of kinds) {
    const i = R.indexOfName(k, text);
    if (i >= 0) { hit = { k, i }; break; }
    for (const [r, c] of k.changes) if (c.what & F.removed && c.name === text) { hit = { k, i: r, gone: true }; break; }
    if (hit) break;
  }
  if (!hit && !exact) {
    const low = text.toLowerCase();
    for (const k of kinds) {
      for (let i = 0; i < k.count && !hit; i++) if (R.nameOf(k, i).toLowerCase().includes(low)) hit = { k, i };
      if (hit) break;
    }
  }
  if (!hit) { $("status").textContent = "no section named '" + text + "'"; return false; }
  $("status").textContent = "";
  const [px, py] = place(hit);
  view.cx = gx(px); view.cz = gz(py);
  handled = true;
  if (hit.gone && !$("show-changes").checked) $("show-changes").checked = true;
  selected = hit; panel.show(hit); redraw();
  return true;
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
    hovered = p; panel.show(p || selected); redraw();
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
    selected = pickAt(e.offsetX, e.offsetY); hovered = null; panel.show(selected); redraw();
  }
};
canvas.addEventListener("pointerup", release);
canvas.addEventListener("pointercancel", release);
canvas.addEventListener("pointerleave", () => { if (hovered) { hovered = null; panel.show(selected); redraw(); } });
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

for (const id of ["show-glows", ...BOXES, "show-changes", "dim"])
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
// For whoever drives the page (the browser tests do): where a record stands in the window, and
// how many records the last hover or tap looked at.
window.levelcView = {
  place: (word, i) => {
    const [px, py] = place({ k: word === glows.set.word ? glows : lights, i }), box = canvas.getBoundingClientRect();
    return [box.left + px, box.top + py];
  },
  lookedAt: () => lookedAt,
};

// The map first, then the lists beside it. A record the address names is centred before the
// first drawing, so that the first drawing already shows it.
size(); fit(); fromHash(); draw(); panel.legend(); panel.lists();
})();
