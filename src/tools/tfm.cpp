/*
 * Composes labels of the form +location=system.number-component plus type number and unique part,
 * and parses them back, with a reason when parsing fails. Location, system and component come from
 * code-list entries whose leading code is cut off for the label. Five list files pair file names
 * with built-in contents. The built-ins are written only for files that are missing, and they are
 * read back whenever a file is absent or cannot be read. Grouping and search helpers match entries
 * by their leading characters or by a substring, ignoring case.
 */
#include "tools/tfm.h"

#include "foundation/encodings.h"
#include "foundation/folders.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace bedrivo::tools {

using namespace Qt::StringLiterals;

QString LocationCode(const QString& entry) {
  const qsizetype blank = entry.indexOf(QLatin1Char(' '));
  // Takes the code up to the first blank: "B1 BYGG 1" gives "B1", and an entry without a blank is
  // returned whole.
  return blank < 0 ? entry : entry.left(blank);
}

// Takes the first three characters: "214 Fundamenter" gives "214".
QString SystemCode(const QString& entry) { return entry.left(3); }

QString ComponentCode(const QString& entry) {
  const QString code = entry.left(2);
  // "AB Bjelker" gives "AB", while an entry such as "A xyz" gives only "A".
  return code.size() == 2 && code.at(1) == QLatin1Char(' ') ? code.left(1) : code;
}

QString ComposeLabel(const TfmFields& f) {
  // Example: location "B1 BYGG 1", system "214 Fundamenter", number "001", component "AB …" and
  // typeNumber "02" give "+B1=214.001-AB02", followed by "T" when typeUnique is set and by
  // uniqueId otherwise.
  return u"+"_s + LocationCode(f.location) + u"="_s + SystemCode(f.system) + u"."_s + f.number + u"-"_s +
         ComponentCode(f.component) + f.typeNumber + (f.typeUnique ? u"T"_s : f.uniqueId);
}

TfmLabel ParseLabel(const QString& label) {
  // The one pattern: +location=system.number-component(1-2 letters)type-digits unique-rest.
  static const QRegularExpression pattern(u"^\\+([^=]*)=([^.]*)\\.([^-]*)-(\\p{L}{1,2})(\\d*)(.*)$"_s);
  TfmLabel r;
  const QString text = label.trimmed();
  const QRegularExpressionMatch m = pattern.match(text);
  if (m.hasMatch()) {
    r.ok = true;
    r.location = m.captured(1);
    r.system = m.captured(2);
    r.number = m.captured(3);
    r.component = m.captured(4);
    r.typeNumber = m.captured(5);
    r.unique = m.captured(6);
    return r;
  }
  // Only to tell the user what is wrong; the pattern above is what reads a label.
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  // The '.' is searched for after the '=' and the '-' after the '.', so the reasons follow the
  // label's order.
  const qsizetype dot = eq < 0 ? -1 : text.indexOf(QLatin1Char('.'), eq);
  const qsizetype dash = dot < 0 ? -1 : text.indexOf(QLatin1Char('-'), dot);
  if (text.isEmpty())
    r.reason = u"Merkingen er tom"_s;
  else if (!text.startsWith(QLatin1Char('+')))
    r.reason = u"Merkingen begynner ikke med \"+\""_s;
  else if (eq < 0)
    r.reason = u"Merkingen mangler \"=\" foran systemet"_s;
  else if (dot < 0)
    r.reason = u"Merkingen mangler \".\" mellom system og løpenummer"_s;
  else if (dash < 0)
    r.reason = u"Merkingen mangler \"-\" foran komponenten"_s;
  else
    r.reason = u"Komponentkoden etter \"-\" må være én eller to bokstaver"_s;
  return r;
}

QString ListLine(const QString& label, const QString& text) { return label + u","_s + text; }

