// Reads a vCard file with ical.js, an independent vCard parser, and prints what it found
// as JSON: one object per card with the properties the export writes.
// Usage: node vcard_check.cjs NODE_MODULES_PARENT FILE
const path = require('path');
const fs = require('fs');
let ICAL = require(path.join(process.argv[2], 'node_modules', 'ical.js'));
ICAL = ICAL.default || ICAL;
const parsed = ICAL.parse(fs.readFileSync(process.argv[3], 'utf8'));
const cards = Array.isArray(parsed[0]) ? parsed : [parsed];
const out = cards.map((card) => {
  const c = new ICAL.Component(card);
  const props = {};
  for (const p of c.getAllProperties()) {
    const type = p.getParameter('type');
    props[p.name] = props[p.name] || [];
    props[p.name].push({ type: type ? [].concat(type).join(',') : '', value: p.getFirstValue() });
  }
  return props;
});
process.stdout.write(JSON.stringify(out));
