/*
 * Tests how a file path on this machine and a web address are mapped to each other through
 * WebFolderSettings. Each entry of `pairs` joins a web prefix to a local prefix, and the entries
 * are tried in index order. When no pair matches, `docUrl` and `docLocal` serve as the fallback. A
 * path or address that leaves every folder through "../", or that only contains a prefix somewhere
 * past its start, is refused with a set-up message naming `docLocal`. `FindPairLocalPrefix` and
 * `MapPairUrlToLocal` look only at the pairs.
 */
#include "comm/web_folders.h"

#include <gtest/gtest.h>

namespace bedrivo::comm {
namespace {

// Both pair prefixes end in "/", so a plain concatenation with a sub-path gives the expected
// mapping on both sides.
const QString kW = QStringLiteral("http://web.example/docs/");
const QString kL = QStringLiteral("/srv/mirror/docs/");

// Only the fallback folders are set; every entry of `pairs` is left at its default, so no test
// using these settings can match through a pair.
WebFolderSettings NoPairs() {
  WebFolderSettings s;
  s.docUrl = QStringLiteral("http://web.example/dok/");
  s.docLocal = QStringLiteral("/home/ola/dok/");
  s.active = true;
  return s;
}

// The pair sits in slot 0, the first one tried.
WebFolderSettings WithPair1() {
  WebFolderSettings s = NoPairs();
  s.pairs[0] = {kW, kL};
  return s;
}

TEST(WebFolders, PairMapsBothWays) {
  const WebFolderSettings s = WithPair1();
  const WebFolderMapping up = MapLocalToUrl(s, kL + QStringLiteral("a/b.pdf"));
  ASSERT_TRUE(up.ok) << up.error.toStdString();
  EXPECT_EQ(up.address, kW + QStringLiteral("a/b.pdf"));
  EXPECT_TRUE(up.viaPair);

  // Mapping the result back must give the starting path, and the address is reported unchanged.
  const WebFolderMapping down = MapUrlToLocal(s, up.address);
  ASSERT_TRUE(down.ok);
  EXPECT_EQ(down.localPath, kL + QStringLiteral("a/b.pdf"));
  EXPECT_EQ(down.address, up.address);
  EXPECT_TRUE(down.viaPair);
}

TEST(WebFolders, LocalPrefixStoredWithBackslashes) {
  WebFolderSettings s = NoPairs();
  // Slot 2 is used with slots 0 and 1 empty. This shows that empty slots are skipped and that
  // neither side needs the usual form.
  s.pairs[2] = {QStringLiteral("http://web.example/x"), QStringLiteral("\\srv\\x\\")};  // web without "/"
  const WebFolderMapping up = MapLocalToUrl(s, QStringLiteral("/srv/x/sub/f.txt"));
  ASSERT_TRUE(up.ok);
  // The stored backslashes match the path's forward slashes, and the missing "/" after the web
  // prefix is added before "sub/f.txt" is appended.
  EXPECT_EQ(up.address, QStringLiteral("http://web.example/x/sub/f.txt"));
  EXPECT_EQ(MapUrlToLocal(s, up.address).localPath, QStringLiteral("/srv/x/sub/f.txt"));
  // "http://web.example/xy/..." does not lie under ".../x/".
  EXPECT_FALSE(MapUrlToLocal(s, QStringLiteral("http://web.example/xy/f.txt")).viaPair);
}

// Paths are resolved against `docLocal` and addresses against `docUrl`. A bare name or a relative
// path counts as lying below the local folder.
TEST(WebFolders, NoPairsUseDocFolders) {
  const WebFolderSettings s = NoPairs();
  struct Case {
    QString path;
    QString address;
  } cases[] = {
      {s.docLocal + QStringLiteral("a/b.pdf"), s.docUrl + QStringLiteral("a/b.pdf")},
      {s.docLocal + QStringLiteral("a\\b.pdf"), s.docUrl + QStringLiteral("a/b.pdf")},  // old separators
      {QStringLiteral("b.pdf"), s.docUrl + QStringLiteral("b.pdf")},                    // bare name
      {QStringLiteral("a/b.pdf"), s.docUrl + QStringLiteral("a/b.pdf")},                // relative path
      {s.docLocal + QStringLiteral("x/../b.pdf"), s.docUrl + QStringLiteral("b.pdf")},  // stays inside
  };
  // Each case must succeed without a pair, since `NoPairs` leaves them all empty.
  for (const Case& c : cases) {
    const WebFolderMapping m = MapLocalToUrl(s, c.path);
    ASSERT_TRUE(m.ok) << c.path.toStdString();
    EXPECT_EQ(m.address, c.address) << c.path.toStdString();
    EXPECT_FALSE(m.viaPair);
  }
  // A relative path is a file of the local mirror folder.
  EXPECT_EQ(MapLocalToUrl(s, QStringLiteral("a/b.pdf")).localPath, s.docLocal + QStringLiteral("a/b.pdf"));
}

// The message quotes the path exactly as it was given, even when it was matched against a pair
// folder, and it always names `docLocal` as the folder.
TEST(WebFolders, PathsOutsideEveryFolderAreRefusedWithTheSetUpMessage) {
  const WebFolderSettings s = WithPair1();
  struct Case {
    QString path;
    QString shownPath;
  } cases[] = {
      {QStringLiteral("/etc/passwd"), QStringLiteral("/etc/passwd")},
      // The prefix occurs, but not at the start.
      {QStringLiteral("/tmp") + s.docLocal + QStringLiteral("f.pdf"), QStringLiteral("/tmp") + s.docLocal + QStringLiteral("f.pdf")},
      {QStringLiteral("/tmp") + kL + QStringLiteral("f.pdf"), QStringLiteral("/tmp") + kL + QStringLiteral("f.pdf")},
      // "../" leaves the folder it starts in.
      {s.docLocal + QStringLiteral("../secret.txt"), s.docLocal + QStringLiteral("../secret.txt")},
      {kL + QStringLiteral("../../etc/passwd"), kL + QStringLiteral("../../etc/passwd")},
      {QStringLiteral("../x.pdf"), QStringLiteral("../x.pdf")},
      {QStringLiteral("a/../../x.pdf"), QStringLiteral("a/../../x.pdf")},
  };
  // Every case is refused, whether the path lies outside all folders, holds a prefix only past its
  // start, or climbs out of the folder it starts in.
  for (const Case& c : cases) {
    const WebFolderMapping m = MapLocalToUrl(s, c.path);
    EXPECT_FALSE(m.ok) << c.path.toStdString();
    EXPECT_EQ(m.error, QStringLiteral("Oppsettet av WEB-mappe er feil, filen ") + c.shownPath +
                           QStringLiteral(" ligger utenfor /home/ola/dok/."));
  }
}

// Slots 0 and 1 each lack one side, so neither can ever match. With `docLocal` unset as well,
// nothing is set up.
TEST(WebFolders, EmptyPrefixesNeverMatch) {
  WebFolderSettings s;
  s.docUrl = QStringLiteral("http://web.example/dok/");
  s.pairs[0] = {QString(), kL};  // web side missing
  s.pairs[1] = {kW, QString()};  // local side missing
  // An empty "DOC_LOCAL" holds nothing: every absolute path lies outside it, and the
  // message names the missing setting rather than an empty folder.
  EXPECT_FALSE(WebFolderSetUp(s));
  // This message replaces the usual "outside the folder" text whenever `docLocal` is empty and no
  // usable pair matches.
  const QString missing = QStringLiteral("WEB-mappe er ikke satt opp: innstillingen DOC_LOCAL (seksjon STANDARD) mangler.");
  const WebFolderMapping up = MapLocalToUrl(s, kL + QStringLiteral("f.pdf"));
  EXPECT_FALSE(up.ok);
  EXPECT_EQ(up.error, missing);
  // Even an escaping relative path gets the missing-setting message, so the missing set-up is
  // reported before any escape is.
  EXPECT_EQ(MapLocalToUrl(s, QStringLiteral("../f.pdf")).error, missing);
  // Without a local folder an address has no place on this machine.
  for (const QString& address : {kW + QStringLiteral("f.pdf"), QStringLiteral("f.pdf")}) {
    // Both a web address and a bare name fail, since there is no local folder to place them in.
    const WebFolderMapping down = MapUrlToLocal(s, address);
    EXPECT_FALSE(down.ok) << address.toStdString();
    EXPECT_EQ(down.error, missing) << address.toStdString();
  }
  // One usable pair is a set-up of its own.
  s.pairs[2] = {kW, kL};
  // A single complete pair in slot 2 is enough for `WebFolderSetUp`, and a path under it maps
  // again.
  EXPECT_TRUE(WebFolderSetUp(s));
  EXPECT_TRUE(MapLocalToUrl(s, kL + QStringLiteral("f.pdf")).ok);
  // An empty web prefix in slot 0 must not be matched by an empty query.
  EXPECT_TRUE(FindPairLocalPrefix(s, QString()).isEmpty());
}

TEST(WebFolders, FirstMatchingPairWins) {
  WebFolderSettings s = NoPairs();
  s.pairs[1] = {QStringLiteral("http://web.example/"), QStringLiteral("/srv/all/")};
  s.pairs[4] = {kW, kL};
  EXPECT_EQ(MapUrlToLocal(s, kW + QStringLiteral("f.pdf")).localPath, QStringLiteral("/srv/all/docs/f.pdf"));
  EXPECT_EQ(MapLocalToUrl(s, kL + QStringLiteral("f.pdf")).address, kW + QStringLiteral("f.pdf"));
}

// The `source` column is the address the mapping reports. A relative input is reported as an
// address below `docUrl`.
TEST(WebFolders, UrlToLocalWithoutPair) {
  const WebFolderSettings s = NoPairs();
  struct Case {
    QString address;
    QString local;
    QString source;
  } cases[] = {
      // Under "DOC_URL": sub-folders are kept (the inverse of LocalToUrl).
      {s.docUrl + QStringLiteral("a/b.pdf"), s.docLocal + QStringLiteral("a/b.pdf"), s.docUrl + QStringLiteral("a/b.pdf")},
      // Another web address: only its file name.
      {QStringLiteral("http://other.example/p/q/r.png"), s.docLocal + QStringLiteral("r.png"),
       QStringLiteral("http://other.example/p/q/r.png")},
      // Relative: below both folders.
      {QStringLiteral("a/b.pdf"), s.docLocal + QStringLiteral("a/b.pdf"), s.docUrl + QStringLiteral("a/b.pdf")},
      {QStringLiteral("b.pdf"), s.docLocal + QStringLiteral("b.pdf"), s.docUrl + QStringLiteral("b.pdf")},
  };
  for (const Case& c : cases) {
    const WebFolderMapping m = MapUrlToLocal(s, c.address);
    ASSERT_TRUE(m.ok) << c.address.toStdString();
    EXPECT_EQ(m.localPath, c.local) << c.address.toStdString();
    EXPECT_EQ(m.address, c.source) << c.address.toStdString();
  }
}

// All four inputs climb above their folder, including a foreign address whose last part is "..",
// and each is refused with the set-up message.
TEST(WebFolders, UrlToLocalRefusesEscapes) {
  const WebFolderSettings s = WithPair1();
  const QString cases[] = {
      kW + QStringLiteral("../../../etc/passwd"),
      s.docUrl + QStringLiteral("a/../../x"),
      QStringLiteral("../x.pdf"),
      QStringLiteral("http://other.example/.."),
  };
  for (const QString& a : cases) {
    const WebFolderMapping m = MapUrlToLocal(s, a);
    EXPECT_FALSE(m.ok) << a.toStdString();
    EXPECT_TRUE(m.error.startsWith(QStringLiteral("Oppsettet av WEB-mappe er feil, filen "))) << a.toStdString();
  }
  // Inside is fine even with "..".
  EXPECT_EQ(MapUrlToLocal(s, kW + QStringLiteral("a/../b.pdf")).localPath, kL + QStringLiteral("b.pdf"));
}

// The lookup compares the whole web prefix, and a missing final "/" is ignored. A longer or a
// shorter prefix finds nothing.
TEST(WebFolders, PairLocalPrefix) {
  const WebFolderSettings s = WithPair1();
  EXPECT_EQ(FindPairLocalPrefix(s, kW), kL);
  EXPECT_EQ(FindPairLocalPrefix(s, kW.chopped(1)), kL);  // written without its "/"
  EXPECT_TRUE(FindPairLocalPrefix(s, kW + QStringLiteral("sub/")).isEmpty());  // exact only
  EXPECT_TRUE(FindPairLocalPrefix(s, QStringLiteral("http://web.example/")).isEmpty());
}

// A miss is not an error: `ok` stays true and `localPath` is left empty, so the caller can fall
// back to other handling.
TEST(WebFolders, PairOnlyMapping) {
  const WebFolderSettings s = WithPair1();
  const WebFolderMapping hit = MapPairUrlToLocal(s, kW + QStringLiteral("x/y.pdf"));
  EXPECT_TRUE(hit.ok);
  EXPECT_EQ(hit.localPath, kL + QStringLiteral("x/y.pdf"));
  const WebFolderMapping miss = MapPairUrlToLocal(s, s.docUrl + QStringLiteral("y.pdf"));
  EXPECT_TRUE(miss.ok);
  EXPECT_TRUE(miss.localPath.isEmpty());
}

}  // namespace
}  // namespace bedrivo::comm
