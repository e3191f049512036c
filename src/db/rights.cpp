/*
 * Parses the rights text into key and letter entries and answers rights checks against it. Each
 * check parses again the text it is given, and keys are compared through CanonicalRightsKey on
 * both sides, trimmed and lower-cased. HasRight adds the administrator-mode shortcut and the
 * staff-register fallback, which the text-only checks and the menu check leave out.
 */
#include "db/rights.h"

#include "foundation/app_context.h"

#include <QRegularExpression>

namespace bedrivo::db {

QList<RightsEntry> ParseRights(const QString& rightsText) {
  QList<RightsEntry> entries;
  static const QRegularExpression separators(QStringLiteral("[;\\r\\n]"));
  for (const QString& piece : rightsText.split(separators, Qt::SkipEmptyParts)) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    // Keys and letters are trimmed, and a piece such as "=RW" with an empty key is dropped.
    RightsEntry e{piece.left(eq).trimmed(), piece.mid(eq + 1).trimmed()};
    if (!e.key.isEmpty()) entries << e;
  }
  return entries;
}

QString CanonicalRightsKey(const QString& key) {
  const QString k = key.trimmed().toLower();
  if (k == QLatin1String("user")) return QStringLiteral("users");
  if (k == QLatin1String("account")) return QStringLiteral("accounts");
  return k;
}

namespace {

const RightsEntry* findEntry(const QList<RightsEntry>& entries, const QString& key) {
  const QString k = CanonicalRightsKey(key);
  // The first match wins, so a repeated key keeps its first letters. The pointer points into the
  // caller's list and is valid only while that list lives.
  for (const RightsEntry& e : entries)
    if (CanonicalRightsKey(e.key) == k) return &e;
  return nullptr;
}

}  // namespace

bool RightsTextHas(const QString& rightsText, const QString& key, QChar letter) {
  const QList<RightsEntry> entries = ParseRights(rightsText);
  const RightsEntry* e = findEntry(entries, key);
  // Letters compare case-sensitively, so "r" does not grant read.
  return e && e->letters.contains(letter);
}

bool RightsTextMentions(const QString& rightsText, const QString& key) {
  const QList<RightsEntry> entries = ParseRights(rightsText);
  return findEntry(entries, key) != nullptr;
}

bool HasRight(const QString& key, QChar letter) {
  const CurrentUserValues& u = App().user;
  if (u.AdministratorMode) return true;
  if (u.CurrentUserRights.isEmpty()) return false;
  const QList<RightsEntry> entries = ParseRights(u.CurrentUserRights);
  if (const RightsEntry* e = findEntry(entries, key)) return e->letters.contains(letter);
  // A key the text does not mention: only an administrator of the staff register has it.
  if (CanonicalRightsKey(key) == QLatin1String("users")) return false;
  const RightsEntry* staff = findEntry(entries, QStringLiteral("users"));
  // With "users=RA" an unmentioned key such as "product" holds every letter; with "users=RW" it
  // holds none.
  return staff && staff->letters.contains(QLatin1Char('A'));
}

bool CanRead(const QString& key) { return HasRight(key, QLatin1Char('R')); }
bool CanWrite(const QString& key) { return HasRight(key, QLatin1Char('W')); }
bool CanAdmin(const QString& key) { return HasRight(key, QLatin1Char('A')); }

bool HasMenuRight(const QString& key) { return RightsTextHas(App().user.CurrentUserRights, key, QLatin1Char('F')); }

}  // namespace bedrivo::db
