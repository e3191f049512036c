// Reads an iCalendar file with ical.js, an independent parser, and prints what it found as
// JSON: the calendar's properties and, per VEVENT/VTODO, each property's values, its
// parameters and, for times, whether it is a date, its time zone and the moment in UTC
// (times with a TZID are resolved through the file's own VTIMEZONE).
// Usage: node ical_check.cjs NODE_MODULES_PARENT FILE
const path = require('path');
const fs = require('fs');
let ICAL = require(path.join(process.argv[2], 'node_modules', 'ical.js'));
ICAL = ICAL.default || ICAL;
const cal = new ICAL.Component(ICAL.parse(fs.readFileSync(process.argv[3], 'utf8')));
for (const z of cal.getAllSubcomponents('vtimezone')) ICAL.TimezoneService.register(z);
function props(c) {
  const out = {};
  for (const p of c.getAllProperties()) {
    const values = p.getValues().map((v) => {
      if (v && typeof v === 'object' && 'isDate' in v) {
        return { time: v.toString(), isDate: v.isDate, utc: v.isDate ? null : v.toUnixTime() };
      }
      return String(v);
    });
    const params = {};
    for (const [k, v] of Object.entries(p.toJSON()[1])) params[k] = String(v);
    out[p.name.toUpperCase()] = { values, params };
  }
  return out;
}
const entries = cal.getAllSubcomponents().filter((c) => c.name !== 'vtimezone')
  .map((c) => ({ kind: c.name.toUpperCase(), props: props(c) }));
process.stdout.write(JSON.stringify({ calendar: props(cal), zones: cal.getAllSubcomponents('vtimezone').length, entries }));