void SplitListLine(const QString& line, QString* label, QString* text) {
  // Only the first comma splits the line, so the text part may contain commas.
  const qsizetype comma = line.indexOf(QLatin1Char(','));
  *label = comma < 0 ? line : line.left(comma);
  *text = comma < 0 ? QString() : line.mid(comma + 1);
}

// Examples: "0099" becomes "0100" and "999" becomes "1000".
IncrementResult IncrementNumber(QString* field) {
  if (field->isEmpty()) return IncrementResult::Empty;
  for (const QChar c : *field)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return IncrementResult::NotNumber;
  // Decimal counting on the text itself keeps the leading zeros and has no upper limit.
  QString n = *field;
  qsizetype i = n.size() - 1;
  for (; i >= 0; --i) {
    if (n[i] == QLatin1Char('9')) {
      n[i] = QLatin1Char('0');
    } else {
      n[i] = QChar(n[i].unicode() + 1);
      break;
    }
  }
  // Every digit carried over, so a new leading 1 is needed.
  if (i < 0) n.prepend(QLatin1Char('1'));
  *field = n;
  return IncrementResult::Done;
}

// ---------------------------------------------------------------------------- code lists

QStringList BuiltInLocations() {
  return {u"B1 BYGG 1"_s, u"B2 BYGG 2"_s, u"HA HALL A"_s, u"HB HALL B"_s,       u"S1 SONE 1"_s,
          u"S2 SONE 2"_s, u"K1 KAI 1"_s,  u"K2 KAI 2"_s,  u"LHT1 LEILIGHET 1"_s};
}

// Only entries read in the standard's published tables (TFM, revision 15.03.2013); the rest
// of the table is for the user to add to the file.
QStringList BuiltInSystems() {
  return {u"210 Grunn og fundamenter, generelt"_s,
          u"214 Fundamenter"_s,
          u"218 Utstyr / enheter"_s,
          u"219 Spesialsystem"_s,
          u"220 Primære bygningsdeler, generelt"_s,
          u"221 Rammer"_s,
          u"222 Søyler"_s,
          u"223 Bjelker"_s,
          u"224 Vegger"_s,
          u"225 Dekker"_s,
          u"226 Takstammer"_s,
          u"227 Faste kjerner"_s,
          u"228 Utstyr / enheter"_s,
          u"229 Spesialsystem"_s,
          u"238 Enheter"_s,
          u"239 Spesialsystem"_s,
          u"240 Overflate gulv/golv"_s,
          u"245 Overflate vinduskarmer"_s,
          u"799 Spesialsystem"_s};
}

QStringList BuiltInSystemGroups() {
  return {u"10. LEDIG"_s,         u"20. LEDIG"_s,   u"21. GRUNN OG FUNDAMENT"_s, u"22. RÅBYGG"_s,
          u"23. YTTERVEGGER"_s,   u"24. INNVENDIGE OVERFLATER"_s, u"90. LEDIG"_s};
}

QStringList BuiltInComponents() { return {u"AB Bjelker, Drager, Dip, Bæring"_s}; }

QStringList BuiltInTexts() { return {u"EKSEMPELTEKST, TRYKK PÅ KNAPPEN TIL VENSTRE FOR Å REDIGERE LISTEN"_s}; }

const QList<TfmListFile>& TfmListFiles() {
  // ReadListFile's list argument is an index into this order.
  static const QList<TfmListFile> files = {{"tfm-lokalisering.txt", BuiltInLocations},
                                           {"tfm-system.txt", BuiltInSystems},
                                           {"tfm-systemgruppe.txt", BuiltInSystemGroups},
                                           {"tfm-produkt.txt", BuiltInComponents},
                                           {"tfm-tekst.txt", BuiltInTexts}};
  return files;
}

QString TfmFolder() { return FolderPath(u"data/tfm"_s); }

