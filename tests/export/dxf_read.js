// Reads a DXF file with the npm package dxf-parser and prints its entities as JSON lines:
// one object per entity (type, layer, colour index, centre, radius, angles in degrees,
// line end points). Usage: node dxf_read.js <node_modules folder> <file.dxf>
'use strict';
const path = require('path');
const fs = require('fs');
const DxfParser = require(path.resolve(process.argv[2], 'dxf-parser'));
const text = fs.readFileSync(process.argv[3], 'latin1');
const dxf = new DxfParser().parseSync(text);
const out = [];
for (const e of dxf.entities || []) {
  const r = { type: e.type, layer: e.layer, colorIndex: e.colorIndex };
  if (e.type === 'LINE') r.vertices = e.vertices.map((v) => [v.x, v.y]);
  if (e.type === 'CIRCLE' || e.type === 'ARC') {
    r.center = [e.center.x, e.center.y];
    r.radius = e.radius;
  }
  if (e.type === 'ARC') {
    r.startAngle = (e.startAngle * 180) / Math.PI;
    r.endAngle = (e.endAngle * 180) / Math.PI;
  }
  out.push(r);
}
process.stdout.write(JSON.stringify({ layers: Object.keys((dxf.tables && dxf.tables.layer && dxf.tables.layer.layers) || {}), entities: out }));
