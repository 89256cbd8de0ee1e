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
  let ended = false;
  let lastFileName = '';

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

  function report(message) {
    if (message) showError(message);
  }

  // The page's own name dialog where the browser has no save picker; the
  // name gets the default extension when it has none.
  async function askFileName(offered) {
    const body = element('div', {class: 'field'});
    const input = element('input', {id: 'SaveName', type: 'text', autocomplete: 'off'});
    input.value = offered;
    input.autofocus = true;
    body.append(element('label', {for: 'SaveName'}, 'Имя файла:'), input,
      element('span', {}, 'Тип файла:'), element('span', {}, 'Текстовый файл (*.txt)'));
    const answer = messageBox({
      title: 'Сохранить...', body,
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
    return name.includes('.') ? name : name + '.txt';
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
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

  async function saveResults(form) {
    if (typeof window.showSaveFilePicker === 'function') {
      let handle = null;
      try {
        const options = {types: [{description: 'Текстовый файл', accept: {'text/plain': ['.txt']}}]};
        if (lastFileName) options.suggestedName = lastFileName;
        handle = await window.showSaveFilePicker(options);
      } catch (e) {
        if (e.name === 'AbortError') return;
        handle = null;  // a picker that may not run here: the page's own dialog
      }
      if (handle) {
        lastFileName = handle.name;
        // The lines as they stand once the name is chosen.
        const bytes = form.resultsFile();
        try {
          if (!bytes) throw new Error('not in the code page');
          const stream = await handle.createWritable();
          await stream.write(bytes);
          await stream.close();
        } catch (e) {
          await writeError();
        }
        return;
      }
    }
    const name = await askFileName(lastFileName);
    if (name === null) return;
    lastFileName = name;
    const bytes = form.resultsFile();
    if (!bytes) {
      await writeError();
      return;
    }
    download(name, bytes);
  }

  // Where the browser does not let the page close itself, the page stops
  // taking input and says so.
  function endWork(root) {
    ended = true;
    window.close();
    if (window.closed) return;
    for (const control of root.querySelectorAll('select, input, button')) {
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
    report(form.formCreate());
    // As the window opens: the keyboard at the first control of the Tab order.
    if (layout.focusOrder.length) nodes[layout.focusOrder[0]].focus();
    root.dataset.state = 'ready';

    selects.forEach((select, i) => {
      select.addEventListener('change', () => report(form.comboBoxChange(i + 1)));
    });
    edits.forEach((field, i) => {
      field.addEventListener('input', () => report(form.editChange(i + 1)));
    });
    let saving = false;
    nodes.Button1.addEventListener('click', async () => {
      if (saving) return;
      saving = true;
      try {
        await saveResults(form);
      } finally {
        saving = false;
      }
    });
    const cancel = layout.controls.find((c) => c.kind === 'CancelButton');
    if (cancel) {
      nodes[cancel.name].addEventListener('click', () => confirmExit(root));
      // Esc anywhere in the page, a number field included, is the cancel
      // button; inside a box Esc belongs to the box.
      document.addEventListener('keydown', (event) => {
        if (event.key !== 'Escape' || ended || document.querySelector('dialog[open]')) return;
        event.preventDefault();
        nodes[cancel.name].click();
      });
    }
  }

  Module.onRuntimeInitialized = start;
})();
