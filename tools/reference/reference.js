// Draws the pages of the layout reference from the JSON each page holds (#reference-data): the
// start page's list of classes with its search box, or a class page with its chip and variant
// selectors, bit map, fields, instances and absent fields. A classic script, not a module, so
// that it runs from file://.
"use strict";

(function () {
  const data = JSON.parse(document.getElementById("reference-data").textContent);
  const main = document.getElementById("page");

  // el("td", {className: "num"}, "12", child...): an element with properties and children.
  function el(tag, props, ...children) {
    const node = document.createElement(tag);
    Object.assign(node, props || {});
    for (const child of children) {
      if (child === null || child === undefined) continue;
      node.append(child instanceof Node ? child : String(child));
    }
    return node;
  }

  function table(id, headings, rows, numeric) {
    const head = el("tr", null, ...headings.map((h, i) =>
      el("th", { className: numeric.includes(i) ? "num" : "" }, h)));
    const body = el("tbody");
    for (const row of rows) body.append(row);
    return el("table", { id: id }, el("thead", null, head), body);
  }

  function cells(values, numeric) {
    return values.map((v, i) => {
      const cell = el("td", { className: numeric.includes(i) ? "num" : "" });
      cell.append(v instanceof Node ? v : String(v));
      return cell;
    });
  }

  // ---- The start page --------------------------------------------------------------------

  function drawIndex(classes) {
    document.title = "Corvane layout reference";
    const search = el("input", {
      type: "search", id: "search", placeholder: "Class, kind, chip or field name",
      autofocus: true, autocomplete: "off", spellcheck: false,
    });
    // The number of classes left is announced as it changes (a live region).
    const count = el("span", { id: "count", role: "status" });
    count.setAttribute("aria-live", "polite");
    const none = el("p", { id: "none", hidden: true });
    const numeric = [3, 4, 5, 6];
    // Values that differ from chip to chip: "2 or 6", not a list that reads like variant numbers.
    const either = (values) => values.join(" or ");
    const rows = classes.map((c) => {
      const link = el("a", { href: c.name + ".html" }, c.name);
      const row = el("tr", null, ...cells([
        link, c.kind, c.chipsPhrase, either(c.variants),
        c.entries === null ? "\u2014" : either(c.entries), either(c.width), c.fields,
      ], numeric));
      row.children[2].className = "chips";
      row.children[2].title = c.chipNames.join(", ");
      row.dataset.search = [c.name, c.kind, ...c.chipNames, ...c.fieldNames].join(" ").toLowerCase();
      return row;
    });
    const list = table("classes", ["Name", "Kind", "Chips", "Variants per chip",
      "Entries per chip", "Width (words)", "Fields"], rows, numeric);

    function filter() {
      const words = search.value.toLowerCase().split(/\s+/).filter((w) => w);
      let shown = 0;
      for (const row of rows) {
        const match = words.every((w) => row.dataset.search.includes(w));
        row.hidden = !match;
        if (match) ++shown;
      }
      count.textContent = shown + " of " + rows.length + " classes";
      none.hidden = shown !== 0;
      none.textContent = "No class, chip or field matches \u201c" + search.value + "\u201d.";
    }
    search.addEventListener("input", filter);
    // Enter opens the first class left in the list.
    search.addEventListener("keydown", (event) => {
      if (event.key !== "Enter") return;
      const first = rows.find((r) => !r.hidden);
      if (first) window.location.href = first.querySelector("a").href;
    });

    main.replaceChildren(
      el("h1", null, "Table and register layouts"),
      el("p", { className: "lead" },
        "Every table and register class of the library on every chip it supports (a chip set " +
        "stands for all of its chips; hover over one for their names). Where a chip has other " +
        "variants, entries or widths than another, both are given. Open a class for its bit " +
        "map, fields, instances and addresses."),
      el("div", { className: "controls" },
        el("label", { htmlFor: "search" }, "Filter classes"), search, count),
      list, none);
    filter();
  }

  // ---- A class page ----------------------------------------------------------------------

  // Field i of n in its own light colour, behind dark text: the n colours lie evenly around the
  // hue circle of CIE LCh (equal steps look equally far apart), on one, two or three lightness
  // levels as n grows, and neighbouring fields are far apart in hue. No two colours of a layout of
  // up to 33 fields are closer than about 10 (CIE76), where hue stepping by the golden angle
  // repeats itself every 21 fields.
  function colour(i, n) {
    const levels = n <= 12 ? [80] : n <= 24 ? [85, 70] : [87, 75, 63];
    const hues = Math.ceil(n / levels.length);
    let step = Math.max(1, Math.round(hues * 0.382));
    const gcd = (a, b) => (b ? gcd(b, a % b) : a);
    while (gcd(step, hues) !== 1) ++step;
    const level = i % levels.length;
    const slot = Math.floor(i / levels.length);
    const hue = ((slot * step) % hues) * 360 / hues + level * 360 / hues / levels.length + 20;
    return lchToRgb(levels[level], 32, hue);
  }

  function lchToRgb(l, c, h) {
    const a = c * Math.cos(h * Math.PI / 180);
    const b = c * Math.sin(h * Math.PI / 180);
    const fy = (l + 16) / 116;
    const finv = (t) => (t ** 3 > 0.008856 ? t ** 3 : (t - 16 / 116) / 7.787);
    const x = 0.95047 * finv(fy + a / 500);
    const y = finv(fy);
    const z = 1.08883 * finv(fy - b / 200);
    const channel = (v) => {
      const g = v <= 0.0031308 ? 12.92 * v : 1.055 * v ** (1 / 2.4) - 0.055;
      return Math.round(255 * Math.min(1, Math.max(0, g)));
    };
    return "rgb(" + [channel(3.2406 * x - 1.5372 * y - 0.4986 * z),
      channel(-0.9689 * x + 1.8758 * y + 0.0415 * z),
      channel(0.0557 * x - 0.2040 * y + 1.0570 * z)].join(", ") + ")";
  }

  function bits(f) {
    const last = f.offset + f.width - 1;
    return last === f.offset ? String(last) : last + ".." + f.offset;
  }

  function highlight(container, key, on) {
    for (const node of container.querySelectorAll('[data-key="' + CSS.escape(key) + '"]')) {
      node.classList.toggle("hl", on);
    }
  }

  // The bit map: a grid of cells, each named for assistive technology as its title says it. One
  // cell is in the Tab order; the arrow keys move from bit to bit (Left toward bit 31 and Up to
  // the row above, as drawn), and a focused bit lights up its field as hovering does.
  function drawBitMap(view, container) {
    const byKey = new Map(view.fields.map((f, i) => [f.key, { field: f, index: i }]));
    const grid = el("div", { id: "bitmap", className: "bitmap", role: "group" });
    grid.setAttribute("aria-label", "Bit map, word 0 first; arrow keys move from bit to bit");
    const bitCells = [];
    // The ruler: bit numbers of a word, 31 first.
    grid.append(el("div", { className: "label" }));
    for (let b = 31; b >= 0; --b) {
      grid.append(el("div", { className: "ruler" + (b % 8 === 0 ? " byte" : "") }, b));
    }
    grid.append(el("div", { className: "range" }));
    for (const row of view.rows) {
      // A little space above each word but the first sets its lanes apart from the word above.
      const top = row.first && row.word > 0 ? " top" : "";
      grid.append(el("div", { className: "label" + top }, row.first ? "word " + row.word : ""));
      [...row.cells].forEach((key, i) => {
        const bit = 32 * row.word + 31 - i;
        const cell = el("div", { className: "cell" + top + (i % 8 === 7 ? " byte" : "") });
        const owner = byKey.get(key);
        if (owner) {
          const f = owner.field;
          cell.textContent = key;
          cell.dataset.key = key;
          cell.style.background = colour(owner.index, view.fields.length);
          cell.title = "bit " + bit + ": " + f.name + " (" + f.hwName + "), bits " + bits(f);
        } else {
          cell.textContent = "\u00b7";
          cell.classList.add("free");
          cell.title = "bit " + bit + ": in no field";
        }
        cell.setAttribute("role", "img");
        cell.setAttribute("aria-label", cell.title);
        cell.tabIndex = bitCells.length === 0 ? 0 : -1;
        bitCells.push(cell);
        grid.append(cell);
      });
      grid.append(el("div", { className: "range" + top },
        row.first ? (32 * row.word + 31) + ".." + 32 * row.word : ""));
    }
    const moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -32, ArrowDown: 32, Home: -Infinity,
      End: Infinity };
    grid.addEventListener("keydown", (event) => {
      const at = bitCells.indexOf(document.activeElement);
      if (at < 0 || !(event.key in moves)) return;
      event.preventDefault();
      const to = Math.min(bitCells.length - 1, Math.max(0, at + moves[event.key]));
      bitCells[at].tabIndex = -1;
      bitCells[to].tabIndex = 0;
      bitCells[to].focus();
    });
    for (const cell of bitCells) {
      if (!cell.dataset.key) continue;
      cell.addEventListener("focus", () => highlight(container, cell.dataset.key, true));
      cell.addEventListener("blur", () => highlight(container, cell.dataset.key, false));
    }
    return grid;
  }

  // Where the entries lie on the chips of the group: one row per instance, the chips' own facts
  // spanning their rows; chips whose entries lie alike share their rows.
  function placesTable(cls, view) {
    const alike = new Map();
    for (const c of view.chips) {
      const key = JSON.stringify(Object.assign({}, c, { chip: "" }));
      if (alike.has(key)) alike.get(key).names.push(c.chip);
      else alike.set(key, Object.assign({}, c, { names: [c.chip] }));
    }
    const isTable = cls.kind === "table";
    const arrays = !isTable && view.chips.some((c) => c.arrayElements !== 1);
    const steps = view.chips.some((c) => c.step !== null);
    const headings = ["Chip"];
    if (isTable) headings.push("Entries");
    if (arrays) headings.push("Array elements");
    if (steps) headings.push("Address step");
    headings.push("Instance", isTable ? "Base address" : "Address", "Aux", "Block");
    const numeric = headings.map((h, i) => i).filter((i) => i > 0);
    const rows = [];
    for (const c of alike.values()) {
      const lines = c.addresses.map((a) => [a.instance, a.address,
        a.aux === null ? "\u2014" : a.aux, a.block === null ? "\u2014" : a.block]);
      if (c.identifier !== null) {
        lines.push([c.identifier.identifier + " (all)", c.identifier.address, "\u2014", "\u2014"]);
      }
      lines.forEach((line, n) => {
        const row = el("tr", { className: n === 0 ? "chip-first" : "" });
        if (n === 0) {
          const facts = [c.names.join(", ")];
          if (isTable) facts.push(c.entries);
          if (arrays) facts.push(c.arrayElements);
          if (steps) facts.push(c.step === null ? "\u2014" : c.step.value + " per " + c.step.of);
          facts.forEach((f, i) => {
            row.append(el("td", { className: i > 0 ? "num" : "", rowSpan: lines.length }, f));
          });
        }
        for (const v of line) row.append(el("td", { className: "num" }, v));
        if (n === lines.length - 1 && c.identifier !== null) row.classList.add("identifier");
        rows.push(row);
      });
    }
    return table("instances", headings, rows, numeric);
  }

  function drawView(cls, view, out) {
    const summary = el("dl", { id: "summary" },
      el("dt", null, "Width"),
      el("dd", null, view.width + (view.width === 1 ? " word" : " words") + " (" + 32 * view.width +
        " bits)"),
      el("dt", null, "Fields here"),
      el("dd", null, view.fields.length + " of " + cls.fields));

    const numericFields = [3, 5, 6, 7];
    const fieldRows = view.fields.map((f, i) => {
      const swatch = el("span", { className: "swatch" }, f.key);
      swatch.style.background = colour(i, view.fields.length);
      const row = el("tr", null, ...cells(
        [swatch, f.name, f.hwName, f.id, f.type, f.offset, f.width, bits(f)], numericFields));
      row.dataset.key = f.key;
      return row;
    });
    const isTable = cls.kind === "table";
    const parts = [
      el("h2", null, "Bit map"),
      el("p", { className: "note" },
        "Word 0 first, bit 31 at the left of each word. Fields that share bits are drawn on " +
        "further rows under their word. Hover over a bit, or move to it with Tab and the arrow " +
        "keys, to see its field."),
      el("div", { className: "scroll" }, drawBitMap(view, out)),
      el("h2", null, "Fields"),
      view.fields.length ? table("fields",
        ["Key", "Accessor", "Hardware name", "Id", "Type", "Offset", "Width", "Bits"], fieldRows,
        numericFields) : el("p", null, "No field is present here."),
      el("h2", null, "Instances"),
      el("p", { className: "note" }, isTable
        ? "Entry 0 of each instance; entry n lies at the base address plus n times the step."
        : view.chips.some((c) => c.identifier !== null)
          ? "Each instance's address; the last identifier writes every instance at once."
          : "Each instance's address."),
      el("div", { className: "scroll" }, placesTable(cls, view)),
    ];
    if (view.absent.length) {
      parts.push(el("h2", null, "Absent here"),
        table("absent", ["Field", "Hardware name", "Id", "Why"], view.absent.map((f) =>
          el("tr", null, ...cells([f.name, f.hwName, f.id, f.reason], [2]))), [2]));
    }
    out.replaceChildren(summary, ...parts);
    // Hovering over a field's row or one of its bits lights up both.
    for (const node of out.querySelectorAll("[data-key]")) {
      node.addEventListener("mouseenter", () => highlight(out, node.dataset.key, true));
      node.addEventListener("mouseleave", () => highlight(out, node.dataset.key, false));
    }
  }

  function drawClass(cls) {
    document.title = cls.name + " \u2014 Corvane layout reference";
    const chipSelect = el("select", { id: "chips" });
    cls.groups.forEach((g, i) =>
      chipSelect.append(el("option", { value: i, title: g.chips.join(", ") }, g.label)));
    const variantSelect = el("select", { id: "variant" });
    const members = el("p", { id: "members", className: "note" });
    const out = el("div", { id: "view" });

    // The group and variant a hash such as #BCM88870_A0 or #BCM88870_A0/1 names, if any.
    function fromHash() {
      const [chip, variant] = decodeURIComponent(window.location.hash.slice(1)).split("/");
      const g = cls.groups.findIndex((group) => group.chips.includes(chip));
      return g < 0 ? null : { group: g, chip: chip, variant: variant === undefined ? null : Number(variant) };
    }

    function show(groupIndex, variant) {
      const group = cls.groups[groupIndex];
      chipSelect.value = String(groupIndex);
      variantSelect.replaceChildren(...group.variants.map((v) =>
        el("option", { value: v.variant }, "variant " + v.variant)));
      const view = group.variants.find((v) => v.variant === variant) || group.variants[0];
      variantSelect.value = String(view.variant);
      variantSelect.disabled = group.variants.length === 1;
      members.textContent = (group.chips.length === 1 ? "Chip: " : "Chips: ") + group.chips.join(", ");
      drawView(cls, view, out);
    }

    function selected() {
      const group = cls.groups[Number(chipSelect.value)];
      history.replaceState(null, "", "#" + group.chips[0] + "/" + variantSelect.value);
    }

    chipSelect.addEventListener("change", () => {
      show(Number(chipSelect.value), Number(variantSelect.value));
      selected();
    });
    variantSelect.addEventListener("change", () => {
      show(Number(chipSelect.value), Number(variantSelect.value));
      selected();
    });
    window.addEventListener("hashchange", () => {
      const h = fromHash();
      if (h) show(h.group, h.variant);
    });

    main.replaceChildren(
      el("p", { className: "crumb" }, el("a", { href: "index.html" }, "All classes"), " / " + cls.name),
      el("h1", null, cls.name),
      el("p", { className: "lead" },
        (cls.kind === "table" ? "Memory table" : "Register") + " on " + cls.chips + ", " +
        cls.fields + (cls.fields === 1 ? " field." : " fields.")),
      el("div", { className: "controls" },
        el("label", null, "Chips ", chipSelect), el("label", null, "Variant ", variantSelect)),
      members, out);
    const h = fromHash();
    show(h ? h.group : 0, h ? h.variant : null);
  }

  if (main.dataset.kind === "index") drawIndex(data);
  else drawClass(data);
})();
