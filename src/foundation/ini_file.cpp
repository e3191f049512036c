/*
 * Holds an INI text as a vector of sections, each a vector of entries in file order plus a hash
 * from case-folded key to entry position. Lookups go by folded name, while ToText rebuilds the
 * file with its comments and blank lines. After any change to an entry vector the hash must match
 * the positions again: SetValue inserts only ahead of blank lines, and RemoveKey rebuilds with
 * reindex. Load remembers a refused path so Save will not overwrite it.
 */
#include "foundation/ini_file.h"

#include "foundation/encodings.h"
#include "foundation/input_checks.h"
#include "foundation/log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace bedrivo {

namespace {
QString Fold(const QString& s) { return s.toCaseFolded(); }
}  // namespace

void IniFile::Parse(const QString& text) {
  sections_.clear();
  QString body = text;
  // A leading byte order mark is dropped so it does not end up in the first section name or key.
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  const QStringList lines = body.split(QLatin1Char('\n'));
  Section* current = nullptr;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // A final line end leaves one empty piece behind; it is not a line of the file.
    if (i == lines.size() - 1 && line.isEmpty()) break;
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
      const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
      // A header repeating an earlier name, in any case, continues that section instead of
      // starting a second one.
      current = find(name);
      if (!current) {
        sections_.push_back(Section{name, Fold(name), {}, {}});
        current = &sections_.back();
      }
      continue;
    }
    if (!current) {
      // Lines before the first section: kept in a nameless section.
      current = find(QString());
      if (!current) {
        sections_.push_back(Section{QString(), QString(), {}, {}});
        current = &sections_.back();
      }
    }
    const int eq = line.indexOf(QLatin1Char('='));
    // Blank, ";" and "#" lines, lines without "=", and lines with an empty key part are kept
    // verbatim as comment entries. Example: "=x" and "  = x" both stay comments.
    const bool comment = trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
                         trimmed.startsWith(QLatin1Char('#')) || eq <= 0 ||
                         line.left(eq).trimmed().isEmpty();
    if (comment) {
      current->entries.push_back(Entry{QString(), line, true});
      continue;
    }
    const QString key = line.left(eq).trimmed();
    // Only the key is trimmed; the value keeps its spaces, so "a = b " stores " b ".
    const QString value = line.mid(eq + 1);
    // A repeated key keeps the place of its first line.
    if (Entry* e = findEntry(*current, key)) {
      e->value = value;  // a repeated key: the last wins
    } else {
      current->index.insert(Fold(key), static_cast<int>(current->entries.size()));
      current->entries.push_back(Entry{key, value, false});
    }
  }
}

QString IniFile::ToText() const {
  QString out;
  auto write = [&out](const Section& s) {
    if (!s.name.isEmpty()) out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
    for (const Entry& e : s.entries) {
      if (e.isComment) out += e.value;
      else out += e.key + QLatin1Char('=') + e.value;
      out += QStringLiteral("\r\n");
    }
  };
  // Lines that stood before the first section stay in front.
  for (const Section& s : sections_)
    if (s.name.isEmpty()) write(s);
  for (const Section& s : sections_)
    if (!s.name.isEmpty()) write(s);
  return out;
}

bool IniFile::Load(const QString& path) {
  sections_.clear();
  refused_.clear();
  if (!QFile::exists(path)) return false;
  QByteArray data;
  QString why;
  if (!ReadFileLimited(path, kMaxSettingsFile, &data, &why)) {
    // Never written back over: the store holds nothing of what the file has.
    refused_ = QFileInfo(path).absoluteFilePath();
    WriteLog(QStringLiteral("FEIL: innstillingsfilen ") + why);
    return false;
  }
  Parse(DecodeText(data));
  return true;
}

