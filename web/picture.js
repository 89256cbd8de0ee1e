(() => {
  'use strict';

  // The zone picture, drawn from the module's forecast and the engine's
  // layout of it: the zone, the sector of possible contamination, the
  // source, the wind, the object, the scale bars and the legend, as SVG.
  const SVG = 'http://www.w3.org/2000/svg';
  const ZONE = {fill: '#f4a261', line: '#9c4a12', inside: '#c1121f', outside: '#2a9d8f'};
  const PICTURE_FONT = '12px "Liberation Sans", Arial, sans-serif';
  const PICTURE_LINE = 15;

  let pictureCount = 0;

  function svg(tag, attributes, text) {
    const node = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  let measure = null;
  function textWidth(text) {
    if (!measure) {
      measure = document.createElement('canvas').getContext('2d');
      measure.font = PICTURE_FONT;
    }
    return measure.measureText(text).width;
  }

  // layoutOf(width, height, lineSpacing, textHeight, fullLegend) is the
  // engine's layout of the current forecast.
  function zonePicture(d, layoutOf, width, height, fullLegend) {
    const line = PICTURE_LINE;
    const root = svg('svg', {
      xmlns: SVG, width, height, viewBox: `0 0 ${width} ${height}`, role: 'img',
      'font-family': '"Liberation Sans", Arial, sans-serif', 'font-size': 12,
    });
    root.append(svg('title', {}, 'Схема зоны заражения'));
    root.append(svg('rect', {width, height, fill: '#fff'}));
    const l = d.error ? null : layoutOf(width, height, line, line, fullLegend);
    if (!l) {
      root.append(svg('text', {x: 12, y: 24}, d.error || ''));
      return root;
    }
    const diagram = l.diagram;
    // Texts placed by their top left corner, as the engine places them.
    const topText = (at, text, extra) => svg('text', Object.assign(
      {x: at.x, y: at.y, 'dominant-baseline': 'text-before-edge'}, extra || {}), text);
    // The zone and the sector from a source point; beyond reach pixels
    // nothing is seen, and the shapes stop there.
    const shapes = (group, at, k, reach) => {
      group.append(svg('line', {
        x1: at.x, y1: at.y, x2: diagram.x + diagram.width - 4, y2: at.y,
        stroke: '#777', 'stroke-dasharray': '1 2',
      }));
      const r = d.depth * k;
      if (!(r > 0)) return;
      const end = Math.min(r, reach);
      group.append(svg('polygon', {
        class: 'zone-shape', fill: ZONE.fill, stroke: ZONE.line,
        points: `${at.x},${at.y} ${at.x + end},${at.y - l.slope * end} ${at.x + end},${at.y + l.slope * end}`,
      }));
      const ex = end * Math.cos(l.halfAngle);
      const ey = end * Math.sin(l.halfAngle);
      group.append(svg('path', {
        class: 'zone-sector', fill: 'none', stroke: '#333', 'stroke-dasharray': '4 3',
        d: r <= reach
          ? `M${at.x},${at.y} L${at.x + ex},${at.y - ey} A${r},${r} 0 0 1 ${at.x + ex},${at.y + ey} Z`
          : `M${at.x + ex},${at.y - ey} L${at.x},${at.y} L${at.x + ex},${at.y + ey}`,
      }));
    };
    const clipped = (rect) => {
      const id = 'zone-clip-' + (++pictureCount);
      const clip = svg('clipPath', {id});
      clip.append(svg('rect', rect));
      root.append(clip);
      return svg('g', {'clip-path': `url(#${id})`});
    };
    const main = clipped(diagram);
    shapes(main, l.source, l.scale, 1e5);
    root.append(main);
    if (l.sectorText) {
      root.append(svg('text', {x: l.sectorText.at.x, y: l.sectorText.at.y, fill: '#333'},
        l.sectorText.text));
    }

    const source = l.source;
    root.append(svg('rect', {x: source.x - 4, y: source.y - 4, width: 8, height: 8}));
    root.append(topText(l.sourceText.at, l.sourceText.text));

    // A label beside a point, where the engine puts a box of its measured size.
    const label = (zoneLabel) => {
      const lines = zoneLabel.text.split('\n');
      const box = Module.placeZoneLabel(zoneLabel, Math.max(...lines.map(textWidth)),
        lines.length * line);
      root.append(svg('rect', {
        x: box.x - 2, y: box.y, width: box.width + 4, height: box.height,
        fill: '#fff', 'fill-opacity': 0.82,
      }));
      const text = svg('text', {'dominant-baseline': 'text-before-edge'});
      lines.forEach((t, i) => text.append(svg('tspan', {x: box.x, y: box.y + i * line}, t)));
      root.append(text);
    };

    if (l.breakX !== undefined) {
      const x = l.breakX;
      root.append(svg('rect', {x: x - 5, y: source.y - 8, width: 10, height: 16, fill: '#fff'}));
      root.append(svg('path', {
        d: `M${x - 6},${source.y + 8} L${x - 1},${source.y - 8} M${x + 1},${source.y + 8} L${x + 6},${source.y - 8}`,
        stroke: '#000', 'stroke-width': 1,
      }));
      label(l.breakLabel);
    }

    const scaleBar = (bar) => {
      if (!bar) return;
      const {x, y} = bar.left;
      const px = bar.pixels;
      root.append(svg('path', {
        d: `M${x},${y} h${px} M${x},${y - 4} v8 M${x + px},${y - 4} v8 M${x + px / 2},${y - 2} v4`,
        stroke: '#000', 'stroke-width': 1, fill: 'none',
      }));
      root.append(topText({x, y: y + 4}, bar.text));
    };

    if (l.inset) {
      const inset = l.inset.box;
      root.append(svg('path', {
        d: `M${source.x - 9},${source.y - 9} h18 v18 h-18 Z M${source.x + 9},${source.y + 9} L${inset.x},${inset.y}`,
        stroke: '#1d3557', fill: 'none',
      }));
      root.append(svg('rect', Object.assign({fill: '#fff'}, inset)));
      const view = clipped(inset);
      shapes(view, l.inset.source, l.inset.scale, inset.width * 2);
      view.append(svg('rect', {x: l.inset.source.x - 4, y: l.inset.source.y - 4, width: 8, height: 8}));
      root.append(view);
      root.append(svg('rect', Object.assign({fill: 'none', stroke: '#1d3557'}, inset)));
      root.append(topText(l.inset.title.at, l.inset.title.text));
      scaleBar(l.inset.bar);
    }

    root.append(svg('circle', {
      class: 'zone-object', cx: l.object.x, cy: l.object.y, r: 6,
      fill: d.inZone ? ZONE.inside : ZONE.outside, stroke: '#000', 'stroke-width': 1,
    }));
    label(l.objectLabel);
    scaleBar(l.mainBar);

    const wind = svg('g');
    wind.append(topText(l.windText.at, l.windText.text));
    const x0 = l.windText.at.x + textWidth(l.windText.text) + 8;
    const wy = l.windText.at.y + 6;
    wind.append(svg('line', {x1: x0, y1: wy, x2: x0 + 40, y2: wy, stroke: '#000', 'stroke-width': 2}));
    wind.append(svg('polygon', {points: `${x0 + 46},${wy} ${x0 + 36},${wy - 5} ${x0 + 36},${wy + 5}`}));
    root.append(wind);

    let y = diagram.y + diagram.height + line;
    const legend = svg('g');
    const item = (x, text, swatch) => {
      legend.append(swatch(x, y - 10));
      legend.append(svg('text', {x: x + 28, y}, text));
      return x + 28 + text.length * 6.2 + 18;
    };
    let x = item(8, 'зона заражения', (x1, y1) => svg('rect', {
      x: x1, y: y1, width: 22, height: 11, fill: ZONE.fill, stroke: ZONE.line}));
    x = item(x, `зона возможного заражения, ${d.sectorAngle}°`, (x1, y1) => svg('rect', {
      x: x1, y: y1, width: 22, height: 11, fill: 'none', stroke: '#333', 'stroke-dasharray': '4 3'}));
    item(x, 'источник', (x1, y1) => svg('rect', {x: x1 + 7, y: y1 + 1, width: 8, height: 8}));
    y += line;
    x = item(8, 'объект в зоне', (x1, y1) => svg('circle', {
      cx: x1 + 11, cy: y1 + 5, r: 6, fill: ZONE.inside, stroke: '#000'}));
    item(x, 'объект вне зоны', (x1, y1) => svg('circle', {
      cx: x1 + 11, cy: y1 + 5, r: 6, fill: ZONE.outside, stroke: '#000'}));
    if (fullLegend) {
      y += line * 1.4;
      for (const text of d.lines) {
        legend.append(svg('text', {x: 8, y}, text));
        y += line;
      }
      legend.append(svg('text', {x: 8, y}, 'Скорость переноса зараженного воздуха: ' + d.airSpeedText));
      y += line * 1.2;
      legend.append(svg('text', {x: 8, y, 'font-weight': 'bold'}, d.verdict));
    }
    root.append(legend);
    return root;
  }

  Object.assign(SdyavPage, {zonePicture});
})();
