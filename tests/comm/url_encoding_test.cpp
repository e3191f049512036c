#include "comm/url_encoding.h"

#include <gtest/gtest.h>

namespace bedrivo::comm {
namespace {

TEST(PercentEncodeUrl, EncodesWhatMustBeEncodedAndKeepsTheRest) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://h/a b.pdf", "http://h/a%20b.pdf"},
      {"http://h/a  b", "http://h/a%20%20b"},
      {"http://h/a%20b.pdf", "http://h/a%20b.pdf"},        // existing escape kept
      {"http://h/a%2fb", "http://h/a%2fb"},                // lower-case escape kept as is
      {"http://h/100%", "http://h/100%25"},                // lone "%"
      {"http://h/50%zz", "http://h/50%25zz"},              // "%" not followed by hex
      {"http://h/%4", "http://h/%254"},                    // cut-off escape
      {"http://h/blåbær.txt", "http://h/bl%C3%A5b%C3%A6r.txt"},  // UTF-8 bytes
      {"http://u:p@h:8080/x?a=1&b=2#f", "http://u:p@h:8080/x?a=1&b=2#f"},  // reserved kept
      {"http://h/a\"b<c>d\\e^f`g{h|i}", "http://h/a%22b%3Cc%3Ed%5Ce%5Ef%60g%7Bh%7Ci%7D"},
      {"http://h/~user/-._", "http://h/~user/-._"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const QString in = QString::fromUtf8(c.in);
    EXPECT_EQ(PercentEncodeUrl(in), QString::fromUtf8(c.out)) << c.in;
    // Encoding an encoded address changes nothing.
    EXPECT_EQ(PercentEncodeUrl(PercentEncodeUrl(in)), PercentEncodeUrl(in)) << c.in;
  }
}

TEST(PercentEncodeComponent, EscapesEverythingButUnreserved) {
  EXPECT_EQ(PercentEncodeComponent(QStringLiteral("p@ss w%rd/ø&=")), QStringLiteral("p%40ss%20w%25rd%2F%C3%B8%26%3D"));
  EXPECT_EQ(PercentEncodeComponent(QStringLiteral("Abc-1._~")), QStringLiteral("Abc-1._~"));
}

TEST(UrlForLog, HidesPasswordsOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://ola:hemmelig@h/f.txt", "http://ola:***@h/f.txt"},
      {"http://ola@h/f.txt", "http://ola@h/f.txt"},
      {"http://ola:a@b@h/x", "http://ola:***@h/x"},  // "@" inside the password
      {"http://h/f@x.txt", "http://h/f@x.txt"},      // "@" in the path is no user-info
      {"http://h/?bdvuser=ola&bdvpasswd=hemmelig", "http://h/?bdvuser=ola&bdvpasswd=***"},
      {"http://h/?password=x&next=1", "http://h/?password=***&next=1"},
      {"http://h/?pwd=x#top", "http://h/?pwd=***#top"},
      {"http://h/a/b?x=1", "http://h/a/b?x=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlForLog(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
}  // namespace bedrivo::comm
