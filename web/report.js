(() => {
  'use strict';

  // Named one by one: the linker's minifier drops a destructuring here.
  const element = SdyavPage.element;
  const zonePicture = SdyavPage.zonePicture;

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

  Object.assign(SdyavPage, {reportPage});
})();
