// The page's script is these files, joined in this order by the linker:
// boxes.js (the modal boxes and the saves), picture.js (the zone picture),
// report.js (the page that is printed), commands.js (the window's commands:
// menu, keys, help, copy) and form.js (the form). Each adds what the later
// ones use to SdyavPage; no forecast is made in any of them.
const SdyavPage = {};

// The page's modal boxes, as the window's: errors, questions, the name of a
// file to save.
(() => {
  'use strict';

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

  // The engine's texts, file kinds and limits, read once the module runs:
  // never at a script's start, when it does not yet.
  let engine = null;
  const frontEnd = () => engine || (engine = Module.frontEnd());
  const text = (name) => frontEnd().texts[name];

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
  // defaultIndex has the focus; body, in place of text and icon, is content
  // of the caller's; className is added to the box's. Resolves with the value of the button
  // pressed, or '' when the box is closed with Esc.
  function messageBox({title, text, icon, buttons, defaultIndex = 0, body, className}) {
    const id = 'box' + (++boxCount);
    const dialog = element('dialog', {
      class: className ? 'box ' + className : 'box', id, 'aria-labelledby': id + '-title',
    });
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
      title: text('errorTitle'), text: message, icon: 'error', buttons: [{label: 'OK', value: 'ok'}],
    });
  }

  function reportError(message) {
    if (message) showError(message);
  }

  // The longest name a download keeps, in bytes of UTF-8: a file's name
  // holds at most 255, and while the file comes in the browser adds its own
  // ending to it (Chromium ".crdownload", 11 bytes). A longer name gives no
  // file and no error at all, so the dialog refuses it and says why.
  const LONGEST_NAME = 244;

  function tooLong(name) {
    const bytes = new TextEncoder().encode(name).length;
    return messageBox({
      title: 'Слишком длинное имя',
      text: 'Браузер сохраняет файл, только если его имя вместе с расширением ' +
        `занимает не более ${LONGEST_NAME} байт (в UTF-8), а это имя — ${bytes}: ` +
        'пока файл загружается, браузер добавляет к имени своё окончание ' +
        '(«.crdownload»), а длиннее 255 байт имя файла быть не может.\n' +
        'Выберите имя короче.',
      icon: 'error', buttons: [{label: 'OK', value: 'ok'}],
    });
  }

  // The type a name asks for by its extension, or null.
  function typeOfName(kind, name) {
    const dot = name.lastIndexOf('.');
    const extension = dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
    return kind.types.find((t) => t.extension === extension) || null;
  }

  // The name typed, with the chosen type's extension when it has none, and
  // the type it is saved as: the one its extension names, else the chosen.
  function chosenName(kind, input, chooser) {
    const name = input.value.trim();
    const chosen = kind.types[chooser ? chooser.selectedIndex : 0];
    if (!name.includes('.')) return {name: name + '.' + chosen.extension, type: chosen};
    return {name, type: typeOfName(kind, name) || chosen};
  }

  // The page's own name dialog where the browser has no save picker.
  // Resolves with {name, type}, or null.
  async function askFileName(offered, kind) {
    const body = element('div', {class: 'field'});
    const input = element('input', {id: 'SaveName', type: 'text', autocomplete: 'off'});
    input.value = offered;
    input.autofocus = true;
    const typeName = (t) => `${t.description} (*.${t.extension})`;
    let chooser = null;
    if (kind.types.length > 1) {
      chooser = element('select', {id: 'SaveType'});
      for (const t of kind.types) chooser.append(element('option', {}, typeName(t)));
      const offeredType = typeOfName(kind, offered);
      if (offeredType) chooser.selectedIndex = kind.types.indexOf(offeredType);
      body.append(element('label', {for: 'SaveName'}, 'Имя файла:'), input,
        element('label', {for: 'SaveType'}, 'Тип файла:'), chooser);
    } else {
      body.append(element('label', {for: 'SaveName'}, 'Имя файла:'), input,
        element('span', {}, 'Тип файла:'), element('span', {}, typeName(kind.types[0])));
    }
    const answer = messageBox({
      title: kind.title, body,
      buttons: [{label: 'Сохранить', value: 'save'}, {label: 'Отмена', value: 'cancel'}],
    });
    // An empty name is no answer, nor one too long to download: the dialog
    // stays.
    input.form.addEventListener('submit', (event) => {
      if (!event.submitter || event.submitter.value !== 'save') return;
      if (!input.value.trim()) {
        event.preventDefault();
        input.focus();
      } else if (new TextEncoder().encode(chosenName(kind, input, chooser).name).length >
                 LONGEST_NAME) {
        event.preventDefault();
        tooLong(chosenName(kind, input, chooser).name).then(() => input.focus());
      }
    });
    input.form.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && event.target === input) {
        event.preventDefault();
        input.form.querySelector('button[value="save"]').click();
      }
    });
    if (await answer !== 'save') return null;
    return chosenName(kind, input, chooser);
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
      title: text('writeErrorTitle'), text: text('writeErrorText'), icon: 'error',
      buttons: [{label: 'OK', value: 'ok'}],
    });
  }

  // What each save offers, the first type by default, and the name it was
  // last saved with (none the first time); made on first use.
  const saves = {};
  function saveKind(name) {
    if (!saves[name]) {
      const files = frontEnd().files;
      saves[name] = {
        results: {title: text('saveResultsTitle'), types: [files.text]},
        picture: {title: text('saveImage'), types: [files.svg, files.png]},
        situation: {title: text('saveSituation'), types: [files.situation]},
        geo: {title: text('exportGeoTitle'), types: files.geo},
      }[name];
      saves[name].last = '';
    }
    return saves[name];
  }

  // Asks for a name with the browser's save picker, or the page's own
  // dialog where it has none, and writes what bytesOf(type) gives (bytes or
  // their promise) once the name is chosen; null from it is a failed save.
  // bytesOf(type) gives the bytes, or {refused: why} for what cannot be
  // written: then that is said and nothing is written.
  async function saveFile(kind, bytesOf) {
    const bytesFor = async (type) => {
      try {
        return await bytesOf(type);
      } catch (e) {
        return null;
      }
    };
    if (typeof window.showSaveFilePicker === 'function') {
      let handle = null;
      try {
        const options = {
          types: kind.types.map((t) => ({
            description: t.description, accept: {[t.mime]: ['.' + t.extension]},
          })),
        };
        if (kind.last) options.suggestedName = kind.last;
        handle = await window.showSaveFilePicker(options);
      } catch (e) {
        if (e.name === 'AbortError') return;
        handle = null;  // a picker that may not run here: the page's own dialog
      }
      if (handle) {
        kind.last = handle.name;
        const bytes = await bytesFor(typeOfName(kind, handle.name) || kind.types[0]);
        if (bytes && bytes.refused) {
          await showError(bytes.refused);
          return;
        }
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
    const answer = await askFileName(kind.last, kind);
    if (answer === null) return;
    kind.last = answer.name;
    const bytes = await bytesFor(answer.type);
    if (bytes && bytes.refused) {
      await showError(bytes.refused);
      return;
    }
    if (!bytes) {
      await writeError();
      return;
    }
    download(answer.name, bytes, answer.type.mime);
  }

  Object.assign(SdyavPage, {
    element, decimalSeparator, messageBox, showError, reportError, saveFile, saveKind, frontEnd,
    text,
  });
})();
