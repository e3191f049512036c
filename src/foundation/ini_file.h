#pragma once
// An INI text held in memory: ordered sections of ordered key/value pairs. Section and key
// names compare without regard to case (Unicode-aware: "Bestått" equals "BESTÅTT"); values
// are kept verbatim. Comment and blank lines survive a load/save round trip.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace bedrivo {

class IniFile {
 public:
  IniFile() = default;

  // Replaces the contents by the parsed text (LF or CR LF lines).
  void Parse(const QString& text);
  // The whole file as text, CR LF line ends.
  QString ToText() const;

  // Reads a file: UTF-8 when valid, else Windows-1252. A missing or unreadable file gives
  // an empty store and false. A file beyond the settings size limit is refused (logged)
  // and never written over by Save.
  bool Load(const QString& path);
  // Writes atomically (temporary file renamed over the target) in UTF-8, mode 0600.
  // On failure returns false with the reason in *error.
  bool Save(const QString& path, QString* error = nullptr) const;

  bool HasSection(const QString& section) const;
  bool HasKey(const QString& section, const QString& key) const;
  // Missing section or key: the default.
  QString Value(const QString& section, const QString& key, const QString& def = QString()) const;
  // Adds the section and the key at the end when missing; keeps the position otherwise.
  void SetValue(const QString& section, const QString& key, const QString& value);
  void RemoveKey(const QString& section, const QString& key);
  void RemoveSection(const QString& section);

  QStringList SectionNames() const;                  // in file order, as first written
  QStringList Keys(const QString& section) const;    // in file order
  bool IsEmpty() const { return sections_.empty(); }
  void Clear() { sections_.clear(); }

 private:
  struct Entry {
    QString key;       // empty with isComment: a line kept as it was
    QString value;
    bool isComment = false;
  };
  struct Section {
    QString name;
    QString folded;    // name.toCaseFolded(), for lookups
    std::vector<Entry> entries;
    QHash<QString, int> index;  // folded key -> place in entries (a file may hold thousands)
    void reindex();
  };
  Section* find(const QString& section);
  const Section* find(const QString& section) const;
  static const Entry* findEntry(const Section& s, const QString& key);
  static Entry* findEntry(Section& s, const QString& key);

  std::vector<Section> sections_;
  QString refused_;  // absolute path of a file Load refused
};

}  // namespace bedrivo
