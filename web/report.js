(() => {
  'use strict';

  // Named one by one: the linker's minifier drops a destructuring here.
  const element = SdyavPage.element;
  const zonePicture = SdyavPage.zonePicture;
  const frontEnd = SdyavPage.frontEnd;
  const text = SdyavPage.text;

  const DETAILS_KEY = 'sdyav.reportDetails';
  // Kept between visits, as the window keeps them in its settings file.
  const LASTING = ['organisation', 'madeByName', 'madeByPosition', 'approvedBy'];
  // Of this accident: for as long as the page is open.
  // accident: unknown (null) until the user gives it, and offered so. A
  // situation file opened gives every detail here, over the kept ones.
  const session = {facility: '', place: '', accident: null};
  // The engine's, as the window keeps them.
  const limits = () => frontEnd().limits;

  function clockTime(date) {
    return {year: date.getFullYear(), month: date.getMonth() + 1, day: date.getDate(),
      hour: date.getHours(), minute: date.getMinutes()};
  }

  // The lasting details the page keeps; anything stored that is not what the
  // page wrote counts as nothing.
  function storedDetails() {
    let stored = {};
    try {
      const parsed = JSON.parse(window.localStorage.getItem(DETAILS_KEY) || '{}');
      if (parsed && typeof parsed === 'object') stored = parsed;
    } catch (e) {
      // Storage refused or damaged: the defaults.
    }
    const details = {};
    for (const name of LASTING) {
      details[name] = typeof stored[name] === 'string'
        ? stored[name].slice(0, limits().detailsMaxText) : '';
    }
    details.horizon = Number.isInteger(stored.horizon) && stored.horizon >= limits().minHorizon &&
      stored.horizon <= limits().maxHorizon ? stored.horizon : limits().defaultHorizon;
    return details;
  }

  function storeDetails(details) {
    const lasting = {horizon: details.horizon};
    for (const name of LASTING) lasting[name] = details[name];
    try {
      window.localStorage.setItem(DETAILS_KEY, JSON.stringify(lasting));
    } catch (e) {
      // Storage refused: the details last as long as the page.
    }
  }

  // What the engine's report takes: the kept details and this accident's,
  // made now.
  function reportDetails() {
    return Object.assign(storedDetails(), session, {made: clockTime(new Date())});
  }

  // A situation file's details, for as long as the page is open: the kept
  // ones stay the user's own.
  function setReportDetails(details) {
    Object.assign(session, details);
  }

  const pad = (n, width = 2) => String(n).padStart(width, '0');
  const localValue = (t) =>
    `${pad(t.year, 4)}-${pad(t.month)}-${pad(t.day)}T${pad(t.hour)}:${pad(t.minute)}`;

  // "Сведения для отчёта...": the window's dialog, in the page.
  async function editDetails() {
    const d = reportDetails();
    const body = element('div', {class: 'field details'});
    const fields = {};
    const field = (name, label) => {
      const input = element('input', {id: 'Details-' + name, type: 'text',
        maxlength: String(limits().detailsMaxText), autocomplete: 'off'});
      input.value = d[name] || '';
      fields[name] = input;
      body.append(element('label', {for: input.id}, label), input);
    };
    field('organisation', text('organisationLabel'));
    field('facility', text('facilityLabel'));
    field('place', text('placeLabel'));
    const when = element('input', {id: 'Details-accident', type: 'datetime-local'});
    when.value = localValue(d.accident || clockTime(new Date()));
    const known = element('input', {id: 'Details-known', type: 'checkbox'});
    known.checked = Boolean(d.accident);
    when.disabled = !known.checked;
    known.addEventListener('change', () => { when.disabled = !known.checked; });
    const whenRow = element('span', {class: 'when'});
    whenRow.append(when, known, element('label', {for: known.id}, text('accidentKnown')));
    body.append(element('label', {for: when.id}, text('accidentLabel')), whenRow);
    const horizon = element('input', {id: 'Details-horizon', type: 'number',
      min: String(limits().minHorizon), max: String(limits().maxHorizon), step: '1'});
    horizon.value = String(d.horizon);
    // The unit after the field, as the window's field has it.
    const horizonRow = element('span', {class: 'when'});
    horizonRow.append(horizon, element('span', {}, text('horizonUnit')));
    body.append(element('label', {for: horizon.id}, text('horizonLabel')), horizonRow);
    field('madeByName', text('madeByNameLabel'));
    field('madeByPosition', text('madeByPositionLabel'));
    field('approvedBy', text('approvedByLabel'));
    fields.organisation.autofocus = true;
    const answer = await SdyavPage.messageBox({
      title: text('detailsTitle'), body,
      buttons: [{label: 'OK', value: 'ok'}, {label: 'Отмена', value: 'cancel'}],
    });
    if (answer !== 'ok') return false;
    const details = {};
    for (const name of Object.keys(fields)) details[name] = fields[name].value.trim();
    const hours = Number.parseInt(horizon.value, 10);
    details.horizon = Number.isInteger(hours)
      ? Math.min(limits().maxHorizon, Math.max(limits().minHorizon, hours)) : d.horizon;
    const m = /^(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d)/.exec(when.value);
    // What a file set for this page follows the dialog too.
    for (const name of Object.keys(details)) {
      if (name in session) session[name] = details[name];
    }
    session.facility = details.facility;
    session.place = details.place;
    session.accident = known.checked && m ? {year: +m[1], month: +m[2], day: +m[3],
      hour: +m[4], minute: +m[5]} : null;
    storeDetails(details);
    return true;
  }

  // The report of the current forecast as a page of its own for printing:
  // the engine's words, laid out here, and room kept for the picture, which
  // fitReportPicture() draws once the page is in the document. objects()
  // gives the engine's objects table, which follows the footer when the
  // report carries it.
  function reportPage(d, objects) {
    const page = element('article', {id: 'Report'});
    const r = d.report;
    page.append(element('h1', {}, r.title));
    if (d.error) {
      page.append(element('p', {}, d.error));
      return page;
    }
    for (const row of r.titleBlock) page.append(element('p', {}, row));
    for (const section of r.sections) {
      page.append(element('h2', {}, section.heading));
      for (const row of section.rows) page.append(element('p', {}, row));
    }
    page.append(element('div', {class: 'picture'}));
    for (const s of r.signatures) {
      page.append(element('p', {class: 'signature'}, s.line));
      if (s.hint) page.append(element('p', {class: 'hint'}, s.hint));
    }
    const footer = element('p', {class: 'footer'}, r.footer);
    footer.style.color = text('reportFooterColour');
    page.append(footer);
    const t = objects ? objects() : null;
    if (t && !t.error && t.inReport) {
      const part = element('section', {id: 'ReportObjects'});
      part.append(element('h2', {}, t.title));
      // The heading row in thead: the browser repeats it on every page the
      // table goes on to.
      const head = element('thead');
      const headings = element('tr');
      // Printed narrow: the engine keeps each number with its unit.
      const cell = (c) => Module.reportCellText(c);
      t.headings.forEach((h) => headings.append(element('th', {}, cell(h))));
      head.append(headings);
      const body = element('tbody');
      for (const row of t.rows) {
        const tr = element('tr');
        row.cells.forEach((c) => tr.append(element('td', {}, cell(c))));
        body.append(tr);
      }
      const table = element('table');
      table.append(head, body);
      part.append(table);
      page.append(part);
    }
    return page;
  }

  // The picture takes the room the first printed page leaves it between the
  // text and the signatures, as in the window's report: measured on the
  // page laid out at the printed page's size, the engine says how tall, and
  // draws it at that size with pictureNodes(width, height); the objects
  // table follows on the first page when it fits there beside a readable
  // picture, else from the next page on.
  function fitReportPicture(page, pictureNodes) {
    const room = page.querySelector('.picture');
    if (!room) return;
    page.classList.add('measure');
    const sheet = page.getBoundingClientRect();
    const footer = page.querySelector('.footer').getBoundingClientRect();
    const part = page.querySelector('#ReportObjects');
    const table = part ? part.getBoundingClientRect().bottom - footer.bottom : null;
    const width = Math.floor(room.clientWidth);
    const line = parseFloat(getComputedStyle(room).fontSize) * 1.25;
    page.classList.remove('measure');
    // A few pixels spare: the browser's print rounds its page a little.
    const spare = 4;
    const fit = Module.fitReportPicture(width, sheet.height - (footer.bottom - sheet.top) - spare,
      table, line);
    if (fit.drawn) room.replaceWith(zonePicture(pictureNodes(width, Math.floor(fit.height))));
    else room.remove();
    if (part && !fit.tableHere) part.classList.add('next-page');
  }

  Object.assign(SdyavPage, {reportPage, fitReportPicture, reportDetails, setReportDetails,
    editDetails, clockTime});
})();
