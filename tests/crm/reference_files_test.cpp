// Postal codes and countries on the real files: the postal code register of the project's
// reference data (UTF-8 and converted to Windows-1252) and the country file and flags the
// program ships; the download-server path for files that are missing.
#include "foundation/log.h"
#include "comm/download_server.h"
#include "crm_env.h"
#include "foundation/encodings.h"
#include "registers/crm/countries.h"
#include "registers/crm/postal_codes.h"
#include "support/http_server.h"

#include <QBuffer>
#include <QImage>

namespace bedrivo::crm {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class ReferenceFiles : public ::testing::Test {
 protected:
  void SetUp() override { env.setUp(); }
  void TearDown() override { env.tearDown(); }
  test::CrmEnv env;
};

TEST_F(ReferenceFiles, PostalCodesInBothEncodings) {
  env.installPostalCodes();
  const QString file = env.importFolder() + U("postnummer.txt");
  // The register comes in Windows-1252 (whatever its notes say); the program reads it in
  // that encoding and in UTF-8.
  const QString text = DecodeText(test::ReadAll(file));
  ASSERT_TRUE(text.contains(U("BÅTSFJORD")));
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1252");
    test::WriteAll(file, utf8 ? text.toUtf8() : EncodeWindows1252(text));
    ASSERT_EQ(IsValidUtf8(test::ReadAll(file)), utf8);
    EXPECT_EQ(CityFromPostalCode(U("0010")), U("OSLO"));
    EXPECT_EQ(CityFromPostalCode(U("5003")), U("BERGEN"));
    EXPECT_EQ(CityFromPostalCode(U("9990")), U("BÅTSFJORD"));
    EXPECT_EQ(CityFromPostalCode(U("1397")), U("NESØYA"));
    for (const char* bad : {"010", "00100", "", "9999", "ABCD"}) EXPECT_EQ(CityFromPostalCode(U(bad)), U("")) << bad;
    const std::optional<PostalCodeEntry> e = LookupPostalCode(U("0010"));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->municipalityNumber, U("0301"));
    EXPECT_EQ(e->municipality, U("OSLO"));
    EXPECT_EQ(CountyName(e->municipalityNumber), U("OSLO"));
    EXPECT_EQ(e->category, U("B"));
    EXPECT_EQ(PostalCategoryText(LookupPostalCode(U("0018"))->category), U("Gateadresse"));
  }
  EXPECT_TRUE(env.answers->messages().isEmpty());
}

TEST_F(ReferenceFiles, CountiesAndCategories) {
  EXPECT_EQ(CountyName(U("0301")), U("OSLO"));
  EXPECT_EQ(CountyName(U("0101")), U("ØSTFOLD"));
  EXPECT_EQ(CountyName(U("2311")), U("KONTINENTALSOKKELEN"));
  for (const char* none : {"0001", "1301", "2401", "9901", "", "x1", "+1"}) EXPECT_EQ(CountyName(U(none)), U("")) << none;
  EXPECT_EQ(PostalCategoryText(U("P")), U("Postboksadresse"));
  EXPECT_EQ(PostalCategoryText(U("F")), U("Flere bruksområder (felles)"));
  EXPECT_EQ(PostalCategoryText(U("X")), U(""));
  EXPECT_EQ(PostalCategoryText(U("")), U(""));
}

// A fresh installation has the register the program ships: typing a code finds the town.
TEST_F(ReferenceFiles, MissingPostalFileIsTheShippedRegister) {
  ASSERT_FALSE(QFile::exists(env.importFolder() + U("postnummer.txt")));
  EXPECT_EQ(CityFromPostalCode(U("0010")), U("OSLO"));
  EXPECT_EQ(CityFromPostalCode(U("9990")), U("BÅTSFJORD"));
  EXPECT_TRUE(QFile::exists(env.importFolder() + U("postnummer.txt")));
  EXPECT_TRUE(env.answers->messages().isEmpty());
}

