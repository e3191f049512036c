#!/bin/sh
# Writes the manual page of bedrivo-cli from the program's own --help, so that the page
# lists every area and action the program has and never drifts from it.
# Usage: cli_manpage.sh BEDRIVO_CLI VERSION DATE OUTPUT
set -eu
cli=$1 version=$2 date=$3 out=$4
help=$("$cli" --help)
tmp="$out.tmp"
{
  printf '.TH BEDRIVO\\-CLI 1 "%s" "Bedrivo %s" "Brukerkommandoer"\n' "$date" "$version"
  printf '.nh\n'
  cat <<'HEAD'
.SH NAVN
bedrivo\-cli \- Bedrivo uten vinduer, for skript og satsvis arbeid
.SH BESKRIVELSE
.B bedrivo\-cli
gjør det samme arbeidet som skrivebordsprogrammet
.BR bedrivo (1)
med de samme funksjonene, men fra kommandolinjen: database og demodata, import og
eksport, utskrift til PDF, ordre og fakturaer. Programmet logger på som en ansatt
(med den ansattes rettigheter) på tjeneren fra de samme innstillingene som
skrivebordsprogrammet bruker, om ikke valgene under sier noe annet.
HEAD
  printf '%s\n' "$help" | awk '
    function upper(s) {
      s = toupper(s)
      gsub(/æ/, "Æ", s); gsub(/ø/, "Ø", s); gsub(/å/, "Å", s)
      return s
    }
    function esc(s) {
      gsub(/\\/, "\\e", s)
      gsub(/-/, "\\-", s)
      if (s ~ /^[.\047]/) s = "\\&" s
      return s
    }
    # "Bruk: ..." is the synopsis; "Heading:" lines start a section; two blanks indent
    # an entry, six its description; "  --flag   text" is an entry with its description.
    /^Bruk: / { sub(/^Bruk: /, ""); print ".SH BRUK"; print esc($0); next }
    /^[^ ].*:$/ {
      h = $0; sub(/:$/, "", h)
      print ".SH " esc(upper(h)); next
    }
    /^[^ ]/ { print ".SH " esc(upper($0)); next }
    # Indented lines below an entry that had its description beside it are a note on
    # the entries above: a paragraph of their own.
    /^      / {
      sub(/^ +/, "")
      if (mode == "beside") { print ".IP"; mode = "note" }
      print esc($0); next
    }
    /^  [^ ]/ {
      sub(/^  /, "")
      print ".TP"
      if (match($0, /   +/)) {
        print ".B " esc(substr($0, 1, RSTART - 1))
        print esc(substr($0, RSTART + RLENGTH))
        mode = "beside"
      } else {
        print ".B " esc($0)
        mode = "below"
      }
      next
    }
    /^$/ { next }
    { sub(/^ +/, ""); print esc($0) }
  '
  cat <<'TAIL'
.SH AVSLUTNINGSSTATUS
.TP
.B 0
arbeidet er gjort
.TP
.B 1
en feil, meldt på standard feilutgang
.TP
.B 2
feil bruk (ukjent område, handling eller valg)
.SH SE OGSÅ
.BR bedrivo (1),
.BR bedrivo\-logviewer (1)
TAIL
} >"$tmp"
gzip -9n <"$tmp" >"$out"
rm -f "$tmp"