QStringList WriteMissingListFiles(const QString& folder) {
  QStringList written;
  QDir().mkpath(folder);
  for (const TfmListFile& f : TfmListFiles()) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(f.fileName));
    // Existing files are never overwritten, so user edits survive.
    if (QFile::exists(path)) continue;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
      WriteLog(u"FEIL: TFM: kan ikke skrive "_s + path + u": "_s + out.errorString());
      continue;
    }
    // Entries are written as UTF-8, one per line with CR LF endings.
    out.write((f.builtIn().join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    if (out.commit())
      written << path;
    else
      WriteLog(u"FEIL: TFM: kan ikke skrive "_s + path + u": "_s + out.errorString());
  }
  return written;
}

QStringList ReadListFile(const QString& folder, int list) {
  const TfmListFile& f = TfmListFiles().at(list);
  const QString path = QDir(folder).filePath(QString::fromLatin1(f.fileName));
  QByteArray data;
  QString why;
  // A missing file, or one that ReadFileLimited cannot read within 16 MiB, falls back to the
  // built-ins; an existing file with only blank lines gives an empty list.
  if (!QFile::exists(path) || !ReadFileLimited(path, 16 * 1024 * 1024, &data, &why)) return f.builtIn();
  QStringList entries;
  // Trimming also removes the CR left by CR LF endings.
  for (const QString& line : DecodeText(data).split(QLatin1Char('\n'))) {
    const QString entry = line.trimmed();
    if (!entry.isEmpty()) entries << entry;
  }
  return entries;
}

const QStringList& SystemMainGroups() {
  static const QStringList groups = {u"1. LEDIG"_s,      u"2. BYGNING"_s,
                                     u"3. VVS"_s,        u"4. ELKRAFT"_s,
                                     u"5. TELE OG AUTOMATISERING"_s, u"6. ANDRE INSTALLASJONER"_s,
                                     u"7. UTENDØRS"_s,   u"9. PROSESSYSTEM FOR BEDRIFTEN"_s};
  return groups;
}

// Only the classes read in the standard's published tables; the others of its 23 are missing.
const QStringList& ComponentClasses() {
  static const QStringList classes = {u"A. BÆRENDE / ROMDANNENDE"_s, u"Z. SPESIELLE PROSESSUTSTYR FOR VIRKSOMHETEN"_s};
  return classes;
}

QStringList EntriesStartingLike(const QStringList& entries, const QString& key, int n) {
  QStringList found;
  // Keys shorter than n match nothing; otherwise the first n characters are compared, ignoring
  // case.
  if (key.size() < n) return found;
  const QString start = key.left(n);
  for (const QString& e : entries)
    if (e.left(n).compare(start, Qt::CaseInsensitive) == 0) found << e;
  return found;
}

namespace {
int FirstStartingLike(const QStringList& entries, const QString& key, int n) {
  if (key.size() < n) return -1;
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].left(n).compare(key.left(n), Qt::CaseInsensitive) == 0) return i;
  return -1;
}
}  // namespace

TfmGrouping GroupingFor(const QString& system, const QString& component, const QStringList& subgroups) {
  TfmGrouping g;
  // The main group is matched on the first character: system "214" matches "2. BYGNING" at index
  // 1.
  if (!system.isEmpty()) g.mainGroup = FirstStartingLike(SystemMainGroups(), system, 1);
  // The subgroup is matched on two characters: "21" matches an entry such as "21. GRUNN OG
  // FUNDAMENT".
  if (system.size() > 1) g.subgroup = FirstStartingLike(subgroups, system, 2);
  // The component class is matched on the first letter, but only for components of at least two
  // characters: "AB" gives index 0.
  if (component.size() > 1) g.componentClass = FirstStartingLike(ComponentClasses(), component, 1);
  return g;
}

int FindEntry(const QStringList& entries, const QString& text, int from) {
  if (text.isEmpty()) return -1;
  // A negative from starts at 0; the first entry at or after from that contains the text, ignoring
  // case, wins.
  for (int i = qMax(0, from); i < entries.size(); ++i)
    if (entries[i].contains(text, Qt::CaseInsensitive)) return i;
  return -1;
}

}  // namespace bedrivo::tools
