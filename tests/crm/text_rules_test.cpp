// The register's text rules without the database: phone numbers, name formatting, the
// batch boxes, row colours, addresses, and the vCard text and its reading.
#include "registers/crm/batch_format.h"
#include "registers/crm/company_register.h"
#include "registers/crm/phone_numbers.h"
#include "registers/crm/vcard.h"

#include <gtest/gtest.h>

// Lets gtest print a failing QString as quoted text. It is declared in the global namespace, where
// QString lives, so gtest's lookup of PrintTo finds it.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace bedrivo::crm {
namespace {

// Builds test strings from UTF-8 literals, so letters such as æ and € in the source match the
// QString the code under test returns.
QString U(const char* s) { return QString::fromUtf8(s); }

TEST(PhoneNumbers, FormatAddAndRemovePrefix) {
  struct Case {
    const char* in;
    PhoneGrouping grouping;
    const char* out;
  };
  // Each case is input, grouping and expected result. Landline puts a blank after every two digits
  // and Mobile groups 3-2-3, so "12345678" becomes "123 45 678". A leading +47 is kept with one
  // blank after it, and a number that begins with 0 is left as it is.
  const Case cases[] = {
      {"12-34-56-78", PhoneGrouping::Landline, "12 34 56 78"},
      {"+4712345678", PhoneGrouping::Landline, "+47 12 34 56 78"},
      {"022 33 44 55", PhoneGrouping::Landline, "022 33 44 55"},  // begins with 0: unchanged
      {"12345678", PhoneGrouping::Mobile, "123 45 678"},
      {"+47 123 45 678", PhoneGrouping::Mobile, "+47 123 45 678"},
      {"", PhoneGrouping::Landline, ""},
      {" - ", PhoneGrouping::Landline, ""},        // nothing left after the removals
      {"+47", PhoneGrouping::Landline, ""},        // only the prefix
      // Blanks go only where a character follows: no trailing blank on short numbers.
      {"123456", PhoneGrouping::Landline, "12 34 56"},
      {"12345", PhoneGrouping::Mobile, "123 45"},
      {"1234", PhoneGrouping::Landline, "12 34"},
      {"123", PhoneGrouping::Mobile, "123"},
      {"12", PhoneGrouping::Landline, "12"},
      {"+46", PhoneGrouping::Mobile, ""},
  };
  // Streaming the raw input with each failure shows which row of the table broke.
  for (const Case& c : cases)
    EXPECT_EQ(FormatPhoneNumber(U(c.in), c.grouping), U(c.out)) << c.in;

  // A bare number gets "+47 " in front. These cases show that a number already starting with
  // another + code or with 00 is left alone, and that an empty string stays empty.
  EXPECT_EQ(AddCountryPrefix(U("12345678")), U("+47 12345678"));
  EXPECT_EQ(AddCountryPrefix(U("+46 1234")), U("+46 1234"));
  EXPECT_EQ(AddCountryPrefix(U("0047 1234")), U("0047 1234"));
  EXPECT_EQ(AddCountryPrefix(QString()), QString());
  // The +47 prefix is removed with or without the blank after it, and a lone "+47" leaves an empty
  // string. Other country codes are kept.
  EXPECT_EQ(RemoveCountryPrefix(U("+47 12345678")), U("12345678"));
  EXPECT_EQ(RemoveCountryPrefix(U("+4712345678")), U("12345678"));
  EXPECT_EQ(RemoveCountryPrefix(U("+47")), U(""));
  EXPECT_EQ(RemoveCountryPrefix(U("+46 123")), U("+46 123"));
  EXPECT_EQ(RemoveCountryPrefix(QString()), QString());
}

TEST(BatchSteps, NamesBlanksAndPhoneSteps) {
  // Each word is capitalised, including after an apostrophe or hyphen and for non-ASCII letters
  // such as Æ. The company forms "as" and "a/s" are written all in capitals.
  EXPECT_EQ(FormatCompanyName(U("acme maskin as")), U("Acme Maskin AS"));
  EXPECT_EQ(FormatCompanyName(U("o'brien-hansen a/s")), U("O'Brien-Hansen A/S"));
  EXPECT_EQ(FormatCompanyName(U("ÆRLIG BYGG AS")), U("Ærlig Bygg AS"));
  EXPECT_EQ(FormatCompanyName(U("glass")), U("Glass"));  // ends in "as" without a blank: no rule
  // Contact names get word capitals only, so the company-form rule does not apply and "as" becomes
  // "As".
  EXPECT_EQ(FormatContactName(U("kari nordmann as")), U("Kari Nordmann As"));
  // Runs of blanks shrink to one, but a leading blank is kept rather than trimmed.
  EXPECT_EQ(RemoveDoubleBlanks(U("  Acme   AS")), U(" Acme AS"));

  FormatOptions o;
  o.addPrefix = true;
  // The last argument marks a company number. For companies the prefix is only added to numbers
  // longer than four characters, while a contact's "1234" gets it.
  EXPECT_EQ(FormatPhoneValue(U("1234"), PhoneGrouping::Landline, o, true), U("1234"));  // companies: > 4 only
  EXPECT_EQ(FormatPhoneValue(U("1234"), PhoneGrouping::Landline, o, false), U("+47 1234"));
  EXPECT_EQ(FormatPhoneValue(U(""), PhoneGrouping::Landline, o, false), U(""));
  EXPECT_EQ(FormatPhoneValue(U("12345678"), PhoneGrouping::Landline, o, true), U("+47 12345678"));
  // The options are reset between checks so boxes ticked earlier do not carry over into the next
  // call.
  o = FormatOptions();
  o.removeHyphens = o.removeBlanks = true;
  EXPECT_EQ(FormatPhoneValue(U("12 34-56 78"), PhoneGrouping::Landline, o, true), U("12345678"));
  o = FormatOptions();
  o.formatPhones = o.removePrefix = true;
  // With both formatting and prefix removal ticked, "+4799887766" loses its prefix and comes out
  // grouped as a mobile number.
  EXPECT_EQ(FormatPhoneValue(U("+4799887766"), PhoneGrouping::Mobile, o, false), U("998 87 766"));
}

TEST(BatchSteps, BoxesExcludeEachOther) {
  FormatOptions o;
  // With no box ticked, every box is enabled.
  FormatBoxState s = FormatBoxesEnabled(o);
  EXPECT_TRUE(s.formatPhonesEnabled && s.removeBlanksEnabled && s.removeHyphensEnabled && s.addPrefixEnabled &&
              s.removePrefixEnabled);
  // Removing blanks cannot be combined with grouping, so formatting is disabled while removing
  // hyphens stays available.
  o.removeBlanks = true;
  s = FormatBoxesEnabled(o);
  EXPECT_FALSE(s.formatPhonesEnabled);
  EXPECT_TRUE(s.removeHyphensEnabled);
  o = FormatOptions();
  o.formatPhones = true;
  o.addPrefix = true;
  // Grouping disables both removal boxes, and with add-prefix ticked the remove-prefix box is
  // disabled too, while add-prefix itself stays on.
  s = FormatBoxesEnabled(o);
  EXPECT_FALSE(s.removeBlanksEnabled);
  EXPECT_FALSE(s.removeHyphensEnabled);
  EXPECT_FALSE(s.removePrefixEnabled);
  EXPECT_TRUE(s.addPrefixEnabled);
}

TEST(CompanyRules, RowColoursAddressesAndWebAddresses) {
  // Three flags pick the colour, and with none set the result is an invalid QColor, meaning no
  // colour at all. The second flag's blue wins over the first flag's green, and the third flag
  // gives red.
  EXPECT_FALSE(CompanyRowColour(0, 0, 0).isValid());
  EXPECT_EQ(CompanyRowColour(1, 0, 0), QColor(0, 0x80, 0));
  EXPECT_EQ(CompanyRowColour(0, 1, 0), QColor(0, 0, 0xFF));
  EXPECT_EQ(CompanyRowColour(1, 1, 0), QColor(0, 0, 0xFF));
  EXPECT_EQ(CompanyRowColour(1, 0, 1), QColor(0xFF, 0, 0));  // a black-listed partner is red
  // Null QVariants count as unset flags.
  EXPECT_FALSE(CompanyRowColour(QVariant(), QVariant(), QVariant()).isValid());

  // Name, street, and postal code with city are joined by CR LF, with a blank between the postal
  // code and the city.
  EXPECT_EQ(DeliveryAddressText(U("Acme AS"), U("Storgata 1"), U("0010"), U("OSLO")),
            U("Acme AS\r\nStorgata 1\r\n0010 OSLO"));
  EXPECT_EQ(WebAddress(U("www.acme.no")), U("http://www.acme.no"));
  EXPECT_EQ(WebAddress(U("https://acme.no")), U("https://acme.no"));
  EXPECT_EQ(WebAddress(U("")), U(""));
}

TEST(VCardText, EscapingRoundTrip) {
  const struct {
    const char* plain;
    const char* escaped;
  } cases[] = {
      {"a;b", "a\\;b"},
      {"a,b", "a\\,b"},
      {"C:\\temp\\n", "C:\\\\temp\\\\n"},
      {"one\r\ntwo\nthree\rfour", "one\\ntwo\\nthree\\nfour"},
      {"\\;", "\\\\\\;"},
      {"æøå €", "æøå €"},
  };
  // Backslash, semicolon and comma get a backslash in front, any line break form becomes \n, and
  // non-ASCII letters pass through untouched.
  for (const auto& c : cases) {
    EXPECT_EQ(VCardEscape(U(c.plain)), U(c.escaped)) << c.plain;
    // Line breaks come back as CR LF, the way stored texts keep them.
    QString expected = U(c.plain);
    // CR LF is turned into LF first, so it is not counted as two breaks. A lone CR then becomes
    // LF, and every LF becomes CR LF: "a\r\nb\rc" gives "a\r\nb\r\nc".
    expected.replace(U("\r\n"), U("\n")).replace(U("\r"), U("\n")).replace(U("\n"), U("\r\n"));
    EXPECT_EQ(VCardUnescape(VCardEscape(U(c.plain))), expected) << c.plain;
  }
  // Unescaping also accepts an upper-case \N, and a lone backslash at the end is kept as it is.
  EXPECT_EQ(VCardUnescape(u"a\\Nb\\"), U("a\r\nb\\"));
}

TEST(VCardText, DecodingFallsBackPerByte) {
  // UTF-8 throughout, Windows-1252 throughout, and the old mix: Windows-1252 text with the
  // Norwegian letters written in UTF-8.
  EXPECT_EQ(DecodeVCardBytes("Bl\xC3\xA5" "b\xC3\xA6r \xE2\x82\xAC"), U("Blåbær €"));
  // Each valid UTF-8 sequence is decoded as UTF-8, and every other byte is read on its own as
  // Windows-1252.
  EXPECT_EQ(DecodeVCardBytes("Bl\xE5" "b\xE6r \x80 caf\xE9"), U("Blåbær € café"));
  EXPECT_EQ(DecodeVCardBytes("S\xC3\xB8rensen caf\xE9"), U("Sørensen café"));
  // A lead byte with nothing after it is not valid UTF-8, so it falls back to a single
  // Windows-1252 character.
  EXPECT_EQ(DecodeVCardBytes("\xC3"), U("Ã"));           // a sequence cut short
  // These bytes would encode a surrogate in UTF-8, so they are refused as a sequence and each of
  // the three bytes is read as Windows-1252.
  EXPECT_EQ(DecodeVCardBytes("\xED\xA0\x80"), U("í\u00A0€"));  // no surrogates from UTF-8
}

TEST(VCardText, FoldingKeepsCharactersAndEscapesWhole) {
  // 200 characters of æ: 400 octets, folded on character boundaries.
  const QByteArray line = (U("NOTE:") + QString(200, QChar(0xE6))).toUtf8();
  const QByteArray folded = FoldVCardLine(line);
  const QList<QByteArray> parts = folded.split('\n');
  ASSERT_GT(parts.size(), 3);
  QByteArray joined;
  // Splitting the folded text on LF leaves an empty part after the final CR LF, so the loop skips
  // the last part.
  for (int i = 0; i < parts.size() - 1; ++i) {
    QByteArray p = parts[i];
    ASSERT_TRUE(p.endsWith('\r'));
    p.chop(1);
    EXPECT_LE(p.size(), 75);
    // A line that re-encodes to the same bytes holds only whole UTF-8 sequences.
    EXPECT_TRUE(QString::fromUtf8(p).toUtf8() == p) << "split inside a character in line " << i;
    if (i > 0) {
      // Each continuation line starts with one blank, which is removed before joining so the
      // joined text matches the input exactly.
      ASSERT_TRUE(p.startsWith(' '));
      p.remove(0, 1);
    }
    joined += p;
  }
  EXPECT_EQ(joined, line);

  // A backslash at the fold point moves to the next line with what it escapes.
  const QByteArray escaped = QByteArray("NOTE:") + QByteArray(69, 'x') + "\\;abc";
  const QByteArray f2 = FoldVCardLine(escaped);
  EXPECT_TRUE(f2.startsWith(QByteArray("NOTE:") + QByteArray(69, 'x') + "\r\n \\;abc")) << f2.constData();
  // Here the escaped backslash pair sits at octets 74 and 75 and fits on the line. Only the ';' at
  // octet 76 goes on.
  const QByteArray pair = QByteArray("NOTE:") + QByteArray(68, 'x') + "\\\\;";  // "\\" fits, ";" goes on
  EXPECT_TRUE(FoldVCardLine(pair).startsWith(QByteArray("NOTE:") + QByteArray(68, 'x') + "\\\\\r\n ;"));
  // A line under the limit only gets CR LF appended.
  EXPECT_EQ(FoldVCardLine("FN:short"), QByteArray("FN:short\r\n"));
}

TEST(VCardText, CardLines) {
  ContactCard c;
  c.id = 12;
  c.realname = U("Kari Nordmann Hansen");
  c.email = U("kari@example.no");
  c.postalAddress = U("Postboks 5");
  c.streetAddress = U("Storgata 1");
  c.city = U("OSLO");
  c.postalCode = U("0010");
  c.homepage = U(";;;;;;");  // the empty structured value of old data is never written
  c.notes = U("a;b");
  c.hasCompany = true;
  c.companyName = U("Acme, Bygg; og Sønn");
  c.companyTelefax = U("22 33 44 55");
  const QByteArray text = VCardText(c);
  // The last word of the real name is the family name in N and the rest are the given names. ADR
  // starts with the postal address, with the street third, then the city and the postal code. UID
  // is "BDV6-" plus the id. ORG and the fax line follow UID only because hasCompany is set.
  EXPECT_EQ(text, QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kari Nordmann Hansen\r\n"
                             "N:Hansen;Kari Nordmann;;;\r\n"
                             "EMAIL;TYPE=INTERNET;TYPE=WORK:kari@example.no\r\n"
                             "ADR;TYPE=HOME:Postboks 5;;Storgata 1;OSLO;;0010;\r\n"
                             "NOTE:a\\;b\r\nUID:BDV6-12\r\n"
                             "ORG:Acme\\, Bygg\\; og S\xC3\xB8nn\r\n"
                             "TEL;TYPE=WORK;TYPE=FAX:22 33 44 55\r\nEND:VCARD\r\n"));
  ContactCard m;
  m.realname = U("Madonna");
  // A one-word name becomes the family name, with the other N parts left empty.
  EXPECT_TRUE(VCardText(m).contains("\r\nN:Madonna;;;;\r\n"));
  EXPECT_FALSE(VCardText(m).contains("ORG:"));
  // The department is the second part of ORG, with or without a company.
  m.department = U("Salg; Øst");
  // Without a company the first part of ORG is left empty, and the department is escaped like any
  // other text.
  EXPECT_TRUE(VCardText(m).contains("\r\nORG:;Salg\\; \xC3\x98st\r\nEND:VCARD"));
  c.department = U("Lager");
  EXPECT_TRUE(VCardText(c).contains("\r\nORG:Acme\\, Bygg\\; og S\xC3\xB8nn;Lager\r\nTEL;TYPE=WORK;TYPE=FAX:"));
}

