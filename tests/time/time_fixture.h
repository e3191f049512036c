#pragma once
// A data module on the suite's database with the calendar table open, an empty calendar
// and work settings of normal time 07:00-15:00 with a 30-minute pause at 11:30.
#include "crm/crm_db_fixture.h"
#include "foundation/settings_store.h"

#include <QDateTime>

namespace bedrivo::test {

class TimeDbTest : public CrmDbTest {
 protected:
  void SetUp() override {
    CrmDbTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"calendar", "items", "project", "subproject"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
    userId = insert(QStringLiteral("users"), {{"username", "ola"}, {"initials", "OL"}, {"realname", "Ola Olsen"}});
    App().user.CurrentUserId = static_cast<int>(userId);
    for (const auto& [k, v] : kWork) setting(k, v);
    ASSERT_TRUE(db::OpenTable(dm->CalendarTable()));
  }
  static void setting(const char* key, const char* value) {
    WriteSectionString(QStringLiteral("STANDARD"), QString::fromLatin1(key), QString::fromUtf8(value));
  }
  // The work settings as an INI file for the command-line program.
  QString settingsFile() {
    QByteArray ini = "[STANDARD]\r\n";
    for (const auto& [k, v] : kWork) ini += QByteArray(k) + '=' + v + "\r\n";
    const QString path = env.path(QStringLiteral("cli/kvistel.ini"));
    WriteAll(path, ini);
    return path;
  }
  // A row of the calendar as it is stored.
  QVariant stored(qint64 id, const char* column) {
    return one(QStringLiteral("SELECT `%1` FROM calendar WHERE id=?").arg(QLatin1String(column)), {id});
  }

  static inline const std::pair<const char*, const char*> kWork[] = {
      {"Arbeid_ArbeidstidStart", "07:00"}, {"Arbeid_ArbeidstidSlutt", "15:00"},
      {"Arbeid_PauseTid1", "11:30"},       {"Arbeid_PauseLengd1", "30"},
      {"Arbeid_PauseTid2", ""},            {"Arbeid_PauseLengd2", "0"},
      {"Arbeid_Varenummer", "ARB"},        {"Arbeid_Varenummer50", "ARB50"},
      {"Arbeid_Varenummer100", "ARB100"},  {"Arbeid_Timepris", "700"},
      {"Arbeid_Timepris_50", "1050"},      {"Arbeid_Timepris_100", "1400"},
      {"Arbeid_Kostpris", "400"},          {"Arbeid_Kostpris50", "600"},
      {"Arbeid_Kostpris100", "800"},       {"Arbeid_FakturerOvertid", "1"},
  };
  qint64 userId = 0;
};

inline QDateTime At(int month, int day, int hour, int minute = 0, int year = 2026) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

}  // namespace bedrivo::test
