(() => {
  'use strict';

  // The zone picture as the engine draws it: the module gives the drawing's
  // SVG elements, [[tag, parent, [name, value, ...], text], ...], and the
  // page only puts them in place. Drawn again, a picture of the same
  // elements keeps its nodes and changes only the attributes and texts that
  // changed.
  const SVG = 'http://www.w3.org/2000/svg';

  function build(nodes) {
    const made = [];
    for (const n of nodes) {
      const parent = n[1];
      const attributes = n[2];
      const text = n[3];
      const node = document.createElementNS(SVG, n[0]);
      for (let i = 0; i < attributes.length; i += 2) {
        node.setAttribute(attributes[i], attributes[i + 1]);
      }
      if (text) node.textContent = text;
      if (parent >= 0) made[parent].append(node);
      made.push(node);
    }
    made[0].setAttribute('role', 'img');
    return made;
  }

  function shape(nodes) {
    return nodes.map((n) => n[0] + ':' + n[1]).join(' ');
  }

  // Where the picture's elements are the same, each keeps its node.
  function update(made, before, nodes) {
    nodes.forEach((n, i) => {
      const attributes = n[2];
      const text = n[3];
      const node = made[i];
      const old = before[i][2];
      const kept = new Set();
      for (let k = 0; k < attributes.length; k += 2) {
        const name = attributes[k];
        kept.add(name);
        const at = old.indexOf(name);
        if (at % 2 !== 0 || old[at + 1] !== attributes[k + 1]) {
          node.setAttribute(name, attributes[k + 1]);
        }
      }
      for (let k = 0; k < old.length; k += 2) {
        if (!kept.has(old[k])) node.removeAttribute(old[k]);
      }
      if (text !== before[i][3]) node.textContent = text;
    });
  }

  // nodesOf() gives the picture's elements now; draw() makes or brings up
  // to date its <svg> and returns it.
  function livePicture(nodesOf) {
    let made = null;
    let before = null;
    return {
      draw() {
        const nodes = JSON.parse(nodesOf());
        if (made && shape(nodes) === shape(before)) {
          update(made, before, nodes);
        } else {
          const fresh = build(nodes);
          if (made) made[0].replaceWith(fresh[0]);
          made = fresh;
        }
        before = nodes;
        return made[0];
      },
    };
  }

  // A picture drawn once, as for the printed report.
  function zonePicture(nodesJson) {
    return build(JSON.parse(nodesJson))[0];
  }

  Object.assign(SdyavPage, {livePicture, zonePicture});
})();
