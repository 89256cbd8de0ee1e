(() => {
  'use strict';

  // Named one by one: the linker's minifier drops a destructuring here.
  const element = SdyavPage.element;
  const zonePicture = SdyavPage.zonePicture;

  const DETAILS_KEY = 'sdyav.reportDetails';
  const TEXTS = ['organisation', 'facility', 'place', 'madeByName', 'madeByPosition', 'approvedBy'];

  function clockTime(date) {
    return {year: date.getFullYear(), month: date.getMonth() + 1, day: date.getDate(),
      hour: date.getHours(), minute: date.getMinutes()};
  }

  // The details the page keeps for its reports; anything stored that is not
  // what the page wrote counts as nothing.
  function storedDetails() {
    let stored = {};
    try {
      const parsed = JSON.parse(window.localStorage.getItem(DETAILS_KEY) || '{}');
      if (parsed && typeof parsed === 'object') stored = parsed;
    } catch (e) {
      // Storage refused or damaged: the defaults.
    }
    const details = {};
    for (const name of TEXTS) {
      details[name] = typeof stored[name] === 'string' ? stored[name] : '';
    }
    if (Number.isInteger(stored.horizon)) details.horizon = stored.horizon;
    const a = stored.accident;
    details.accident = a && typeof a === 'object' && ['year', 'month', 'day', 'hour', 'minute']
      .every((k) => Number.isInteger(a[k])) ? a : null;
    return details;
  }

  function storeDetails(details) {
    try {
      window.localStorage.setItem(DETAILS_KEY, JSON.stringify(details));
    } catch (e) {
      // Storage refused: the details last as long as the page.
    }
  }

  // What the engine's report takes: the kept details, made now.
  function reportDetails() {
    return Object.assign(storedDetails(), {made: clockTime(new Date())});
  }

  // The report of the current forecast as a page of its own for printing:
  // the engine's words, laid out here.
  // pictureNodes() gives the engine's picture for the report.
  function reportPage(d, pictureNodes) {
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
    page.append(zonePicture(pictureNodes()));
    for (const s of r.signatures) {
      page.append(element('p', {class: 'signature'}, s.line));
      if (s.hint) page.append(element('p', {class: 'hint'}, s.hint));
    }
    page.append(element('p', {class: 'footer'}, r.footer));
    return page;
  }

  Object.assign(SdyavPage, {reportPage, reportDetails, storedDetails, storeDetails, clockTime});
})();
