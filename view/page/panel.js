// The side panel: a record's values, the legend and counts, and the lists of what the edits
// changed and what the build warned about, in groups that open a page at a time. Each name in
// the lists is a link ("#name") that the map finds and centres.
"use strict";
function levelcPanel(D, kinds) {
const R = levelcRecords, F = D.flags;
const $ = id => document.getElementById(id);
const [glows, lights] = kinds;
const role = (k, name) => k.at[k.roles[name]];

// Shows the values of a pick ({k, i}, or {k, i, gone: true} for a removed record), or the hint.
function show(p) {
  const info = $("info");
  info.textContent = "";
  if (!p) { info.innerHTML = "<p>Hover over or tap a glow or light to see its values.</p>"; return; }
  const { k, i } = p, change = k.changes.get(i);
  const h = document.createElement("h2");
  h.id = "info-name";
  h.textContent = p.gone ? change.name : R.nameOf(k, i);
  info.appendChild(h);
  const where = document.createElement("div");
  where.id = "info-where";
  if (p.gone) where.textContent = "removed: the level has it, the build writes no " + k.word + " " + i;
  else where.textContent = k.set.from === "text" ? k.set.file + ":" + k.lines[i] : k.set.file + ", " + k.word + " " + i;
  info.appendChild(where);
  // Where it stands in the top view, and its height.
  const values = p.gone ? change.old : k.view, base = p.gone ? change.base : i * k.size;
  const position = role(k, "position"), at = c => R.floatText(R.f32(values, base, position, c));
  const place0 = document.createElement("div");
  place0.id = "info-place";
  place0.textContent = "x " + at(0) + ", z " + at(2) + "; height (y) " + at(1);
  info.appendChild(place0);
  if (change && !p.gone) {
    const c = document.createElement("div");
    c.id = "info-change";
    c.textContent = R.changeWords(F, change.what & (F.moved | F.changed | F.added));
    info.appendChild(c);
  }
  const table = document.createElement("table");
  table.id = "info-values";
  for (const field of k.fields) {
    const tr = table.insertRow();
    tr.dataset.key = field.key;
    tr.insertCell().textContent = field.key;
    const cell = tr.insertCell();
    const now = R.valueText(D, field, values, base);
    cell.textContent = now;
    if (field.key === k.roles.shader) {
      const id = values.getUint16(base + field.offset, true), names = D.shaders.names;
      cell.textContent += id < names.length ? " (" + (names[id] || "the empty name") + ")" : " (no such shader)";
    }
    if (change && !p.gone && change.old) {
      const before = R.valueText(D, field, change.old, change.base);
      if (before !== now) {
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

function legend() {
  const rim = "stroke=#000 stroke-opacity=.85 stroke-width=3.5";
  const rows = [
    ["<circle cx=8 cy=6 r=4 fill=#ddd stroke=#000 /><circle cx=8 cy=6 r=6 fill=none stroke=#ddd stroke-opacity=.5 />",
     "point light in its diffuse colour; the circle its range"],
    ["<path d='M2 6L16 0V12Z' fill=#ddd fill-opacity=.4 /><circle cx=2 cy=6 r=2.5 fill=#ddd />", "spot light: its cone (phi) and inner cone (theta)"],
    ["<path d='M2 6H14M10 2L14 6L10 10' stroke=#ddd fill=none stroke-width=1.5 />", "directional light: its direction"],
    ["<circle cx=8 cy=6 r=5 fill=none stroke=#8cc4ff stroke-width=1.5 />", "glow: its radius, in its shader's colour"],
    [`<path d='M8 1L14 11H2Z' fill=none ${rim} /><path d='M8 1L14 11H2Z' fill=#f0b040 fill-opacity=.35 stroke=#f0b040 />`, "the build warned about it"],
    [`<path d='M3 6H15' fill=none ${rim} /><circle cx=3 cy=6 r=2.5 fill=none stroke=#ccc stroke-dasharray=2 /><path d='M3 6H15' stroke=#ccc stroke-dasharray=2 />`, "moved: its old place, and a line to the new"],
    [`<circle cx=8 cy=6 r=5 fill=none ${rim} /><circle cx=8 cy=6 r=5 fill=none stroke=#fff stroke-width=2 stroke-dasharray=2 />`, "changed"],
    [`<path d='M8 2V10M4 6H12' fill=none ${rim} /><path d='M8 2V10M4 6H12' stroke=#fff stroke-width=2 />`, "added"],
    [`<path d='M4 2L12 10M12 2L4 10' fill=none ${rim} /><path d='M4 2L12 10M12 2L4 10' stroke=#ddd stroke-width=2 />`, "removed, at its old place"],
  ];
  const from = s => s.from === "text" ? s.file : s.from === "level" ? s.file + " (the folder has no text)" : "none";
  let html = "<h2>Legend</h2>" + rows.map(r => "<div><svg class=sym viewBox='0 0 16 12'>" + r[0] + "</svg>" + r[1] + "</div>").join("");
  html += "<h2>Records</h2><div id=counts></div>";
  $("legend").innerHTML = html;
  $("counts").textContent = glows.count + " glows from " + from(D.glows) + "; " + lights.count + " lights from " +
    from(D.lights) + "; " + (D.shaders.names.length ? D.shaders.names.length - 1 : 0) + " shaders";
}

// A link that finds a section by its name.
function link(name) {
  const a = document.createElement("a");
  a.href = "#" + encodeURIComponent(name); a.textContent = name;
  return a;
}

// A list that shows its items a page at a time, with a button for the next page.
function paged(list, button, items, each, page) {
  let done = 0;
  const more = () => {
    const end = Math.min(items.length, done + page);
    for (; done < end; done++) list.appendChild(each(items[done]));
    button.hidden = done >= items.length;
  };
  button.onclick = more;
  more();
}

// A group of the changes list: its title, opening to its records a page at a time. Groups are
// open from the start while all the changes are few.
function group(title, items, each, open) {
  const details = document.createElement("details"), summary = document.createElement("summary");
  const list = document.createElement("ol"), more = document.createElement("button");
  summary.textContent = title; more.textContent = "more"; more.hidden = true;
  details.append(summary, list, more);
  let filled = false;
  const fill = () => { if (!filled && details.open) { filled = true; paged(list, more, items, each, 100); } };
  details.addEventListener("toggle", fill);
  details.open = open;
  fill();
  return details;
}

function lists() {
  const groups = R.groupChanges(D, kinds);
  const total = groups.reduce((n, g) => n + g.indices.length, 0);
  const compared = D.glows.compared || D.lights.compared;
  $("changes-title").textContent = compared ? "Changes (" + total + ")" : "Changes: the level has no chunk to compare with";
  const open = total <= 50;
  for (const g of groups) {
    $("changes").appendChild(group(R.groupTitle(g), g.indices, i => {
      const c = g.k.changes.get(i), li = document.createElement("li");
      li.dataset.change = g.words;
      li.append(link(c.what & F.removed ? c.name : R.nameOf(g.k, i)), " " + g.words);
      return li;
    }, open));
  }
  // Shader names that another name took the place of, by number.
  const now = D.shaders.names, before = D.shaders.before;
  if (D.shaders.from === "text" && before.length) {
    const renamed = R.shadersRenamed(now, before);
    if (renamed.length) {
      const said = name => name === undefined ? "none" : "'" + name + "'";
      $("changes").appendChild(group(renamed.length.toLocaleString("en-US") + " shader number" + (renamed.length === 1 ? "" : "s") +
                                     " name another shader", renamed, id => {
        const li = document.createElement("li");
        li.dataset.change = "shader";
        li.textContent = id + ": " + said(before[id]) + ", now " + said(now[id]);
        return li;
      }, renamed.length <= 50));
    }
  }
  const warned = [];
  for (const k of kinds) for (const key of Object.keys(k.set.warnings)) warned.push(R.nameOf(k, +key));
  $("warned-title").textContent = "Warnings (" + warned.length + (warned.length === 1 ? " record)" : " records)");
  paged($("warned"), $("more-warned"), warned, name => {
    const li = document.createElement("li");
    li.appendChild(link(name));
    return li;
  }, 500);
}

return { show, legend, lists };
}
