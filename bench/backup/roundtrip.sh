#!/bin/sh
# A full backup of a database restored into a new one, every table compared by CHECKSUM TABLE.
# Usage: bench/backup/roundtrip.sh SOCKET DATABASE
# (the large demo database: see bench/README.md). The dump runs as the staff user "benkkopi"
# (administrator of the staff register), made here when missing. Prints the dump and restore times, the
# dump's size and one line per table that differs; exits 1 when any does.
set -eu
SOCK=$1 DB=$2 STAFF=benkkopi PASS=benkkopi
CLI=${CLI:-build/src/app/bedrivo-cli}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
printf '%s' "$PASS" >"$WORK/pass"
COPY=${DB}_copy
sql() { mariadb --socket="$SOCK" -u root -N -B -e "$1"; }
checksums() { # every base table of $1 with its checksum, sorted
  for t in $(sql "SELECT table_name FROM information_schema.tables WHERE table_schema='$1' AND table_type='BASE TABLE' ORDER BY 1"); do
    sql "CHECKSUM TABLE \`$1\`.\`$t\`" | awk -v t="$t" '{print t, $2}'
  done
}
sql "CREATE USER IF NOT EXISTS '$STAFF'@'localhost' IDENTIFIED BY '$PASS';
     GRANT SELECT, SHOW VIEW, TRIGGER, LOCK TABLES, EVENT ON \`$DB\`.* TO '$STAFF'@'localhost';
     INSERT INTO \`$DB\`.users (username, parameter, activ)
       SELECT '$STAFF', 'users=RWDIA;', 1 FROM DUAL
       WHERE NOT EXISTS (SELECT 1 FROM \`$DB\`.users WHERE username='$STAFF')"
start=$(date +%s.%N)
"$CLI" backup full "$WORK/full.sql.gz" --compress --socket "$SOCK" --database "$DB" --user "$STAFF" --password-file "$WORK/pass" 2>/dev/null
dumped=$(date +%s.%N)
"$CLI" backup restore "$WORK/full.sql.gz" --database "$COPY" --replace --socket "$SOCK"
restored=$(date +%s.%N)
checksums "$DB" >"$WORK/a"
checksums "$COPY" >"$WORK/b"
echo "dump:    $(echo "$dumped - $start" | bc) s, $(du -h "$WORK/full.sql.gz" | cut -f1) compressed"
echo "restore: $(echo "$restored - $dumped" | bc) s"
echo "tables:  $(wc -l <"$WORK/a") compared"
sql "DROP DATABASE \`$COPY\`"
if diff "$WORK/a" "$WORK/b"; then echo "CHECKSUM TABLE: identical"; else echo "CHECKSUM TABLE: DIFFERENT"; exit 1; fi
