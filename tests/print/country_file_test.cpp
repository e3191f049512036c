// Country names for printed addresses: the register's country file when it is there,
// else the shipped copy; codes as the company table stores them.
#include "print/country_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bedrivo::print::test {
namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

TEST(CountryFile, ShippedCopyByCompanyCode) {
  const QTemporaryDir dir;
  const CountryFile file(dir.filePath(QStringLiteral("ISO-3166.txt")));  // not there
  struct Case {
    int code;
    const char* name;  // nullptr: no country
    const char* alpha2;
  } cases[] = {{752, "Sweden", "SE"}, {578, "Norway", "NO"}, {47, "Norway", "NO"}, {4, "Afghanistan", "AF"},
               {0, nullptr, ""},     {-752, nullptr, ""},    {999, nullptr, ""},   {1752, nullptr, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::optional<PrintedCountry> found = file.Find(c.code);
    ASSERT_EQ(found.has_value(), c.name != nullptr);
    if (!found) continue;
    EXPECT_EQ(found->name, QString::fromUtf8(c.name));
    EXPECT_EQ(found->alpha2, QLatin1String(c.alpha2));
  }
  // The shipped file is Windows-1252: names outside ASCII come through.
  EXPECT_EQ(file.Find(248)->name, QStringLiteral("Åland Islands"));
}

TEST(CountryFile, TheRegistersOwnFileWinsAndIsReadAgainWhenItChanges) {
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ISO-3166.txt"));
  WriteFile(path, "Sverige;SE;SWE;752;46;SEK\r\n\r\nF\xe6r\xf8yane;FO;FRO;234;298;DKK\r\nbroken line\r\nDuplikat;XX;XXX;752;0;\r\n");
  const CountryFile file(path);
  EXPECT_EQ(file.Find(752)->name, QStringLiteral("Sverige"));  // the first line of a code
  EXPECT_EQ(file.Find(234)->name, QStringLiteral("Færøyane"));
  EXPECT_FALSE(file.Find(578).has_value());  // the own file is the whole list

  WriteFile(path, QByteArray("Kongeriket Sverige;SE;SWE;752;46;SEK\n"));
  EXPECT_EQ(file.Find(752)->name, QStringLiteral("Kongeriket Sverige"));

  ASSERT_TRUE(QFile::remove(path));
  EXPECT_EQ(file.Find(752)->name, QStringLiteral("Sweden"));  // back to the shipped copy
  EXPECT_EQ(file.Find(578)->name, QStringLiteral("Norway"));
}

}  // namespace
}  // namespace bedrivo::print::test
