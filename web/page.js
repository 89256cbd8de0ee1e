// The page as the window: it builds the controls from the layout that the
// module carries, hands the module's form the operations on them, forwards
// every event to the form's handlers and shows the boxes the window shows.
// No forecast is made here.
(() => {
  'use strict';

  const CHOICES = ['ComboBox1', 'ComboBox2', 'ComboBox3', 'ComboBox4', 'ComboBox5'];
  const FIELDS = ['Edit1', 'Edit2'];
  const LINES = ['Height', 'Width', 'Square', 'timeA', 'timeB'];

  const ICONS = {
    error: '<svg width="32" height="32" viewBox="0 0 32 32" aria-hidden="true">' +
      '<circle cx="16" cy="16" r="15" fill="#d9262c"/>' +
      '<path d="M10 10l12 12M22 10L10 22" stroke="#fff" stroke-width="3"/></svg>',
    question: '<svg width="32" height="32" viewBox="0 0 32 32" aria-hidden="true">' +
      '<circle cx="16" cy="16" r="15" fill="#1f6fd0"/>' +
      '<text x="16" y="23" text-anchor="middle" font-size="20" font-weight="bold" ' +
      'font-family="Arial, sans-serif" fill="#fff">?</text></svg>',
  };

  let boxCount = 0;
  let pictureCount = 0;
  let ended = false;

  function element(tag, attributes, text) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes || {})) {
      node.setAttribute(name, value);
    }
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // The separator of the browser's first language, from the browser's own
  // locale data.
  function decimalSeparator() {
    const languages = navigator.languages && navigator.languages.length
      ? navigator.languages : [navigator.language || 'en'];
    try {
      const part = new Intl.NumberFormat(languages[0]).formatToParts(1.5)
        .find((p) => p.type === 'decimal');
      if (part) return part.value;
    } catch (e) {
      // An unknown language tag: the default below.
    }
    return '.';
  }

  // A modal box of the page's own. buttons: [{label, value}]; the one at
  // defaultIndex has the focus. Resolves with the value of the button
  // pressed, or '' when the box is closed with Esc.
  function messageBox({title, text, icon, buttons, defaultIndex = 0, body}) {
    const id = 'box' + (++boxCount);
    const dialog = element('dialog', {class: 'box', id, 'aria-labelledby': id + '-title'});
    if (!body) dialog.setAttribute('aria-describedby', id + '-text');
    if (icon) dialog.setAttribute('role', 'alertdialog');
    dialog.append(element('div', {class: 'title', id: id + '-title'}, title));
    const form = element('form', {method: 'dialog'});
    if (body) {
      form.append(body);
    } else {
      const content = element('div', {class: 'body'});
      if (icon) {
        const picture = element('div', {class: 'icon'});
        picture.innerHTML = ICONS[icon];
        content.append(picture);
      }
      content.append(element('div', {class: 'text', id: id + '-text'}, text));
      form.append(content);
    }
    const row = element('div', {class: 'buttons'});
    buttons.forEach((b, i) => {
      const button = element('button', {value: b.value, type: 'submit'}, b.label);
      if (i === defaultIndex && !body) button.autofocus = true;
      row.append(button);
    });
    form.append(row);
    dialog.append(form);
    document.body.append(dialog);
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => {
        dialog.remove();
        resolve(dialog.returnValue);
      });
      dialog.showModal();
    });
  }

  function showError(message) {
    return messageBox({
      title: 'Ошибка', text: message, icon: 'error', buttons: [{label: 'OK', value: 'ok'}],
    });
  }

  function reportError(message) {
    if (message) showError(message);
  }

  // The page's own name dialog where the browser has no save picker; the
  // name gets the default extension when it has none.
  async function askFileName(offered, kind) {
    const body = element('div', {class: 'field'});
    const input = element('input', {id: 'SaveName', type: 'text', autocomplete: 'off'});
    input.value = offered;
    input.autofocus = true;
    body.append(element('label', {for: 'SaveName'}, 'Имя файла:'), input,
      element('span', {}, 'Тип файла:'),
      element('span', {}, `${kind.description} (*.${kind.extension})`));
    const answer = messageBox({
      title: kind.title, body,
      buttons: [{label: 'Сохранить', value: 'save'}, {label: 'Отмена', value: 'cancel'}],
    });
    // An empty name is no answer: the dialog stays.
    input.form.addEventListener('submit', (event) => {
      if (event.submitter && event.submitter.value === 'save' && !input.value.trim()) {
        event.preventDefault();
        input.focus();
      }
    });
    input.form.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && event.target === input) {
        event.preventDefault();
        input.form.querySelector('button[value="save"]').click();
      }
    });
    if (await answer !== 'save') return null;
    const name = input.value.trim();
    return name.includes('.') ? name : name + '.' + kind.extension;
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const link = element('a', {href: url, download: name});
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function writeError() {
    return messageBox({
      title: 'Ошибка записи файла', text: 'Ошибка!', icon: 'error',
      buttons: [{label: 'OK', value: 'ok'}],
    });
  }

  // What each save offers, and the name it was last saved with (none the
  // first time).
  const RESULTS = {
    title: 'Сохранить...', description: 'Текстовый файл', type: 'text/plain', extension: 'txt',
    last: '',
  };
  const PICTURE = {
    title: 'Сохранить изображение...', description: 'Рисунок SVG', type: 'image/svg+xml',
    extension: 'svg', last: '',
  };

  // Asks for a name with the browser's save picker, or the page's own
  // dialog where it has none, and writes what bytesOf() gives once the name
  // is chosen; null from it is a failed save.
  async function saveFile(kind, bytesOf) {
    if (typeof window.showSaveFilePicker === 'function') {
      let handle = null;
      try {
        const options = {
          types: [{description: kind.description, accept: {[kind.type]: ['.' + kind.extension]}}],
        };
        if (kind.last) options.suggestedName = kind.last;
        handle = await window.showSaveFilePicker(options);
      } catch (e) {
        if (e.name === 'AbortError') return;
        handle = null;  // a picker that may not run here: the page's own dialog
      }
      if (handle) {
        kind.last = handle.name;
        const bytes = bytesOf();
        try {
          if (!bytes) throw new Error('nothing to write');
          const stream = await handle.createWritable();
          await stream.write(bytes);
          await stream.close();
        } catch (e) {
          await writeError();
        }
        return;
      }
    }
    const name = await askFileName(kind.last, kind);
    if (name === null) return;
    kind.last = name;
    const bytes = bytesOf();
    if (!bytes) {
      await writeError();
      return;
    }
    download(name, bytes, kind.type);
  }

  // Where the browser does not let the page close itself, the page stops
  // taking input and says so.
  function endWork(root) {
    ended = true;
    window.close();
    if (window.closed) return;
    for (const control of document.querySelectorAll('select, input, button')) {
      control.disabled = true;
    }
    const status = element('div', {class: 'status', role: 'status', id: 'Ended'},
      'Работа с программой закончена: страницу можно закрыть.');
    root.append(status);
    root.dataset.state = 'ended';
  }

  async function confirmExit(root) {
    const answer = await messageBox({
      title: 'Завершение работы',
      text: 'Вы действительно хотите закончить работу с программой?',
      icon: 'question',
      buttons: [{label: 'Да', value: 'yes'}, {label: 'Нет', value: 'no'}],
      defaultIndex: 0,
    });
    if (answer === 'yes') endWork(root);
  }

  // The zone picture, drawn from the module's forecast and the engine's
  // layout of it: the zone, the sector of possible contamination, the
  // source, the wind, the object, the scale bars and the legend, as SVG.
  const SVG = 'http://www.w3.org/2000/svg';
  const ZONE = {fill: '#f4a261', line: '#9c4a12', inside: '#c1121f', outside: '#2a9d8f'};
  const PICTURE_FONT = '12px "Liberation Sans", Arial, sans-serif';
  const PICTURE_LINE = 15;

  function svg(tag, attributes, text) {
    const node = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  let measure = null;
  function textWidth(text) {
    if (!measure) {
      measure = document.createElement('canvas').getContext('2d');
      measure.font = PICTURE_FONT;
    }
    return measure.measureText(text).width;
  }

  // layoutOf(width, height, lineSpacing, textHeight, fullLegend) is the
  // engine's layout of the current forecast.
  function zonePicture(d, layoutOf, width, height, fullLegend) {
    const line = PICTURE_LINE;
    const root = svg('svg', {
      xmlns: SVG, width, height, viewBox: `0 0 ${width} ${height}`, role: 'img',
      'font-family': '"Liberation Sans", Arial, sans-serif', 'font-size': 12,
    });
    root.append(svg('title', {}, 'Схема зоны заражения'));
    root.append(svg('rect', {width, height, fill: '#fff'}));
    const l = d.error ? null : layoutOf(width, height, line, line, fullLegend);
    if (!l) {
      root.append(svg('text', {x: 12, y: 24}, d.error || ''));
      return root;
    }
    const diagram = l.diagram;
    // Texts placed by their top left corner, as the engine places them.
    const topText = (at, text, extra) => svg('text', Object.assign(
      {x: at.x, y: at.y, 'dominant-baseline': 'text-before-edge'}, extra || {}), text);
    // The zone and the sector from a source point; beyond reach pixels
    // nothing is seen, and the shapes stop there.
    const shapes = (group, at, k, reach) => {
      group.append(svg('line', {
        x1: at.x, y1: at.y, x2: diagram.x + diagram.width - 4, y2: at.y,
        stroke: '#777', 'stroke-dasharray': '1 2',
      }));
      const r = d.depth * k;
      if (!(r > 0)) return;
      const end = Math.min(r, reach);
      group.append(svg('polygon', {
        class: 'zone-shape', fill: ZONE.fill, stroke: ZONE.line,
        points: `${at.x},${at.y} ${at.x + end},${at.y - l.slope * end} ${at.x + end},${at.y + l.slope * end}`,
      }));
      const ex = end * Math.cos(l.halfAngle);
      const ey = end * Math.sin(l.halfAngle);
      group.append(svg('path', {
        class: 'zone-sector', fill: 'none', stroke: '#333', 'stroke-dasharray': '4 3',
        d: r <= reach
          ? `M${at.x},${at.y} L${at.x + ex},${at.y - ey} A${r},${r} 0 0 1 ${at.x + ex},${at.y + ey} Z`
          : `M${at.x + ex},${at.y - ey} L${at.x},${at.y} L${at.x + ex},${at.y + ey}`,
      }));
    };
    const clipped = (rect) => {
      const id = 'zone-clip-' + (++pictureCount);
      const clip = svg('clipPath', {id});
      clip.append(svg('rect', rect));
      root.append(clip);
      return svg('g', {'clip-path': `url(#${id})`});
    };
    const main = clipped(diagram);
    shapes(main, l.source, l.scale, 1e5);
    root.append(main);
    if (l.sectorText) {
      root.append(svg('text', {x: l.sectorText.at.x, y: l.sectorText.at.y, fill: '#333'},
        l.sectorText.text));
    }

    const source = l.source;
    root.append(svg('rect', {x: source.x - 4, y: source.y - 4, width: 8, height: 8}));
    root.append(topText(l.sourceText.at, l.sourceText.text));

    // A label beside a point, where the engine puts a box of its measured size.
    const label = (zoneLabel) => {
      const lines = zoneLabel.text.split('\n');
      const box = Module.placeZoneLabel(zoneLabel, Math.max(...lines.map(textWidth)),
        lines.length * line);
      root.append(svg('rect', {
        x: box.x - 2, y: box.y, width: box.width + 4, height: box.height,
        fill: '#fff', 'fill-opacity': 0.82,
      }));
      const text = svg('text', {'dominant-baseline': 'text-before-edge'});
      lines.forEach((t, i) => text.append(svg('tspan', {x: box.x, y: box.y + i * line}, t)));
      root.append(text);
    };

    if (l.breakX !== undefined) {
      const x = l.breakX;
      root.append(svg('rect', {x: x - 5, y: source.y - 8, width: 10, height: 16, fill: '#fff'}));
      root.append(svg('path', {
        d: `M${x - 6},${source.y + 8} L${x - 1},${source.y - 8} M${x + 1},${source.y + 8} L${x + 6},${source.y - 8}`,
        stroke: '#000', 'stroke-width': 1,
      }));
      label(l.breakLabel);
    }

    const scaleBar = (bar) => {
      if (!bar) return;
      const {x, y} = bar.left;
      const px = bar.pixels;
      root.append(svg('path', {
        d: `M${x},${y} h${px} M${x},${y - 4} v8 M${x + px},${y - 4} v8 M${x + px / 2},${y - 2} v4`,
        stroke: '#000', 'stroke-width': 1, fill: 'none',
      }));
      root.append(topText({x, y: y + 4}, bar.text));
    };

    if (l.inset) {
      const inset = l.inset.box;
      root.append(svg('path', {
        d: `M${source.x - 9},${source.y - 9} h18 v18 h-18 Z M${source.x + 9},${source.y + 9} L${inset.x},${inset.y}`,
        stroke: '#1d3557', fill: 'none',
      }));
      root.append(svg('rect', Object.assign({fill: '#fff'}, inset)));
      const view = clipped(inset);
      shapes(view, l.inset.source, l.inset.scale, inset.width * 2);
      view.append(svg('rect', {x: l.inset.source.x - 4, y: l.inset.source.y - 4, width: 8, height: 8}));
      root.append(view);
      root.append(svg('rect', Object.assign({fill: 'none', stroke: '#1d3557'}, inset)));
      root.append(topText(l.inset.title.at, l.inset.title.text));
      scaleBar(l.inset.bar);
    }

    root.append(svg('circle', {
      class: 'zone-object', cx: l.object.x, cy: l.object.y, r: 6,
      fill: d.inZone ? ZONE.inside : ZONE.outside, stroke: '#000', 'stroke-width': 1,
    }));
    label(l.objectLabel);
    scaleBar(l.mainBar);

    const wind = svg('g');
    wind.append(topText(l.windText.at, l.windText.text));
    const x0 = l.windText.at.x + textWidth(l.windText.text) + 8;
    const wy = l.windText.at.y + 6;
    wind.append(svg('line', {x1: x0, y1: wy, x2: x0 + 40, y2: wy, stroke: '#000', 'stroke-width': 2}));
    wind.append(svg('polygon', {points: `${x0 + 46},${wy} ${x0 + 36},${wy - 5} ${x0 + 36},${wy + 5}`}));
    root.append(wind);

    let y = diagram.y + diagram.height + line;
    const legend = svg('g');
    const item = (x, text, swatch) => {
      legend.append(swatch(x, y - 10));
      legend.append(svg('text', {x: x + 28, y}, text));
      return x + 28 + text.length * 6.2 + 18;
    };
    let x = item(8, 'зона заражения', (x1, y1) => svg('rect', {
      x: x1, y: y1, width: 22, height: 11, fill: ZONE.fill, stroke: ZONE.line}));
    x = item(x, `зона возможного заражения, ${d.sectorAngle}°`, (x1, y1) => svg('rect', {
      x: x1, y: y1, width: 22, height: 11, fill: 'none', stroke: '#333', 'stroke-dasharray': '4 3'}));
    item(x, 'источник', (x1, y1) => svg('rect', {x: x1 + 7, y: y1 + 1, width: 8, height: 8}));
    y += line;
    x = item(8, 'объект в зоне', (x1, y1) => svg('circle', {
      cx: x1 + 11, cy: y1 + 5, r: 6, fill: ZONE.inside, stroke: '#000'}));
    item(x, 'объект вне зоны', (x1, y1) => svg('circle', {
      cx: x1 + 11, cy: y1 + 5, r: 6, fill: ZONE.outside, stroke: '#000'}));
    if (fullLegend) {
      y += line * 1.4;
      for (const text of d.lines) {
        legend.append(svg('text', {x: 8, y}, text));
        y += line;
      }
      legend.append(svg('text', {x: 8, y}, 'Скорость переноса зараженного воздуха: ' + d.airSpeedText));
      y += line * 1.2;
      legend.append(svg('text', {x: 8, y, 'font-weight': 'bold'}, d.verdict));
    }
    root.append(legend);
    return root;
  }

  // The report of the current forecast as a page of its own for printing:
  // the engine's words, laid out here.
  function reportPage(d, layoutOf) {
    const page = element('article', {id: 'Report'});
    const now = new Date();
    const made = Module.reportMadeLine(now.getFullYear(), now.getMonth() + 1, now.getDate(),
      now.getHours(), now.getMinutes());
    const r = d.report;
    page.append(element('h1', {}, r.title), element('p', {}, made));
    if (d.error) {
      page.append(element('p', {}, d.error));
      return page;
    }
    for (const section of r.sections) {
      page.append(element('h2', {}, section.heading));
      for (const row of section.rows) page.append(element('p', {}, row));
    }
    page.append(zonePicture(d, layoutOf, 640, 400, false));
    page.append(element('p', {class: 'signature'}, r.signature),
      element('p', {class: 'hint'}, r.signatureHint));
    return page;
  }

  function place(node, c) {
    node.classList.add('control');
    node.style.left = c.left + 'px';
    node.style.top = c.top + 'px';
    node.style.height = c.height + 'px';
  }

  function build(layout) {
    document.title = layout.form.caption;
    const root = element('div', {id: layout.form.name, class: 'form'});
    root.style.width = layout.form.clientWidth + 'px';
    root.style.height = layout.form.clientHeight + 'px';
    // The boxes too speak in the window's font.
    document.body.style.font = layout.form.fontPixelSize + 'px ' +
      layout.form.fontFamilies.map((f) => JSON.stringify(f)).join(', ') + ', sans-serif';
    const nodes = {[layout.form.name]: root};
    const byName = {};
    for (const c of layout.controls) {
      byName[c.name] = c;
      let node;
      switch (c.kind) {
        case 'Panel':
          node = element('div', {class: 'panel'});
          break;
        case 'Label':
        case 'FixedLabel':
          node = element(c.labelFor ? 'label' : 'div', {class: 'label'}, c.text);
          if (c.labelFor) node.htmlFor = c.labelFor;
          if (c.kind === 'FixedLabel') node.classList.add('fixed');
          break;
        case 'ResultLine':
          node = element('div', {class: 'label'}, c.text);
          break;
        case 'Selection':
          node = element('select');
          for (const item of c.items) node.append(element('option', {}, item));
          break;
        case 'Number':
          node = element('input', {
            type: 'text', inputmode: 'numeric', autocomplete: 'off', spellcheck: 'false',
          });
          if (c.maxLength > 0) node.maxLength = c.maxLength;
          node.value = c.text;
          break;
        default:  // PushButton, CancelButton
          node = element('button', {type: 'button'}, c.text);
      }
      node.id = c.name;
      place(node, c);
      // Labels size themselves to their text; every other control keeps its
      // width.
      if (c.kind !== 'Label' && c.kind !== 'ResultLine') node.style.width = c.width + 'px';
      nodes[c.name] = node;
    }
    // The document order is the Tab order, each field after its label; the
    // rest follows in the layout's order.
    const order = [];
    for (const name of layout.focusOrder) {
      for (const c of layout.controls) {
        if (c.labelFor === name) order.push(c.name);
      }
      order.push(name);
    }
    const placed = new Set();
    const append = (name) => {
      if (placed.has(name)) return;
      const parent = byName[name].parent;
      if (byName[parent]) append(parent);
      nodes[parent].append(nodes[name]);
      placed.add(name);
    };
    for (const c of layout.controls) {
      if (c.kind === 'Panel') append(c.name);
    }
    order.forEach(append);
    layout.controls.forEach((c) => append(c.name));
    return {root, nodes, byName};
  }

  function start() {
    const layout = JSON.parse(Module.layoutJson());
    const {root, nodes} = build(layout);
    const selects = CHOICES.map((n) => nodes[n]);
    const edits = FIELDS.map((n) => nodes[n]);
    const lines = LINES.map((n) => nodes[n]);

    const controls = {
      choicePosition: (i) => selects[i].selectedIndex,
      setChoicePosition: (i, position) => { selects[i].selectedIndex = position; },
      numberText: (i) => edits[i].value,
      // The caret stays after the digits that stood before it.
      setNumberText: (i, text) => {
        const field = edits[i];
        const before = field.value.slice(0, field.selectionStart ?? field.value.length);
        const caret = Module.filterDigits(before).length;
        field.value = text;
        if (document.activeElement === field) field.setSelectionRange(caret, caret);
      },
      caption: (i) => lines[i].textContent,
      setCaption: (i, text) => { lines[i].textContent = text; },
      decimalSeparator,
    };
    const form = new Module.WebForm(controls);
    document.body.prepend(root);
    reportError(form.formCreate());
    // As the window opens: the keyboard at the first control of the Tab order.
    if (layout.focusOrder.length) nodes[layout.focusOrder[0]].focus();
    root.dataset.state = 'ready';

    const forecast = () => form.forecast();
    const layoutOf = (...size) => form.zoneLayout(...size);
    // The zone window: beside the form, drawn again after every change.
    const zone = element('dialog', {id: 'Zone', class: 'zone', 'aria-labelledby': 'ZoneTitle'});
    zone.append(element('div', {class: 'title', id: 'ZoneTitle'}, 'Схема зоны заражения'));
    const saveImage = element('button', {type: 'button', id: 'SaveImage'}, 'Сохранить изображение...');
    const zoneButtons = element('div', {class: 'zone-buttons'});
    zoneButtons.append(saveImage);
    zone.append(zoneButtons);
    saveImage.addEventListener('click', () => saveFile(PICTURE, () => {
      const d = forecast();
      if (d.error) return null;
      const text = new XMLSerializer().serializeToString(zonePicture(d, layoutOf, 680, 600, true));
      return new TextEncoder().encode('<?xml version="1.0" encoding="UTF-8"?>\n' + text + '\n');
    }));
    const drawZone = () => {
      if (!zone.open) return;
      const old = zone.querySelector('svg');
      const picture = zonePicture(forecast(), layoutOf, 680, 600, true);
      if (old) old.replaceWith(picture); else zoneButtons.before(picture);
    };
    document.body.append(zone);
    const toggleZone = () => {
      if (zone.open) {
        zone.close();
        return;
      }
      // A window beside the form: the keyboard stays where it was.
      const back = document.activeElement;
      zone.show();
      drawZone();
      if (back && back !== document.body) back.focus();
    };
    const changed = (message) => {
      reportError(message);
      drawZone();
    };
    // The report is what the browser prints, from its own command too.
    window.addEventListener('beforeprint', () => {
      const old = document.getElementById('Report');
      const page = reportPage(forecast(), layoutOf);
      if (old) old.replaceWith(page); else document.body.append(page);
    });
    const printReport = () => {
      const d = forecast();
      if (d.error) showError(d.error); else window.print();
    };

    selects.forEach((select, i) => {
      select.addEventListener('change', () => changed(form.comboBoxChange(i + 1)));
    });
    edits.forEach((field, i) => {
      field.addEventListener('input', () => changed(form.editChange(i + 1)));
    });
    // The window's command keys: F2 the zone, Ctrl+P the report, Ctrl+S save.
    document.addEventListener('keydown', (event) => {
      if (ended || document.querySelector('dialog:modal')) return;
      const ctrl = event.ctrlKey && !event.altKey && !event.shiftKey;
      if (event.key === 'F2' && !event.ctrlKey && !event.altKey) toggleZone();
      else if (ctrl && (event.key === 'p' || event.key === 'P')) printReport();
      else if (ctrl && (event.key === 's' || event.key === 'S')) nodes.Button1.click();
      else return;
      event.preventDefault();
    });
    nodes.Button1.title = 'Сохранить результаты в текстовый файл (Ctrl+S).\n' +
      'Схема зоны заражения — F2, печать отчёта — Ctrl+P.';
    let saving = false;
    nodes.Button1.addEventListener('click', async () => {
      if (saving) return;
      saving = true;
      try {
        // The lines as they stand once the name is chosen.
        await saveFile(RESULTS, () => form.resultsFile());
      } finally {
        saving = false;
      }
    });
    const cancel = layout.controls.find((c) => c.kind === 'CancelButton');
    if (cancel) {
      nodes[cancel.name].title = 'Закончить работу с программой (Esc).';
      nodes[cancel.name].addEventListener('click', () => confirmExit(root));
      // Esc anywhere in the page, a number field included, is the cancel
      // button; inside a box Esc belongs to the box.
      document.addEventListener('keydown', (event) => {
        if (event.key !== 'Escape' || ended || document.querySelector('dialog:modal')) return;
        event.preventDefault();
        nodes[cancel.name].click();
      });
    }
  }

  Module.onRuntimeInitialized = start;
})();
