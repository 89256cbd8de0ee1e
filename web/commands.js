// The window's commands in the page, with the engine's texts and keys: the
// menu of the right button, the keys, the help and the copy of the report.
(() => {
  'use strict';

  // Named one by one: the linker's minifier drops a destructuring here.
  const element = SdyavPage.element;
  const messageBox = SdyavPage.messageBox;

  // A shortcut such as "Ctrl+Shift+C" as a test of a key event. A letter is
  // matched by its key's place, so that it works in any keyboard layout (a
  // Russian one gives "с" for that key), as the window's shortcuts do.
  function keyTest(keys) {
    const parts = keys.split('+');
    const key = parts.pop();
    const ctrl = parts.includes('Ctrl');
    const shift = parts.includes('Shift');
    const alt = parts.includes('Alt');
    const code = /^[A-Z]$/.test(key) ? 'Key' + key : null;
    return (event) => event.ctrlKey === ctrl && event.shiftKey === shift &&
      event.altKey === alt && !event.metaKey &&
      (code ? event.code === code || event.key.toUpperCase() === key : event.key === key);
  }

  let openMenu = null;

  function closeMenu() {
    if (openMenu) openMenu();
  }

  // The window's menu at (x, y) of the viewport, from the keyboard as well:
  // arrows, Home and End move, Enter or Space runs, Esc and Tab close, and
  // the keyboard goes back where it was.
  function showMenu(x, y, commands, run) {
    closeMenu();
    const back = document.activeElement;
    const menu = element('div', {class: 'menu', role: 'menu', id: 'Menu'});
    const items = commands.map((c) => {
      const item = element('button', {
        type: 'button', role: 'menuitem', class: 'item', 'data-command': c.name,
        'aria-keyshortcuts': c.keys.replace('Ctrl', 'Control'),
      });
      item.append(element('span', {class: 'text'}, c.text),
        element('span', {class: 'keys'}, c.keys));
      item.addEventListener('click', () => {
        close();
        run(c.name);
      });
      return item;
    });
    menu.append(...items);
    document.body.append(menu);
    const box = menu.getBoundingClientRect();
    menu.style.left = Math.max(0, Math.min(x, innerWidth - box.width)) + scrollX + 'px';
    menu.style.top = Math.max(0, Math.min(y, innerHeight - box.height)) + scrollY + 'px';
    const outside = (event) => {
      if (!menu.contains(event.target)) close();
    };
    function close() {
      openMenu = null;
      document.removeEventListener('mousedown', outside, true);
      menu.remove();
      if (back && back !== document.body && document.contains(back)) back.focus();
    }
    document.addEventListener('mousedown', outside, true);
    menu.addEventListener('keydown', (event) => {
      const at = items.indexOf(document.activeElement);
      const n = items.length;
      if (event.key === 'ArrowDown') items[(at + 1) % n].focus();
      else if (event.key === 'ArrowUp') items[(at + n - 1) % n].focus();
      else if (event.key === 'Home') items[0].focus();
      else if (event.key === 'End') items[n - 1].focus();
      else if (event.key === 'Escape' || event.key === 'Tab') close();
      else return;
      event.preventDefault();
      event.stopPropagation();
    });
    openMenu = close;
    items[0].focus();
  }

  function showHelp(html) {
    if (document.getElementById('HelpText')) return null;
    const body = element('div', {class: 'help', id: 'HelpText'});
    body.innerHTML = html;
    const closed = messageBox({
      title: 'Справка', body, className: 'help',
      buttons: [{label: 'Закрыть', value: 'close'}],
    });
    document.querySelector('dialog.help button').focus();
    return closed;
  }

  // The text to the clipboard: the browser's clipboard where the page may
  // use it, else a copy from a selected field. False when neither could.
  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch (e) {
      // No permission, or no secure context: the older way below.
    }
    const back = document.activeElement;
    const area = element('textarea', {class: 'offscreen', 'aria-hidden': 'true'});
    area.value = text;
    document.body.append(area);
    area.select();
    let copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (e) {
      copied = false;
    }
    area.remove();
    if (back) back.focus();
    return copied;
  }

  // Every command from the menu of the right button anywhere in the page
  // (a number field keeps the browser's own menu of editing) and from its
  // key anywhere. enabled() says whether the page takes commands now.
  function installCommands(commands, run, enabled) {
    const tests = commands.map((c) => [c.name, keyTest(c.keys)]);
    const runNow = (name) => {
      closeMenu();
      run(name);
    };
    document.addEventListener('keydown', (event) => {
      if (!enabled()) return;
      const found = tests.find(([, test]) => test(event));
      if (!found) return;
      event.preventDefault();
      runNow(found[0]);
    });
    // The right button leaves the keyboard where it was, as in the window.
    document.addEventListener('mousedown', (event) => {
      if (event.button === 2 && enabled() && !(event.target instanceof HTMLInputElement)) {
        event.preventDefault();
      }
    });
    document.addEventListener('contextmenu', (event) => {
      if (!enabled()) return;
      if (event.target instanceof HTMLInputElement) return;
      event.preventDefault();
      showMenu(event.clientX, event.clientY, commands, runNow);
    });
  }

  Object.assign(SdyavPage, {installCommands, showHelp, copyText, closeMenu});
})();
