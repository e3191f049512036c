/*
 * Loads and saves the company setup as two parts: the keys of CompanySetupKeys in the standard
 * settings section (kStandardSection), and the five text files of CompanyTextFiles in the settings
 * folder, one line list per file. Reading and writing both push the standard section first and
 * then push the section that was current before, so the caller's section is active again
 * afterwards. Text files are decoded with DecodeText when read, split into lines on "\n", and
 * written back as UTF-8 with CRLF line ends through QSaveFile.
 */
#include "shell/company_setup.h"

#include "foundation/encodings.h"
#include "foundation/log.h"
#include "foundation/settings_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace bedrivo::shell {

// Built once by the lambda on the first call and kept for the program's life: 12 fixed keys, then
// Avdeling1 to Avdeling8, Arbeid_Timekonto1 to Arbeid_Timekonto8 and Arbeid_Sykelønnskonto, 29
// keys in all.
const QStringList& CompanySetupKeys() {
  static const QStringList keys = [] {
    QStringList k = {QStringLiteral("Firma_Navn"),    QStringLiteral("Firma_PostAdresse"),
                     QStringLiteral("Firma_GateAdresse"), QStringLiteral("Firma_PostNr"),
                     QStringLiteral("Firma_PostSted"), QStringLiteral("Firma_Epost"),
                     QStringLiteral("Firma_Telefon"), QStringLiteral("Firma_Telefax"),
                     QStringLiteral("Firma_Mobil"),   QStringLiteral("Firma_OrgNr"),
                     QStringLiteral("Firma_KontoNr"), QStringLiteral("HTML_HomePage")};
    for (int i = 1; i <= 8; ++i) k << QStringLiteral("Avdeling%1").arg(i);
    for (int i = 1; i <= 8; ++i) k << QStringLiteral("Arbeid_Timekonto%1").arg(i);
    k << QStringLiteral("Arbeid_Sykelønnskonto");
    return k;
  }();
  return keys;
}

// The order fixes which entry of CompanySetup::texts belongs to which file; index 0, the program's
// ".txt" file, is the only one whose read failure ReadCompanySetup reports.
QStringList CompanyTextFiles(const QString& programName) {
  return {programName + QStringLiteral(".txt"), QStringLiteral("FIRMA.TXV"), QStringLiteral("FIRMA.TXP"),
          QStringLiteral("FIRMA.TXB"), programName + QStringLiteral(".txl")};
}

CompanySetup ReadCompanySetup(const QString& programName, bool* standardTextError) {
  // Cleared first, so the caller sees false unless file 0 exists and cannot be opened.
  if (standardTextError) *standardTextError = false;
  CompanySetup s;
  const QString saved = CurrentSection();
  PushSection(QString::fromLatin1(kStandardSection));
  // A key with nothing stored still gets an entry, holding whatever ReadString returns for it, so
  // the map always holds every key of the list.
  for (const QString& key : CompanySetupKeys()) s.settings.insert(key, ReadString(key));
  PushSection(saved);
  const QString folder = Settings().SettingsFolder();
  const QStringList files = CompanyTextFiles(programName);
  // Exactly one list is appended per file, an empty one for a missing or unreadable file, so
  // texts[i] always belongs to files[i].
  for (int i = 0; i < files.size(); ++i) {
    QStringList lines;
    QFile f(folder + files[i]);
    if (f.exists()) {
      if (f.open(QIODevice::ReadOnly)) {
        QString text = DecodeText(f.readAll());
        // CRLF becomes LF and one trailing newline is dropped, so "a\r\nb\r\n" gives the lines "a"
        // and "b" with no empty last line; an empty file gives no lines rather than one empty
        // line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
        if (!text.isEmpty()) lines = text.split(QLatin1Char('\n'));
      } else if (i == 0) {
        // Only a failure to open the first file is logged and flagged; the other files are read as
        // empty without a word.
        WriteLog(QStringLiteral("FEIL: kan ikke lese ") + f.fileName());
        if (standardTextError) *standardTextError = true;
      }
    }
    s.texts << lines;
  }
  return s;
}

// The settings are written before any file and flushed last, and the flush runs even when a file
// failed.
bool WriteCompanySetup(const CompanySetup& s, const QString& programName, QString* error) {
  const QString saved = CurrentSection();
  PushSection(QString::fromLatin1(kStandardSection));
  // Only keys present in the map are written; a key of CompanySetupKeys missing from the map keeps
  // its stored value.
  for (auto it = s.settings.constBegin(); it != s.settings.constEnd(); ++it) WriteString(it.key(), it.value());
  PushSection(saved);
  const QString folder = Settings().SettingsFolder();
  const QStringList files = CompanyTextFiles(programName);
  bool ok = true;
  // Runs to the shorter of the two lists: a file without a texts entry is left untouched, and
  // texts entries beyond the five files are ignored.
  for (int i = 0; i < files.size() && i < s.texts.size(); ++i) {
    QSaveFile f(folder + files[i]);
    QByteArray data;
    // Every line, the last one included, ends in CRLF, and an empty list writes an empty file;
    // ReadCompanySetup drops the final newline again, so a write followed by a read gives back the
    // same lines.
    for (const QString& line : s.texts[i]) data += line.toUtf8() + "\r\n";
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file in place; a short write also counts as a failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
      WriteLog(QStringLiteral("FEIL: kan ikke lagre ") + f.fileName());
      // Only the first failing file is named in *error; later failures are still logged and the
      // loop goes on.
      if (error && ok) *error = f.fileName();
      ok = false;
    }
  }
  // A failed flush makes the result false but leaves *error as it was.
  if (!FlushSettings()) ok = false;
  return ok;
}

}  // namespace bedrivo::shell