bool IniFile::Save(const QString& path, QString* error) const {
  // Paths compare in absolute form, so a relative name for the refused file is refused as well.
  if (!refused_.isEmpty() && QFileInfo(path).absoluteFilePath() == refused_) {
    if (error) *error = QStringLiteral("%1 ble ikke lest og skrives ikke over").arg(path);
    return false;
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // Settings hold scrambled passwords: owner only.
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The text is always written as UTF-8, whatever encoding Load found.
  const QByteArray data = ToText().toUtf8();
  if (f.write(data) != data.size() || !f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

IniFile::Section* IniFile::find(const QString& section) {
  const QString f = Fold(section);
  // Sections are scanned in order, comparing folded names; the first match wins.
  for (Section& s : sections_)
    if (s.folded == f) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::find(const QString& section) const {
  const QString f = Fold(section);
  for (const Section& s : sections_)
    if (s.folded == f) return &s;
  return nullptr;
}

// Rebuilds the folded-key map from scratch, needed after erasing entries shifts their positions.
void IniFile::Section::reindex() {
  index.clear();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (!entries[i].isComment) index.insert(Fold(entries[i].key), i);
}

const IniFile::Entry* IniFile::findEntry(const Section& s, const QString& key) {
  const auto it = s.index.constFind(Fold(key));
  return it == s.index.constEnd() ? nullptr : &s.entries[static_cast<size_t>(*it)];
}

IniFile::Entry* IniFile::findEntry(Section& s, const QString& key) {
  // The mutable overload reuses the const lookup and casts back, since s itself is non-const.
  return const_cast<Entry*>(findEntry(static_cast<const Section&>(s), key));
}

bool IniFile::HasSection(const QString& section) const { return find(section) != nullptr; }

bool IniFile::HasKey(const QString& section, const QString& key) const {
  const Section* s = find(section);
  return s && findEntry(*s, key);
}

QString IniFile::Value(const QString& section, const QString& key, const QString& def) const {
  const Section* s = find(section);
  if (!s) return def;
  const Entry* e = findEntry(*s, key);
  return e ? e->value : def;
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
  // A key that is empty after trimming is ignored, and no section is added for it.
  const QString k = key.trimmed();
  if (k.isEmpty()) return;
  // Line breaks in a value would split it into lines of their own on the next load.
  QString v = value;
  v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  Section* s = find(section);
  if (!s) {
    sections_.push_back(Section{section, Fold(section), {}, {}});
    s = &sections_.back();
  }
  if (Entry* e = findEntry(*s, k)) e->value = v;
  else {
    // New keys go after the last key, ahead of trailing blank lines.
    auto pos = s->entries.end();
    // Walks back over trailing blank comment lines only. Example: with entries [a=1, ";x", "", ""]
    // it stops before the first "", so the new key lands at place 2, after ";x" and ahead of both
    // blanks.
    while (pos != s->entries.begin() && std::prev(pos)->isComment && std::prev(pos)->value.trimmed().isEmpty())
      --pos;
    // Only blank lines (never indexed) follow: the places of the keys stay as they are.
    const int at = static_cast<int>(pos - s->entries.begin());
    s->entries.insert(pos, Entry{k, v, false});
    s->index.insert(Fold(k), at);
  }
}

void IniFile::RemoveKey(const QString& section, const QString& key) {
  Section* s = find(section);
  if (!s) return;
  const QString f = Fold(key);
  // Every matching key entry is removed, then the map is rebuilt because later entries have moved.
  std::erase_if(s->entries, [&](const Entry& e) { return !e.isComment && Fold(e.key) == f; });
  s->reindex();
}

void IniFile::RemoveSection(const QString& section) {
  const QString f = Fold(section);
  // Every section with that folded name goes, with its comments; a "" name removes the lines kept
  // from before the first header.
  std::erase_if(sections_, [&](const Section& s) { return s.folded == f; });
}

QStringList IniFile::SectionNames() const {
  QStringList out;
  // The nameless section of lines before the first header is left out.
  for (const Section& s : sections_)
    if (!s.name.isEmpty()) out << s.name;
  return out;
}

QStringList IniFile::Keys(const QString& section) const {
  QStringList out;
  if (const Section* s = find(section))
    for (const Entry& e : s->entries)
      if (!e.isComment) out << e.key;
  return out;
}

}  // namespace bedrivo
