// The situation in the zone window, as the window's: the map from a file,
// the source, the scale, north and the objects by clicks or typed, the
// wind's direction, the objects table and the situation file in and out.
// Every figure and text comes from the module.
(() => {
  'use strict';

  const element = SdyavPage.element;
  const showError = SdyavPage.showError;
  const saveFile = SdyavPage.saveFile;
  const saveKind = SdyavPage.saveKind;
  const reportError = SdyavPage.reportError;
  const frontEnd = SdyavPage.frontEnd;
  const text = SdyavPage.text;

  // What the hint over the map says while a tool waits for a click.
  const HINTS = {
    scaleFrom: () => text('hintScaleFrom'), scaleTo: () => text('hintScaleTo'),
    northFrom: () => text('hintNorthFrom'), northTo: () => text('hintNorthTo'),
    source: () => text('hintSource'), object: () => text('hintObject'),
  };
  const VIEW = {width: 680, height: 480};

  function readAs(file, how) {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.onerror = () => reject(reader.error);
      if (how === 'url') reader.readAsDataURL(file); else reader.readAsArrayBuffer(file);
    });
  }

  // The image decoded once, to be shown as it is: {image}, or {problem}
  // when it is none or larger than the window takes, told before it is
  // decoded.
  async function decoded(url) {
    const image = new Image();
    const loaded = new Promise((resolve) => {
      image.onload = () => resolve(true);
      image.onerror = () => resolve(false);
    });
    image.src = url;
    if (!(await loaded) || !image.naturalWidth) return {problem: text('notAnImage')};
    const tooLarge = Module.mapImageSizeProblem(image.naturalWidth, image.naturalHeight);
    if (tooLarge) return {problem: tooLarge};
    try {
      await image.decode();
    } catch (e) {
      return {problem: text('notAnImage')};
    }
    return {image};
  }

  function fileButton(id, label, accept, onFile, multiple) {
    const input = element('input', {type: 'file', id: id + 'File', accept, hidden: ''});
    if (multiple) input.multiple = true;
    const button = element('button', {type: 'button', id}, label);
    button.addEventListener('click', () => input.click());
    input.addEventListener('change', () => {
      const files = input.files ? [...input.files] : [];
      input.value = '';
      if (files.length) onFile(multiple ? files : files[0]);
    });
    return [button, input];
  }

  // form: the module's form; controls: {selects, edits}; changed(): after
  // any change, the zone window drawn again.
  function situationPanel(form, controls, changed) {
    const situation = new Module.WebSituation();
    // Open with the zone window, as the window has its tools and table.
    const panel = element('details', {class: 'situation', id: 'Situation', open: ''});
    panel.append(element('summary', {}, text('situationPanel')));
    const tools = element('div', {class: 'zone-buttons'});
    const hint = element('div', {class: 'hint', id: 'Hint'});
    // The source's coordinates and the calibration's note, and under the
    // pointer its point's coordinates.
    const status = element('div', {class: 'hint', id: 'Status'});
    const showStatus = (wording) => {
      if (status.textContent !== wording) status.textContent = wording;
    };
    const view = element('div', {class: 'map', id: 'Map', hidden: ''});
    // Where the view reaches beyond the map, as in the window.
    view.style.background = text('beyondMapColour');
    let image = element('img', {alt: text('mapImage'), draggable: 'false'});
    const inner = element('div', {class: 'view'});
    inner.append(image);
    view.append(inner);
    // The view's units are the overlay's: 680 across, whatever its width.
    // The width as the browser last laid it out: read after the drawing's
    // own writes it would lay the page out again on every key.
    let viewWidth = 0;
    const unit = () => (viewWidth || VIEW.width) / VIEW.width;
    // Styles written only when they change: each write has the browser work
    // them out again.
    const written = new WeakMap();
    const setTransform = (node, value) => {
      if (written.get(node) === value) return;
      written.set(node, value);
      node.style.transform = value;
    };
    const scaleInner = () => setTransform(inner, `scale(${unit()})`);
    new ResizeObserver((entries) => {
      viewWidth = entries[entries.length - 1].contentRect.width;
      if (!view.hidden) scaleInner();
    }).observe(view);
    // The map shown: a file's through an object URL, given back when
    // another replaces it, and the file kept to be written into a saved
    // situation; or a situation file's data: URL, kept in the situation.
    let mapUrl = null;
    let mapFile = null;
    // The engine's overlay, drawn again in place.
    const overlay = SdyavPage.livePicture(() => form.mapOverlay(
      situation, camera.zoom, camera.x, camera.y, VIEW.width, VIEW.height));
    const table = element('table', {id: 'Objects', class: 'objects'});
    const wind = element('input', {
      type: 'number', id: 'WindFrom', min: '-1', max: '360', step: '1', value: '0',
      'aria-label': text('windFromField'),
    });
    const windText = element('span', {id: 'WindFromText'}, Module.windFromText(0));
    let pick = null;
    let pickFrom = null;
    const camera = {zoom: 1, x: 0, y: 0};
    let mapSize = null;

    const fit = () => {
      if (!mapSize) return;
      camera.zoom = Math.min(VIEW.width / mapSize.width, VIEW.height / mapSize.height);
      camera.x = mapSize.width / 2 - VIEW.width / 2 / camera.zoom;
      camera.y = mapSize.height / 2 - VIEW.height / 2 / camera.zoom;
    };
    const drawMap = () => {
      view.hidden = !situation.hasMap();
      if (view.hidden) return;
      setTransform(image,
        `translate(${-camera.x * camera.zoom}px, ${-camera.y * camera.zoom}px) scale(${camera.zoom})`);
      scaleInner();
      const svg = overlay.draw();
      if (!svg.isConnected) inner.append(svg);
    };
    // Each row stays with its object, whatever becomes of the order: the
    // cell being typed in keeps the keyboard, its text and its caret, and
    // an edit reaches the object it was typed for. Built again only when
    // the headings change.
    let headings = null;
    const rowsByIndex = new Map();
    // The style gives a colour back in another spelling.
    const colours = new WeakMap();
    // While the table is drawn again, a cell that loses the keyboard to it
    // is no edit done.
    let drawing = false;
    const setCell = (td, cell, editable) => {
      // The text being typed stays as it is.
      if (td !== document.activeElement && td.textContent !== cell) td.textContent = cell;
      if (editable !== td.hasAttribute('contenteditable')) {
        if (editable) td.contentEditable = 'true'; else td.removeAttribute('contenteditable');
      }
    };
    // The caret or selection in a cell, as offsets in its text.
    const caretIn = (td) => {
      const sel = window.getSelection();
      if (!sel.rangeCount || !td.contains(sel.anchorNode)) return null;
      const r = sel.getRangeAt(0);
      const offset = (node, at) => {
        const before = document.createRange();
        before.selectNodeContents(td);
        before.setEnd(node, at);
        return before.toString().length;
      };
      return [offset(r.startContainer, r.startOffset), offset(r.endContainer, r.endOffset)];
    };
    const setCaret = (td, caret) => {
      const textNode = td.firstChild;
      const range = document.createRange();
      if (!caret || !textNode) {
        range.selectNodeContents(td);
      } else {
        const length = textNode.textContent.length;
        range.setStart(textNode, Math.min(caret[0], length));
        range.setEnd(textNode, Math.min(caret[1], length));
      }
      const sel = window.getSelection();
      sel.removeAllRanges();
      sel.addRange(range);
    };
    const cellOf = (index, column) => {
      const tr = rowsByIndex.get(index);
      return tr ? tr.cells[column] : null;
    };
    const drawTable = () => {
      const t = form.objectsTable(situation);
      const focused = table.contains(document.activeElement) ? document.activeElement : null;
      const caret = focused ? caretIn(focused) : null;
      drawing = true;
      try {
        const shape = t.error ? null : t.headings.join('\t');
        if (shape === null || shape !== headings) {
          headings = shape;
          table.replaceChildren();
          rowsByIndex.clear();
          if (t.error) return;
          const head = element('tr');
          t.headings.forEach((h) => head.append(element('th', {}, h)));
          table.append(head);
        }
        const wanted = new Set(t.rows.map((row) => row.index));
        // Not destructured: the linker's minifier drops that.
        rowsByIndex.forEach((tr, index) => {
          if (!wanted.has(index)) {
            tr.remove();
            rowsByIndex.delete(index);
          }
        });
        t.rows.forEach((row, r) => {
          let tr = rowsByIndex.get(row.index);
          if (!tr) {
            tr = element('tr');
            row.cells.forEach(() => tr.append(element('td')));
            tr.dataset.index = row.index;
            rowsByIndex.set(row.index, tr);
          }
          // Only a row out of its place is moved.
          if (table.rows[r + 1] !== tr) table.rows[r].after(tr);
          row.cells.forEach((cell, c) => setCell(tr.cells[c], cell, row.editable[c]));
          const name = tr.cells[0];
          if (colours.get(name) !== row.colour) {
            colours.set(name, row.colour);
            name.style.color = row.colour;
          }
        });
      } finally {
        drawing = false;
      }
      // A cell moved with its row has the keyboard back where it was.
      if (focused && focused.isConnected && document.activeElement !== focused) {
        drawing = true;
        focused.focus();
        drawing = false;
        setCaret(focused, caret);
      }
      if (table.dataset.text !== t.text) table.dataset.text = t.text;
    };
    const edit = (td) => {
      const refused = situation.editCell(Number(td.parentElement.dataset.index), td.cellIndex,
        td.textContent);
      if (refused) showError(refused);
      changed();
    };
    // The keyboard at an object's cell, its whole text chosen, as a
    // spreadsheet's cell is.
    const enter = (index, column) => {
      const td = cellOf(index, column);
      if (!td) return false;
      td.focus();
      setCaret(td, null);
      return true;
    };
    // The control before (after) the table in the page's Tab order.
    const beyondTable = (forward) => {
      const all = [...document.querySelectorAll(
        'button, input, select, textarea, [tabindex], [contenteditable="true"]')]
        .filter((e) => !table.contains(e) && e.tabIndex >= 0 && !e.disabled &&
          e.getClientRects().length > 0);
      const after = (e) => table.compareDocumentPosition(e) & Node.DOCUMENT_POSITION_FOLLOWING;
      return forward ? all.find(after) : all.filter((e) => !after(e)).pop();
    };
    table.addEventListener('keydown', (event) => {
      const td = event.target.closest('td[contenteditable]');
      if (!td) return;
      const index = Number(td.parentElement.dataset.index);
      const column = td.cellIndex;
      if (event.key === 'Tab' && !event.ctrlKey && !event.altKey) {
        event.preventDefault();
        // Where Tab goes, from the table as it stands, before the edit
        // moves any row.
        const next = form.nextObjectCell(situation, index, column, !event.shiftKey);
        drawing = true;
        td.blur();
        drawing = false;
        edit(td);
        if (!next || !enter(next.index, next.column)) {
          const beyond = beyondTable(!event.shiftKey);
          if (beyond) beyond.focus();
        }
      } else if (event.key === 'Enter') {
        // The edit taken, or refused and the cell as it was, the keyboard
        // staying with the object.
        event.preventDefault();
        drawing = true;
        td.blur();
        drawing = false;
        edit(td);
        enter(index, column);
      } else if (event.key === 'Insert') {
        event.preventDefault();
        addObject();
      }
    });
    // A cell left by a click: its text is the edit; one the engine refuses
    // goes back to what it was.
    table.addEventListener('focusout', (event) => {
      const td = event.target.closest('td[contenteditable]');
      if (!td || drawing) return;
      edit(td);
    });
    table.addEventListener('click', (event) => {
      const tr = event.target.closest('tr');
      if (!tr || !tr.dataset.index) return;
      table.querySelectorAll('tr.chosen').forEach((x) => x.classList.remove('chosen'));
      tr.classList.add('chosen');
    });
    const draw = () => {
      const wording = Module.windFromText(situation.windFrom());
      if (windText.textContent !== wording) windText.textContent = wording;
      if (Number(wind.value) !== situation.windFrom()) wind.value = situation.windFrom();
      drawMap();
      drawTable();
      showStatus(situation.statusText());
    };

    wind.addEventListener('input', () => {
      if (wind.value === '') return;
      situation.setWindFrom(Math.round(Number(wind.value)));
      changed();
    });

    const mapButtons = [];
    const pickButton = (id, label, what) => {
      const b = element('button', {type: 'button', id, disabled: ''}, label);
      b.addEventListener('click', () => {
        pick = what;
        hint.textContent = HINTS[what]();
        // The keyboard to the map: its point, by the arrows, is the click.
        if (!view.hidden) view.focus();
        showKeys();
      });
      mapButtons.push(b);
      return b;
    };
    // The map, and the files of its calibration when chosen with it.
    const calibration = (f) => Module.isCalibrationFileName(f.name);
    const extensions = frontEnd().mapExtensions.concat(frontEnd().calibrationFileExtensions);
    const [openMap, mapInput] = fileButton('OpenMap', text('openMap'),
      extensions.map((e) => '.' + e).join(','), async (files) => {
        const file = files.find((f) => !calibration(f));
        const calibrationFiles = files.filter(calibration);
        if (!file) return;
        // Only the images the window opens too, by what the file holds.
        const kind = Module.mapImageProblem(
          new Uint8Array(await readAs(file.slice(0, 16), 'bytes')));
        if (kind) {
          showError(Module.mapUnreadable(file.name, kind));
          return;
        }
        // Shown as the file is, read into a data: URL only when a situation
        // is saved with it.
        const url = URL.createObjectURL(file);
        const {image: next, problem} = await decoded(url);
        if (!next) {
          URL.revokeObjectURL(url);
          showError(Module.mapUnreadable(file.name, problem));
          return;
        }
        // The name held in its place until then.
        situation.setMap(file.name, next.naturalWidth, next.naturalHeight);
        // A refused one leaves the map a metre a pixel, as in the window,
        // and the user is told so over the map.
        // Their bytes as they are: a .map is often in Windows-1251.
        const chosen = [];
        for (const f of calibrationFiles) {
          chosen.push({name: f.name, bytes: new Uint8Array(await readAs(f, 'bytes'))});
        }
        const refused = chosen.length ? situation.applyCalibration(chosen) : '';
        // A file cut short is told over the map too.
        const cut = Module.mapCutNote(file.name,
          new Uint8Array(await readAs(file.slice(0, 16), 'bytes')),
          new Uint8Array(await readAs(file.slice(-16), 'bytes')));
        panel.open = true;
        showMap(next, url, file);
        const notes = [cut, refused].filter((n) => n);
        if (notes.length) showError(notes.join('\n\n'));
      }, true);
    // The map given up: its object URL with it.
    const dropMap = () => {
      if (mapUrl) URL.revokeObjectURL(mapUrl);
      mapUrl = null;
      mapFile = null;
    };
    // next: the image decoded; url: its object URL, and file the map's
    // file, when it is one.
    const showMap = (next, url, file) => {
      dropMap();
      mapUrl = url;
      mapFile = file;
      mapSize = {width: next.naturalWidth, height: next.naturalHeight};
      next.alt = image.alt;
      next.draggable = false;
      next.width = mapSize.width;
      next.height = mapSize.height;
      image.replaceWith(next);
      image = next;
      mapButtons.forEach((b) => { b.disabled = false; });
      fit();
      startCursor();
      changed();
    };
    const [openSituation, situationInput] = fileButton('OpenSituation', text('openSituation'),
      '.json,application/json', (file) => open(file));
    const save = element('button', {type: 'button', id: 'SaveSituation'}, text('saveSituation'));
    // The engine's text, the window's, with the inputs and the report's
    // details of the moment of writing; a map opened from a file read into
    // its data: URL only now.
    save.addEventListener('click', () => saveFile(saveKind('situation'), async () => {
      const image = mapFile ? await readAs(mapFile, 'url') : null;
      form.setReportDetails(SdyavPage.reportDetails());
      const written = image === null ? form.situationText(situation)
        : form.situationTextWith(situation, image);
      return written.error ? {refused: written.error}
        : new TextEncoder().encode(written.text);
    }));
    const add = element('button', {type: 'button', id: 'AddObject'}, text('addObject'));
    // A typed object, its name typed next and by Tab its distance and
    // azimuth.
    const addObject = () => {
      const refused = situation.addNewObject();
      if (refused) {
        showError(refused);
        return;
      }
      changed();
      enter(situation.objectCount() - 1, 0);
    };
    add.addEventListener('click', addObject);
    const sourceCoordinates = element('button', {type: 'button', id: 'SourceCoordinates'},
      text('sourceCoordinates'));
    sourceCoordinates.addEventListener('click', () => {
      const typed = window.prompt(text('askCoordinates'), situation.sourceCoordinatesText());
      if (typed === null) return;
      if (!situation.setSourceCoordinates(typed)) {
        showError(text('coordinatesUnreadable'));
        return;
      }
      changed();
    });
    // Objects from a GIS file, all or none, and what was added or why not.
    const [importObjects, placesInput] = fileButton('ImportObjects', text('importObjects'),
      frontEnd().placesAccept, async (file) => {
        if (file.size > frontEnd().limits.placesMaxBytes) {
          // The engine's own refusal, from no more bytes than it reads.
          const r = situation.addPlaces(new Uint8Array(
            await readAs(file.slice(0, frontEnd().limits.placesMaxBytes + 1), 'bytes')), file.name);
          await showError(r.error);
          return;
        }
        const r = situation.addPlaces(new Uint8Array(await readAs(file, 'bytes')), file.name);
        if (r.error) {
          await showError(r.error);
          return;
        }
        changed();
        await SdyavPage.messageBox({title: text('situationTitle'), text: r.note, icon: 'warning',
          buttons: [{label: 'OK', value: 'ok'}]});
      });
    // The situation for a GIS; without the source's coordinates the reason,
    // and no name asked for.
    const exportGeo = element('button', {type: 'button', id: 'ExportGeo'}, text('exportGeo'));
    exportGeo.addEventListener('click', () => {
      const probe = form.geoExport(situation, 'gpx');
      if (probe.error) {
        showError(probe.error);
        return;
      }
      saveFile(saveKind('geo'), (type) => {
        const written = form.geoExport(situation, type.extension);
        return written.error ? {refused: written.error}
          : new TextEncoder().encode(written.text);
      });
    });
    const remove = element('button', {type: 'button', id: 'RemoveObject'}, text('removeObject'));
    remove.addEventListener('click', () => {
      const chosen = table.querySelector('tr.chosen');
      if (chosen && situation.removeObject(Number(chosen.dataset.index))) changed();
    });

    // The file's inputs, those it gives, set together and then forecast
    // once; its report details for as long as the page is open.
    const applyInputs = (inputs, details) => {
      inputs.choices.forEach((position, i) => {
        if (position !== null) controls.selects[i].selectedIndex = position;
      });
      // Pairs, not destructured: the linker's minifier drops that here.
      [[0, inputs.distance], [1, inputs.quantity]].forEach((pair) => {
        if (pair[1] !== null) controls.edits[pair[0]].value = pair[1];
      });
      if (details) SdyavPage.setReportDetails(details);
      reportError(form.inputsSet());
    };

    async function open(file) {
      const tooLarge = Module.situationSizeMessage(file.size);
      if (tooLarge) {
        showError(tooLarge);
        return false;
      }
      const bytes = new Uint8Array(await readAs(file, 'bytes'));
      const r = situation.read(bytes);
      if (r.error) {
        showError(r.error);
        return false;
      }
      let next = null;
      if (r.image !== null) {
        // The window's rules first: a path it would refuse is refused for
        // that, one it would follow the page cannot.
        let problem = r.image.startsWith('data:') ? Module.mapDataUrlProblem(r.image)
          : Module.mapPathProblem(r.image) || text('pageReadsNoFiles');
        if (!problem) ({image: next, problem} = await decoded(r.image));
        if (!next) {
          showError(situation.refuseMap(problem));
          return false;
        }
      }
      const refused = situation.accept(next ? next.naturalWidth : 0,
        next ? next.naturalHeight : 0);
      if (refused) {
        showError(refused);
        return false;
      }
      applyInputs(situation.inputs(), situation.details());
      panel.open = true;
      if (next) {
        showMap(next, null, null);
      } else {
        dropMap();
        mapSize = null;
        mapButtons.forEach((b) => { b.disabled = true; });
        changed();
      }
      return true;
    }

    // Wheel zooms about the pointer, a drag pans, a click picks.
    const toImage = (event) => {
      const box = view.getBoundingClientRect();
      return {x: camera.x + (event.clientX - box.left) / unit() / camera.zoom,
        y: camera.y + (event.clientY - box.top) / unit() / camera.zoom};
    };
    view.addEventListener('wheel', (event) => {
      event.preventDefault();
      const at = toImage(event);
      camera.zoom *= Math.pow(2, (event.deltaY < 0 ? 1 : -1) / 4);
      const box = view.getBoundingClientRect();
      camera.x = at.x - (event.clientX - box.left) / unit() / camera.zoom;
      camera.y = at.y - (event.clientY - box.top) / unit() / camera.zoom;
      drawMap();
    }, {passive: false});
    let press = null;
    view.addEventListener('pointerdown', (event) => {
      press = {x: event.clientX, y: event.clientY, cx: camera.x, cy: camera.y, moved: false};
      view.setPointerCapture(event.pointerId);
    });
    view.addEventListener('pointermove', (event) => {
      if (situation.hasMap()) {
        const at = toImage(event);
        showStatus(situation.pointerText(at.x, at.y) || situation.statusText());
      }
      if (!press) return;
      const dx = event.clientX - press.x;
      const dy = event.clientY - press.y;
      if (!press.moved && Math.hypot(dx, dy) < 4) return;
      press.moved = true;
      if (event.shiftKey) {
        // The axis dragged: the wind from the opposite side.
        const at = toImage(event);
        if (situation.turnAxisTo(at.x, at.y)) changed();
        return;
      }
      camera.x = press.cx - dx / unit() / camera.zoom;
      camera.y = press.cy - dy / unit() / camera.zoom;
      drawMap();
    });
    view.addEventListener('pointerleave', () => showStatus(situation.statusText()));
    view.addEventListener('pointerup', (event) => {
      const wasClick = press && !press.moved;
      press = null;
      if (wasClick) placeAt(toImage(event));
    });
    // A click of the tool that waits, at a point of the map: the mouse's or
    // the keyboard's.
    const placeAt = (p) => {
      // Off the map nothing is placed: the tool still waits.
      if (!pick || !situation.onMap(p.x, p.y)) return;
      const what = pick;
      pick = null;
      hint.textContent = '';
      if (what === 'scaleFrom' || what === 'northFrom') {
        pickFrom = p;
        pick = what === 'scaleFrom' ? 'scaleTo' : 'northTo';
        hint.textContent = HINTS[pick]();
        return;
      }
      if (what === 'scaleTo') {
        if (!situation.isLine(pickFrom.x, pickFrom.y, p.x, p.y)) return;
        const metres = window.prompt(text('askMetres'),
          String(frontEnd().limits.scaleOfferedMetres));
        if (metres !== null) situation.setScale(pickFrom.x, pickFrom.y, p.x, p.y, metres);
      } else if (what === 'northTo') {
        situation.setNorth(pickFrom.x, pickFrom.y, p.x, p.y);
      } else if (what === 'source') {
        situation.setSource(p.x, p.y);
      } else if (what === 'object') {
        const full = situation.addObjectProblem();
        const refused = full ||
          situation.addObjectAt(window.prompt(text('askName'), '') || '', p.x, p.y);
        if (refused) showError(refused);
      }
      changed();
    };

    // The map from the keyboard: its point, a cross while the view has the
    // keyboard, moved by the arrows a step of the ground at a time; Enter
    // and Space are a click there, + and - zoom about it.
    const cursor = {x: 0, y: 0, step: 10, keyed: false};
    const cross = element('div', {class: 'cursor', id: 'MapCursor', hidden: ''});
    inner.append(cross);
    const keysHint = element('div', {class: 'hint', id: 'MapKeys', hidden: ''});
    const showKeys = () => {
      const has = document.activeElement === view;
      // Come to by the keyboard, or a key pressed since a click.
      if (!has) cursor.keyed = false;
      cross.hidden = !has || !(cursor.keyed || view.matches(':focus-visible'));
      if (has) {
        cross.style.left = (cursor.x - camera.x) * camera.zoom + 'px';
        cross.style.top = (cursor.y - camera.y) * camera.zoom + 'px';
      }
      keysHint.textContent = has
        ? Module.mapKeysHint(Module.cursorStepText(cursor.step), pick !== null) : '';
      // A line of its own only while there is something to say.
      keysHint.hidden = !has;
    };
    const startCursor = () => {
      const source = situation.source();
      cursor.x = source.x;
      cursor.y = source.y;
      cursor.step = situation.cursorStartStep(camera.zoom * unit());
    };
    view.tabIndex = 0;
    view.addEventListener('focus', showKeys);
    view.addEventListener('blur', showKeys);
    view.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      const arrows = {ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1]};
      if (event.key in arrows) {
        const to = situation.moveCursor(cursor.x, cursor.y, arrows[event.key][0],
          arrows[event.key][1], cursor.step);
        cursor.x = to.x;
        cursor.y = to.y;
        // Kept in view.
        const vx = (cursor.x - camera.x) * camera.zoom;
        const vy = (cursor.y - camera.y) * camera.zoom;
        if (vx < 20 || vy < 20 || vx > VIEW.width - 20 || vy > VIEW.height - 20) {
          camera.x = cursor.x - VIEW.width / 2 / camera.zoom;
          camera.y = cursor.y - VIEW.height / 2 / camera.zoom;
          drawMap();
        }
      } else if (event.key === 'PageUp' || event.key === 'PageDown') {
        cursor.step = Module.cursorStep(cursor.step, event.key === 'PageUp' ? 1 : -1);
      } else if (event.key === 'Enter' || event.key === ' ') {
        placeAt({x: cursor.x, y: cursor.y});
      } else if (event.key === '+' || event.key === '=' || event.key === '-') {
        const vx = (cursor.x - camera.x) * camera.zoom;
        const vy = (cursor.y - camera.y) * camera.zoom;
        camera.zoom *= Math.pow(2, (event.key === '-' ? -1 : 1) / 4);
        camera.x = cursor.x - vx / camera.zoom;
        camera.y = cursor.y - vy / camera.zoom;
        drawMap();
      } else {
        return;
      }
      event.preventDefault();
      cursor.keyed = true;
      showKeys();
    });

    // The source a distance and azimuth from a point of the map, asked for.
    const sourceFrom = element('button', {type: 'button', id: 'SourceFrom', disabled: ''},
      text('sourceFrom'));
    mapButtons.push(sourceFrom);
    sourceFrom.addEventListener('click', async () => {
      const origins = situation.sourceOrigins();
      if (!origins.length) return;
      const body = element('div', {class: 'field'});
      const point = element('select', {id: 'SourceFrom-point'});
      origins.forEach((o) => point.append(element('option', {}, o.name)));
      const distance = element('input', {id: 'SourceFrom-distance', type: 'text',
        autocomplete: 'off'});
      const azimuth = element('input', {id: 'SourceFrom-azimuth', type: 'text',
        autocomplete: 'off'});
      point.autofocus = true;
      body.append(element('label', {for: point.id}, text('sourceFromPoint')), point,
        element('label', {for: distance.id}, text('sourceFromDistance')), distance,
        element('label', {for: azimuth.id}, text('sourceFromAzimuth')), azimuth);
      const answer = await SdyavPage.messageBox({title: text('sourceFromTitle'), body,
        buttons: [{label: 'OK', value: 'ok'}, {label: 'Отмена', value: 'cancel'}]});
      if (answer !== 'ok') return;
      const from = origins[point.selectedIndex];
      if (!situation.setSourceFrom(from.x, from.y, distance.value, azimuth.value)) {
        showError(text('sourceFromRefused'));
        return;
      }
      const source = situation.source();
      cursor.x = source.x;
      cursor.y = source.y;
      changed();
    });

    // The map as one picture, the engine's, for the saved picture and the
    // report: the part of the map in the view cut here from the image shown
    // and encoded by the browser as PNG, as the window cuts it from its own.
    const cutOfMap = (view) => {
      const cut = situation.cut(view.zoom, view.x, view.y, view.width, view.height);
      if (!cut || !image.complete || !image.naturalWidth) return '';
      const canvas = document.createElement('canvas');
      canvas.width = cut.pixelWidth;
      canvas.height = cut.pixelHeight;
      const g = canvas.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(image, cut.x, cut.y, cut.width, cut.height, 0, 0, cut.pixelWidth,
        cut.pixelHeight);
      return canvas.toDataURL('image/png');
    };
    const mapPicture = {
      has: () => situation.hasMap(),
      // Once the image shown is decoded, so that its part can be cut.
      ready: () => image.decode().catch(() => {}),
      // The view shown, as the saved picture holds it.
      shown: () => ({zoom: camera.zoom, x: camera.x, y: camera.y, width: VIEW.width,
        height: VIEW.height}),
      // The view round the source and the zone, as the report holds it.
      report: (width, height) => {
        const v = form.reportMapView(situation, width, height);
        return v.error ? null : {zoom: v.zoom, x: v.x, y: v.y, width, height};
      },
      svg: (view) => form.mapViewSvg(situation, view.zoom, view.x, view.y, view.width,
        view.height, cutOfMap(view)),
      nodes: (view, frame, idPrefix) => form.mapViewNodes(situation, view.zoom, view.x, view.y,
        view.width, view.height, cutOfMap(view), frame, idPrefix),
    };

    tools.append(openMap, mapInput,
      pickButton('PickScale', text('pickScale'), 'scaleFrom'),
      pickButton('PickNorth', text('pickNorth'), 'northFrom'),
      pickButton('PickSource', text('pickSource'), 'source'), sourceFrom,
      pickButton('PickObject', text('pickObject'), 'object'),
      element('label', {for: 'WindFrom'}, ' ' + text('windFromLabel') + ' '), wind, windText);
    const files = element('div', {class: 'zone-buttons'});
    files.append(add, remove, sourceCoordinates, openSituation, situationInput, save,
      importObjects, placesInput, exportGeo);
    const tableBox = element('div', {class: 'objects-box'});
    tableBox.append(table);
    panel.append(tools, hint, keysHint, view, status, tableBox, files);
    return {panel, draw, open, situation, mapPicture};
  }

  Object.assign(SdyavPage, {situationPanel});
})();