// Without any file the lookups typed in a screen leave the town empty and log it once; the
// postal code screen and the batch runs still show the file error.
TEST_F(ReferenceFiles, MissingPostalFileIsLoggedOnceAndShownOnlyWhenAsked) {
  SetShippedReferenceFiles(false);
  for (const char* code : {"0010", "0018", "001", "5003"}) EXPECT_EQ(CityFromPostalCode(U(code)), U("")) << code;
  EXPECT_FALSE(PostalCodeFileAvailable());
  EXPECT_TRUE(env.answers->messages().isEmpty());
  EXPECT_EQ(LogLines().filter(U("Finner ikke postnummerfilen")).size(), 1);

  EXPECT_FALSE(PostalCodeFileReadable());
  ASSERT_EQ(env.answers->messages().size(), 1);
  EXPECT_TRUE(env.answers->messages()[0].startsWith(U("FEIL: Feil under åpning av ") + env.importFolder() +
                                                   U("postnummer.txt  (FEILNR.: ")))
      << env.answers->messages()[0].toStdString();
}

TEST_F(ReferenceFiles, ShippedCountryFileAndLookups) {
  ASSERT_FALSE(QFile::exists(env.importFolder() + U("ISO-3166.txt")));
  const std::optional<CountryInfo> no = FindCountryByCode(U("578"));
  ASSERT_TRUE(no.has_value());  // installed from the program's own copy, nothing downloaded
  EXPECT_TRUE(QFile::exists(env.importFolder() + U("ISO-3166.txt")));
  EXPECT_EQ(no->name, U("Norway"));
  EXPECT_EQ(no->alpha2, U("NO"));
  EXPECT_EQ(no->alpha3, U("NOR"));
  EXPECT_EQ(no->numeric, U("578"));
  EXPECT_EQ(no->callingCode, U("47"));
  EXPECT_EQ(no->currency, U("NOK"));

  // 47 (the company table's default) and 578 both mean Norway; the code is compared as a
  // whole field, so 8 is Albania (008) and not a line that merely contains "8".
  const struct {
    const char* code;
    const char* name;
    const char* alpha2;
  } cases[] = {{"47", "Norway", "NO"},  {"047", "Norway", "NO"}, {" 578", "Norway", "NO"}, {"752", "Sweden", "SE"},
               {"8", "Albania", "AL"},  {"248", "Åland Islands", "AX"}, {"0", "", ""},     {"000", "", ""},
               {"999", "", ""},         {"1000", "", ""},        {"abc", "", ""},          {"", "", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(CountryNameFromCode(U(c.code)), U(c.name)) << c.code;
    EXPECT_EQ(CountryAlpha2FromCode(U(c.code)), U(c.alpha2)) << c.code;
  }
  EXPECT_EQ(FindCountryByCode(U("840"))->callingCode, U("1"));
  EXPECT_EQ(FindCountryByCode(U("826"))->currency, U("GBP"));
  EXPECT_EQ(FindCountryByCode(U("250"))->currency, U("EUR"));

  // "&Søk": whole names and codes first, else a part of a name; case is ignored.
  EXPECT_EQ(FindCountryByName(U("NORWAY"))->numeric, U("578"));
  EXPECT_EQ(FindCountryByName(U("no"))->numeric, U("578"));
  EXPECT_EQ(FindCountryByName(U("swe"))->numeric, U("752"));
  EXPECT_EQ(FindCountryByName(U("DENM"))->numeric, U("208"));
  EXPECT_EQ(FindCountryByName(U("côte"))->alpha2, U("CI"));
  EXPECT_FALSE(FindCountryByName(U("Atlantis")).has_value());
  EXPECT_FALSE(FindCountryByName(U("")).has_value());

  // Every line of the shipped file has its six fields and a three-digit code.
  const QString text = DecodeText(test::ReadAll(env.importFolder() + U("ISO-3166.txt")));
  int lines = 0;
  for (const QString& line : text.split(U("\r\n"), Qt::SkipEmptyParts)) {
    const QStringList f = line.split(QLatin1Char(';'));
    ASSERT_EQ(f.size(), 6) << line.toStdString();
    EXPECT_EQ(f[3].size(), 3) << line.toStdString();
    ++lines;
  }
  EXPECT_GT(lines, 240);
  EXPECT_TRUE(env.answers->messages().isEmpty());
}

TEST_F(ReferenceFiles, ShippedFlags) {
  const QString flag = CountryFlagFile(U("578"), false);
  ASSERT_EQ(flag, env.importFolder() + U("Flag578.png"));
  QImage image(flag);
  EXPECT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(16, 11));
  EXPECT_FALSE(QImage(CountryFlagFile(U("47"), false)).isNull());
  // Antarctica has no shipped flag; without a download there is none.
  EXPECT_TRUE(CountryFlagFile(U("010"), false).isEmpty());
  EXPECT_TRUE(CountryFlagFile(U("x"), false).isEmpty());
}

