#!/bin/sh
# Builds the Debian package from the finished build in BUILD_DIR (no second build: CPack
# installs what is there) and checks it: desktop-file-validate, appstreamcli, lintian
# without errors, the files a desktop installation needs, the manual pages, the
# dependencies and the version the installed program reports.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$1 source=$2 version=$3
for tool in cpack desktop-file-validate appstreamcli lintian dpkg-shlibdeps man; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing (scripts/setup installs it)"
    exit 77
  fi
done
work=$(mktemp -d /tmp/bedrivo-package-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/out/bedrivo_"$version"_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -x "$deb" "$work/root"
root=$work/root

# The files a Debian desktop installation needs.
for f in usr/bin/bedrivo usr/bin/bedrivo-cli usr/bin/bedrivo-logviewer \
         usr/share/applications/no.bedrivo.Bedrivo.desktop \
         usr/share/metainfo/no.bedrivo.Bedrivo.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/bedrivo.svg \
         usr/share/icons/hicolor/48x48/apps/bedrivo.png \
         usr/share/icons/hicolor/256x256/apps/bedrivo.png \
         usr/share/man/man1/bedrivo.1.gz usr/share/man/man1/bedrivo-cli.1.gz \
         usr/share/man/man1/bedrivo-logviewer.1.gz \
         usr/share/bedrivo/schema/bedrivo.sql usr/share/bedrivo/schema/settings.sql \
         usr/share/bedrivo/reference/ISO-3166.txt usr/share/bedrivo/reference/Flag578.png \
         usr/share/doc/bedrivo/copyright usr/share/doc/bedrivo/changelog.gz; do
  [ -s "$root/$f" ] || fail "missing $f"
done
# The user guide (built where pandoc is) with every picture its pages show.
if command -v pandoc >/dev/null; then
  guide="$root/usr/share/doc/bedrivo/guide"
  for f in index.html meldinger.html bedrivo.css; do
    [ -s "$guide/$f" ] || fail "missing usr/share/doc/bedrivo/guide/$f"
  done
  for img in $(grep -oh 'src="bilder/[^"]*"' "$guide"/*.html | sed 's/^src="//; s/"$//' | sort -u); do
    [ -s "$guide/$img" ] || fail "the guide shows $img, which the package does not have"
  done
fi
for size in 48 256; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/bedrivo.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}x${size} icon is not $size pixels"
done

desktop-file-validate "$root/usr/share/applications/no.bedrivo.Bedrivo.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Office;Finance;' "$root/usr/share/applications/no.bedrivo.Bedrivo.desktop" || fail "menu categories"
appstreamcli validate --no-net "$root/usr/share/metainfo/no.bedrivo.Bedrivo.metainfo.xml" || fail "appstreamcli validate"

# Manual pages: groff finds nothing to complain about, and the page of bedrivo-cli names
# every area of the program's help.
for page in bedrivo bedrivo-cli bedrivo-logviewer; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
cli_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$root/usr/share/man/man1/bedrivo-cli.1.gz" 2>/dev/null)
areas=$("$build/src/app/bedrivo-cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' | sort -u)
[ -n "$areas" ] || fail "no areas in bedrivo-cli --help"
for area in $areas; do
  printf '%s\n' "$cli_page" | grep -q "^       $area " || fail "bedrivo-cli.1 lacks the area $area"
done

# Dependencies: the libraries' packages from dpkg-shlibdeps, the database client and server.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in libqt6widgets6 libmariadb3 mariadb-client; do
  printf '%s\n' "$depends" | grep -q "\b$p\b" || fail "Depends lacks $p: $depends"
done
printf '%s\n' "$recommends" | grep -q "\bmariadb-server\b" || fail "Recommends lacks mariadb-server: $recommends"

# The packaged program reports this version and the commit it was built from.
reported=$("$root/usr/bin/bedrivo-cli" --version)
expected="bedrivo-cli $version"
commit=$(git -C "$source" rev-parse --short=12 HEAD 2>/dev/null || true)
[ -z "$commit" ] || expected="$expected (commit $commit"
case "$reported" in
  "$expected"*) ;;
  *) fail "bedrivo-cli --version says \"$reported\", expected \"$expected…\"" ;;
esac

# lintian: no errors (warnings and notes are listed for the reader).
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || fail "lintian"
cat "$work/lintian.log"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