TEST(VCardReading, CardsPropertiesAndOverrides) {
  const QByteArray file =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Per\r\nTEL;TYPE=WORK;TYPE=FAX:11111111\r\n"
      "TEL;TYPE=WORK,VOICE:22222222\r\nTEL;TYPE=CELL:33333333\r\nitem1.TEL;HOME:44444444\r\n"
      "URL:http://per.no\r\nURL;TYPE=WORK:http://firma.no\r\n"
      "ORG:Acme\\; Co;Salg\r\nEMAIL;TYPE=INTERNET;TYPE=HOME:p@home\r\nEMAIL;TYPE=INTERNET:p@work\r\n"
      "NOTE:line\\none\r\n  continued\r\nEND:VCARD\r\n"
      "stray line outside a card\r\n"
      "begin:vcard\nFN:Kari\nURL;TYPE=WORK:http://firma.no\nORG:;Innkj\xF8p\n"  // no END:VCARD
      "BEGIN:VCARD\rFN:Ola\rEND:VCARD";                                          // CR only, no final break
  // BEGIN:VCARD is matched in any case, and lines may end in CR LF, LF or CR. Lines outside a card
  // are skipped. A new BEGIN starts a new card even when the previous one never reached END.
  const QList<ParsedCard> cards = ParseVCards(file);
  ASSERT_EQ(cards.size(), 3);
  EXPECT_TRUE(cards[0].ended);
  EXPECT_FALSE(cards[1].ended);
  EXPECT_EQ(cards[1].line, 17);
  const CardValues a = ValuesOfCard(cards[0]);
  EXPECT_EQ(a.fields.value(U("realname")), U("Per"));
  EXPECT_EQ(a.fields.value(U("internalphone")), U("22222222"));  // the fax line is not the work phone
  EXPECT_EQ(a.fields.value(U("mobilephone")), U("33333333"));
  // The "item1." group in front of TEL and the bare HOME parameter are both understood.
  EXPECT_EQ(a.fields.value(U("homephone")), U("44444444"));
  EXPECT_EQ(a.fields.value(U("homepage")), U("http://per.no"));   // the company's page does not replace it
  EXPECT_EQ(a.fields.value(U("home_email")), U("p@home"));
  EXPECT_EQ(a.fields.value(U("email")), U("p@work"));
  EXPECT_EQ(a.fields.value(U("department")), U("Salg"));
  // The folded continuation starts with two blanks. Only the first is removed when unfolding, and
  // \n becomes CR LF, which gives "line\r\none continued".
  EXPECT_EQ(a.fields.value(U("object_text")), U("line\r\none continued"));
  EXPECT_TRUE(a.hasOrg);
  // The first part of ORG is the company name, with "\;" unescaped, and the second part is the
  // department.
  EXPECT_EQ(a.companyName, U("Acme; Co"));
  const CardValues b = ValuesOfCard(cards[1]);
  EXPECT_EQ(b.fields.value(U("homepage")), U("http://firma.no"));  // alone, the work page is taken
  EXPECT_TRUE(b.hasOrg);
  EXPECT_TRUE(b.companyName.isEmpty());
  // The Windows-1252 byte in the unended card is decoded through the same per-byte fallback.
  EXPECT_EQ(b.fields.value(U("department")), U("Innkjøp"));
  EXPECT_EQ(ValuesOfCard(cards[2]).fields.value(U("realname")), U("Ola"));
  // END:VCARD without a BEGIN before it yields no card at all.
  EXPECT_TRUE(ParseVCards("FN:nobody\r\nEND:VCARD\r\n").isEmpty());
}

}  // namespace
}  // namespace bedrivo::crm