TEST_F(ReferenceFiles, MissingFilesComeFromTheDownloadServerOncePerRun) {
  test::HttpServer server;
  ASSERT_TRUE(server.listening());
  WriteSectionString(U("STANDARD"), QString::fromLatin1(comm::kDownloadServerKey), server.url());
  SetShippedReferenceFiles(false);
  const QByteArray served = "Norway;NO;NOR;578;47;NOK\r\nSweden;SE;SWE;752;46;SEK\r\n";

  // The server fails: one request in this run, however many lookups follow.
  server.setReply("/ftp/textfiles/ISO-3166.txt", test::HttpReply::Status(500));
  EXPECT_EQ(CountryNameFromCode(U("578")), U(""));
  EXPECT_EQ(CountryNameFromCode(U("752")), U(""));
  EXPECT_EQ(server.requestsFor("/ftp/textfiles/ISO-3166.txt").size(), 1);
  EXPECT_EQ(env.answers->messages().size(), 1);

  // The next run tries again; a 2xx answer without content is no file.
  ResetReferenceDownloads();
  server.setReply("/ftp/textfiles/ISO-3166.txt", test::HttpReply::Ok(QByteArray()));
  EXPECT_EQ(CountryNameFromCode(U("578")), U(""));
  EXPECT_FALSE(QFile::exists(env.importFolder() + U("ISO-3166.txt")));
  EXPECT_FALSE(QFile::exists(env.importFolder() + U("ISO-3166.txt.new")));

  ResetReferenceDownloads();
  server.setReply("/ftp/textfiles/ISO-3166.txt", test::HttpReply::Ok(served));
  EXPECT_EQ(CountryNameFromCode(U("752")), U("Sweden"));
  EXPECT_EQ(test::ReadAll(env.importFolder() + U("ISO-3166.txt")), served);

  // An explicit download replaces the file only with a complete, non-empty answer.
  server.setReply("/ftp/textfiles/ISO-3166.txt", test::HttpReply::Status(404, "gone"));
  EXPECT_FALSE(DownloadReferenceFile(QString::fromLatin1(comm::kCountryFilePath), U("ISO-3166.txt")));
  server.setReply("/ftp/textfiles/ISO-3166.txt", test::HttpReply::Ok(QByteArray()));
  EXPECT_FALSE(DownloadReferenceFile(QString::fromLatin1(comm::kCountryFilePath), U("ISO-3166.txt")));
  EXPECT_EQ(test::ReadAll(env.importFolder() + U("ISO-3166.txt")), served);

  // A flag that is not shipped is fetched by its own path.
  QImage red(16, 11, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  server.setReply("/ftp/images/Flag010.png", test::HttpReply::Ok(png));
  EXPECT_EQ(CountryFlagFile(U("10"), true), env.importFolder() + U("Flag010.png"));
  EXPECT_EQ(test::ReadAll(env.importFolder() + U("Flag010.png")), png);
}

}  // namespace
}  // namespace bedrivo::crm
