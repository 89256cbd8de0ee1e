// The page's script is these files, joined in this order by the linker:
// boxes.js (the modal boxes and the saves), picture.js (the zone picture),
// report.js (the page that is printed) and form.js (the form and its
// commands). Each adds what the later ones use to SdyavPage; no forecast is
// made in any of them.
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

  // The longest name a download keeps, in bytes of UTF-8: a file's name
  // holds at most 255, and while the file comes in the browser adds its own
  // ending to it (Chromium ".crdownload", 11 bytes). A longer name gives no
  // file and no error at all, so the dialog refuses it and says why.
  const LONGEST_NAME = 244;

  function nameWithExtension(input, kind) {
    const name = input.value.trim();
    return name.includes('.') ? name : name + '.' + kind.extension;
  }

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
    // An empty name is no answer, nor one too long to download: the dialog
    // stays.
    input.form.addEventListener('submit', (event) => {
      if (!event.submitter || event.submitter.value !== 'save') return;
      if (!input.value.trim()) {
        event.preventDefault();
        input.focus();
      } else if (new TextEncoder().encode(nameWithExtension(input, kind)).length >
                 LONGEST_NAME) {
        event.preventDefault();
        tooLong(nameWithExtension(input, kind)).then(() => input.focus());
      }
    });
    input.form.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && event.target === input) {
        event.preventDefault();
        input.form.querySelector('button[value="save"]').click();
      }
    });
    if (await answer !== 'save') return null;
    return nameWithExtension(input, kind);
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
  Object.assign(SdyavPage, {element, messageBox, showError, reportError, saveFile, RESULTS, PICTURE});
})();
