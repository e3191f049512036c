#pragma once
// The TFM labelling register without widgets: how a building-part label is put together
// from its parts and split again, the code lists (text files the user may edit, with the
// built-in content written when a file is missing), the grouping drop-downs, the search in
// a list and the "+" beside the number fields.
//
// A label is "+" location "=" system "." number "-" component type-number unique, e.g.
// "+B1=210.01-AB01T". Splitting it again: the component is the one or two letters after
// "-", the type number the digits after them, the unique part the rest ("T": TYPE-unikt).
// A unique part that starts with a digit therefore comes back as part of the type number.
#include <QString>
#include <QStringList>

namespace bedrivo::tools {

// ---- the label
// What the window's fields hold, as typed or chosen.
struct TfmFields {
  QString location;    // "Lokalisering:" entry ("B1 BYGG 1")
  QString system;      // "System:" entry ("210 Grunn og fundamenter, generelt")
  QString number;      // first "Løpenummer:"
  QString component;   // "Produkt:" entry ("AB Bjelker, Drager, Dip, Bæring")
  QString typeNumber;  // "Løpenummer (type):"
  QString uniqueId;    // "Unikt ID-nr."
  bool typeUnique = false;  // "TYPE-unikt": the label ends in "T" and the ID is ignored
};

// The part of each entry that enters the label.
QString LocationCode(const QString& entry);   // up to the first blank (all of it without one)
QString SystemCode(const QString& entry);     // the first three characters
QString ComponentCode(const QString& entry);  // the first two; only the first when the second is a blank
QString ComposeLabel(const TfmFields& f);

struct TfmLabel {
  bool ok = false;
  QString reason;  // why it is not a label, when !ok
  QString location, system, number, component, typeNumber, unique;
  bool typeUnique() const { return unique == QLatin1String("T"); }
};
// Splits a label with the one pattern above; never fails on any text, says why instead.
TfmLabel ParseLabel(const QString& label);

// A "Merkeliste:" line: label + "," + text, and back (split at the first ",").
QString ListLine(const QString& label, const QString& text);
void SplitListLine(const QString& line, QString* label, QString* text);

// "+": the field's digits plus 1, padded with "0" on the left to the former length ("09"
// -> "10", "99" -> "100"). Empty fields and fields that are not a number are left alone.
enum class IncrementResult { Done, Empty, NotNumber };
IncrementResult IncrementNumber(QString* field);

// ---- code lists
inline constexpr const char* kTfmSection = "TFM";
struct TfmListFile {
  const char* fileName;  // "tfm-system.txt"
  QStringList (*builtIn)();
};
QStringList BuiltInLocations();
QStringList BuiltInSystems();
QStringList BuiltInSystemGroups();
QStringList BuiltInComponents();
QStringList BuiltInTexts();
// The five list files in the order location, system, system subgroup, component, text.
const QList<TfmListFile>& TfmListFiles();
inline constexpr int kLocationList = 0, kSystemList = 1, kSubgroupList = 2, kComponentList = 3, kTextList = 4;

// The folder FolderPath("data/tfm").
QString TfmFolder();
// Writes the built-in content of every missing list file; the names of those written.
QStringList WriteMissingListFiles(const QString& folder);
// The file's entries (one a line, empty lines left out; UTF-8, else Windows-1252); the
// built-in content when the file cannot be read.
QStringList ReadListFile(const QString& folder, int list);

// The fixed grouping drop-downs.
const QStringList& SystemMainGroups();
const QStringList& ComponentClasses();

// The entries whose first `n` characters equal those of `key` (not case sensitive).
QStringList EntriesStartingLike(const QStringList& entries, const QString& key, int n);
// The grouping drop-downs for a system and component text: the index of the first entry
// whose first character (main group, class) or first two characters (subgroup) match; -1
// where nothing matches or the text is too short, so the drop-down keeps its choice.
struct TfmGrouping {
  int mainGroup = -1, subgroup = -1, componentClass = -1;
};
TfmGrouping GroupingFor(const QString& system, const QString& component, const QStringList& subgroups);

// The index of the first entry at or after `from` that contains `text` (not case
// sensitive); -1 when none (also for an empty text).
int FindEntry(const QStringList& entries, const QString& text, int from);

}  // namespace bedrivo::tools
