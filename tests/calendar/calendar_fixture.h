#pragma once
// The time registration fixture with the tables of the start page's warnings and the jobs
// emptied, the user "OL", and calendar rows of that user made in one line.
#include "time/time_fixture.h"

namespace bedrivo::test {

class CalendarDbTest : public TimeDbTest {
 protected:
  void SetUp() override {
    TimeDbTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"jobs", "po", "deviations", "certificate"})
      ASSERT_TRUE(sql->exec(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t))));
    App().user.CurrentUserInitials = QStringLiteral("OL");
    App().user.CurrentUserName = QStringLiteral("ola");
  }
  // An open appointment of the user, Monday of this week 09:00-10:00, unless told otherwise.
  qint64 entry(const QVariantMap& values) {
    const QDateTime monday(QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek()), QTime(9, 0));
    QVariantMap v = {{"userid", userId},         {"user", userId},    {"timetype", 0},
                     {"status", 0},              {"event_type", 0},   {"time_from", monday},
                     {"time_to", monday.addSecs(3600)}};
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) v.insert(it.key(), it.value());
    return insert(QStringLiteral("calendar"), v);
  }
};

}  // namespace bedrivo::test
