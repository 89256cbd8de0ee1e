// The page as the window: it builds the controls from the layout that the
// module carries, hands the module's form the operations on them, forwards
// every event to the form's handlers and shows the boxes the window shows.
(() => {
  'use strict';

  // Named one by one: the linker's minifier drops a destructuring here.
  const element = SdyavPage.element;
  const messageBox = SdyavPage.messageBox;
  const showError = SdyavPage.showError;
  const reportError = SdyavPage.reportError;
  const saveFile = SdyavPage.saveFile;
  const saveKind = SdyavPage.saveKind;
  const text = SdyavPage.text;
  const livePicture = SdyavPage.livePicture;
  const reportPage = SdyavPage.reportPage;
  const fitReportPicture = SdyavPage.fitReportPicture;
  const reportDetails = SdyavPage.reportDetails;
  const editDetails = SdyavPage.editDetails;
  const installCommands = SdyavPage.installCommands;
  const showHelp = SdyavPage.showHelp;
  const copyText = SdyavPage.copyText;
  const situationPanel = SdyavPage.situationPanel;
  const decimalSeparator = SdyavPage.decimalSeparator;

  let ended = false;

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
      title: text('exitTitle'),
      text: text('exitQuestion'),
      icon: 'question',
      buttons: [{label: 'Да', value: 'yes'}, {label: 'Нет', value: 'no'}],
      defaultIndex: 0,
    });
    if (answer === 'yes') endWork(root);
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
    // The zone window stands beside the form or under it.
    document.body.style.setProperty('--form-width', layout.form.clientWidth + 'px');
    document.body.style.setProperty('--form-height', layout.form.clientHeight + 'px');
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
          // A screen reader reads the new figure once the user pauses.
          node = element('div', {class: 'label', 'aria-live': 'polite'}, c.text);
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

  // The controls the module's form reads and writes, from the layout: the
  // selections by the choice each holds, the number fields and the result
  // lines in the layout's order, which is the engine's order of them.
  function formControls(layout, nodes) {
    const ofKind = (kind) => layout.controls.filter((c) => c.kind === kind);
    const selects = ofKind('Selection').sort((a, b) => a.choice - b.choice)
      .map((c) => nodes[c.name]);
    const edits = ofKind('Number').map((c) => nodes[c.name]);
    const lines = ofKind('ResultLine').map((c) => nodes[c.name]);
    const operations = {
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
    return {selects, edits, operations};
  }

  const ZONE_SIZE = [680, 600];

  // The picture as PNG bytes, drawn by the browser from its SVG at twice
  // its size, as the window's PNG is.
  async function pngOf(svgText, width, height) {
    const image = new Image();
    image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svgText);
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = width * 2;
    canvas.height = height * 2;
    const g = canvas.getContext('2d');
    g.scale(2, 2);
    g.drawImage(image, 0, 0, width, height);
    const blob = await new Promise((done) => canvas.toBlob(done, 'image/png'));
    return blob ? new Uint8Array(await blob.arrayBuffer()) : null;
  }

  // The zone window: beside the form, drawn again after every change.
  // picture.nodes(width, height, report, idPrefix) and picture.saved() (the
  // SVG saved and its size) are the engine's picture of the lines shown;
  // details() hands the module the report's details (the horizon, the
  // accident's time) as they are now.
  function zoneWindow(forecast, picture, situation, details) {
    const zone = element('dialog', {id: 'Zone', class: 'zone', 'aria-labelledby': 'ZoneTitle'});
    zone.append(element('div', {class: 'title', id: 'ZoneTitle'}, text('zoneTitle')));
    const saveImage = element('button', {type: 'button', id: 'SaveImage'}, text('saveImage'));
    // At the bottom, as in the window: the picture or the map in view
    // above the tools and the table.
    const zoneButtons = element('div', {class: 'zone-buttons'});
    zoneButtons.append(saveImage);
    zone.append(situation.panel);
    zone.append(zoneButtons);
    saveImage.addEventListener('click', () => saveFile(saveKind('picture'), async (type) => {
      const d = forecast();
      if (d.error) return null;
      // The engine's bytes, the window's for the same inputs and size; the
      // PNG drawn from them.
      const saved = await picture.saved();
      if (type.extension === 'png') return pngOf(saved.svg, saved.width, saved.height);
      return new TextEncoder().encode(saved.svg);
    }));
    const shown = livePicture(() => picture.nodes(...ZONE_SIZE, false, 'zone-clip'));
    let schematic = null;
    const draw = () => {
      if (!zone.open) return;
      details();
      // With a map open the map takes the schematic picture's place, as in
      // the window: in view at once, not under it.
      const withMap = situation.mapPicture.has();
      if (!withMap) {
        schematic = shown.draw();
        if (!schematic.isConnected) situation.panel.before(schematic);
      }
      if (schematic) schematic.style.display = withMap ? 'none' : '';
      situation.draw();
    };
    document.body.append(zone);
    const toggle = () => {
      if (zone.open) {
        zone.close();
        return;
      }
      // A window beside the form: the keyboard stays where it was.
      const back = document.activeElement;
      zone.show();
      draw();
      if (back && back !== document.body) back.focus();
    };
    return {draw, toggle};
  }

  // The report is what the browser prints, from its own command too.
  // objects() is the engine's objects table of the situation.
  function reportPrinting(forecast, picture, objects) {
    window.addEventListener('beforeprint', () => {
      const old = document.getElementById('Report');
      const page = reportPage(forecast(), objects);
      if (old) old.replaceWith(page); else document.body.append(page);
      fitReportPicture(page, (width, height) => picture.nodes(width, height, true, 'report-clip'));
    });
    return () => {
      const d = forecast();
      if (d.error) showError(d.error); else window.print();
    };
  }

  function resultsSaving(button, form) {
    button.title = text('saveButtonTip');
    let saving = false;
    button.addEventListener('click', async () => {
      if (saving) return;
      saving = true;
      try {
        // The lines as they stand once the name is chosen.
        await saveFile(saveKind('results'), () => form.resultsFile());
      } finally {
        saving = false;
      }
    });
  }

  function exitButton(layout, nodes, root) {
    const cancel = layout.controls.find((c) => c.kind === 'CancelButton');
    if (!cancel) return null;
    const button = nodes[cancel.name];
    button.title = text('exitButtonTip');
    button.addEventListener('click', () => confirmExit(root));
    // Esc anywhere in the page, a number field included, is the cancel
    // button; inside a box Esc belongs to the box.
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Escape' || ended || document.querySelector('dialog:modal')) return;
      event.preventDefault();
      button.click();
    });
    return button;
  }

  // "Копировать отчёт": the engine's plain text of the report, made now,
  // with the details the page keeps and the situation's objects.
  async function copyReport(form, situation) {
    form.setReportDetails(reportDetails());
    const now = new Date();
    const r = form.reportText(situation, now.getFullYear(), now.getMonth() + 1, now.getDate(),
      now.getHours(), now.getMinutes());
    if (r.error) {
      showError(r.error);
      return;
    }
    if (!await copyText(r.text)) showError('Не удалось скопировать отчёт в буфер обмена.');
  }

  function start() {
    const layout = JSON.parse(Module.layoutJson());
    const {root, nodes} = build(layout);
    const {selects, edits, operations} = formControls(layout, nodes);
    const form = new Module.WebForm(operations);
    document.body.prepend(root);
    reportError(form.formCreate());
    // As the window opens: the keyboard at the first control of the Tab order.
    if (layout.focusOrder.length) nodes[layout.focusOrder[0]].focus();
    root.dataset.state = 'ready';

    const forecast = () => {
      form.setReportDetails(reportDetails());
      return form.forecast();
    };
    let zone = null;
    const situation = situationPanel(form, {selects, edits}, () => zone.draw());
    // One picture, the situation's north and objects on it: shown, saved
    // and printed alike; with a map open the saved one is the map as shown
    // and the report's the map round the zone, the situation over it.
    const map = situation.mapPicture;
    const picture = {
      nodes: (width, height, report, idPrefix) => {
        const view = report && map.has() ? map.report(width, height) : null;
        return view ? map.nodes(view, true, idPrefix)
          : form.zoneNodes(situation.situation, width, height, report, idPrefix);
      },
      saved: async () => {
        if (map.has()) {
          await map.ready();
          const view = map.shown();
          return {svg: map.svg(view), width: view.width, height: view.height};
        }
        return {svg: form.zoneSvg(situation.situation, ...ZONE_SIZE),
          width: ZONE_SIZE[0], height: ZONE_SIZE[1]};
      },
    };
    zone = zoneWindow(forecast, picture, situation,
      () => form.setReportDetails(reportDetails()));
    const changed = (message) => {
      reportError(message);
      zone.draw();
    };
    selects.forEach((select, i) => {
      select.addEventListener('change', () => changed(form.comboBoxChange(i + 1)));
    });
    edits.forEach((field, i) => {
      field.addEventListener('input', () => changed(form.editChange(i + 1)));
    });
    const print = reportPrinting(forecast, picture,
      () => form.objectsTable(situation.situation));
    const save = nodes[layout.controls.find((c) => c.kind === 'PushButton').name];
    resultsSaving(save, form);
    const exit = exitButton(layout, nodes, root);
    // The window's commands, the export to PDF being the browser's print of
    // the report, which offers "Save as PDF".
    const commands = {
      save: () => save.click(),
      zone: zone.toggle,
      print,
      pdf: print,
      copy: () => copyReport(form, situation.situation),
      details: () => editDetails().then((changed) => { if (changed) zone.draw(); }),
      help: () => showHelp(Module.helpHtml()),
      exit: () => exit && exit.click(),
      openSituation: () => document.getElementById('OpenSituationFile').click(),
      saveSituation: () => document.getElementById('SaveSituation').click(),
    };
    // Those the page has.
    installCommands(Module.commands().filter((c) => c.name in commands),
      (name) => commands[name](),
      () => !ended && !document.querySelector('dialog:modal'));
  }

  Module.onRuntimeInitialized = start;
})();
