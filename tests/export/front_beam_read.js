// Prints the LWPOLYLINE entities of a DXF file as JSON, read by npm's dxf-parser.
const fs = require('fs');
const DxfParser = require('dxf-parser');
const text = fs.readFileSync(process.argv[2], 'utf8');
const dxf = new DxfParser().parseSync(text);
const out = dxf.entities.filter(e => e.type === 'LWPOLYLINE').map(e => ({
  layer: e.layer,
  closed: !!e.shape,
  vertices: e.vertices.map(v => [v.x, v.y, v.bulge || 0]),
}));
process.stdout.write(JSON.stringify(out));
