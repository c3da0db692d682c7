#!/usr/bin/env bash
# The Debian package as a site installs it: builds it (scripts/package),
# installs it with apt-get (so its dependencies resolve), validates its desktop
# entry and metadata, and runs it as a fresh non-root user who cannot write the
# installed folders: settings and scratch file land in that user's own folders
# and nothing is written under /usr, not even by root. The package and the
# user are removed afterwards, on failure too.
#
# Needs root: run by .ci/run, skipped otherwise.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "package_test: skipped: needs root (installs a package and adds a user)"
  exit 0
fi
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q 'install ok installed'; then
  echo "package_test: velmora is installed on this machine already; leaving it alone" >&2
  exit 1
fi

# Its own tools too (validators, useradd, runuser), not only what scripts/package needs.
source "$ROOT/scripts/common.sh"
PACKAGES+=(passwd util-linux)
ensure_packages

deb=$("$ROOT/scripts/package" | tail -n 1)
work=$(mktemp -d)
chmod 0755 "$work"  # the test user reads the sample here; apt's own user reads the package
user="velmora-test-$$"
installed=no
cleanup() {
  if id "$user" >/dev/null 2>&1; then userdel -r "$user" >/dev/null 2>&1 || true; fi
  rm -rf "/tmp/runtime-$user"  # where Qt stands in for a runtime folder the user has not got
  if [ "$installed" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velmora >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# check WHAT COMMAND...: runs COMMAND and reports on the script's own output
# (fd 3), whatever COMMAND's output is redirected to.
exec 3>&1
passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what" >&3
    passed=$((passed + 1))
  else
    echo "FAILED: $what" >&3
    failed=$((failed + 1))
  fi
}

echo "== $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Package Version Architecture Maintainer Section Installed-Size Depends Recommends Suggests
dpkg -c "$deb"

cp "$deb" "$work/"
chmod 0644 "$work/$(basename "$deb")"
installed=yes
(cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$(basename "$deb")" >"$work/apt.log" 2>&1) ||
  { cat "$work/apt.log"; exit 1; }
echo "== installed with apt-get"
touch "$work/stamp"

echo "== desktop-file-validate"
check "the desktop entry validates" desktop-file-validate /usr/share/applications/io.github.velmora.Velmora.desktop
echo "== appstreamcli validate --no-net"
check "the metainfo validates" appstreamcli validate --no-net /usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml
# Read directly: a fresh machine need not have man-db. grep reads it all (no -q):
# a reader that stops early would end gzip with SIGPIPE, a failure under pipefail.
man_page_reads() { gzip -dc /usr/share/man/man1/velmora.1.gz | grep -c '^\.TH VELMORA 1' >/dev/null; }
check "the manual page is there" man_page_reads

useradd --create-home --user-group --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
install -m 0644 "$ROOT/samples/IBM939.TBL" "$work/IBM939.TBL"
# Runs a command as the test user, from its home, with a login's plain environment.
as_user() {
  (cd "$home" && runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@")
}
key_count() { grep -cE '^(ShowFontName|DispFontSize|FukidashiFontSize|FukidashiStringWidth|HostCodeTblFileSize)=' "$1"; }
mode_of() { stat -c %a "$1"; }

check "the installed folder is read-only to the user" as_user test ! -w /usr/bin

ini="$home/.config/velmora/Velmora.INI"
check "--dump as the user succeeds" as_user velmora --dump "$work/IBM939.TBL" >"$work/dump.txt"
check "--dump prints 9578 lines" test "$(wc -l <"$work/dump.txt")" -eq 9578
check "the user's Velmora.INI has the five keys" test "$(key_count "$ini")" -eq 5
check "the settings folder is the user's alone" test "$(mode_of "$home/.config/velmora")" = 700
check "temp.tbl is in the user's private cache folder" test "$(stat -c %s "$home/.cache/velmora/temp.tbl")" -eq 25728
check "the cache folder is the user's alone" test "$(mode_of "$home/.cache/velmora")" = 700

as_user sed -i 's/^DispFontSize=.*/DispFontSize=0/' "$ini"
check "a run after DispFontSize=0 succeeds" as_user velmora --dump "$work/IBM939.TBL" >/dev/null
check "the repair lands in the user's Velmora.INI" grep -qx 'DispFontSize=360' "$ini"

check "--pdf as the user succeeds" as_user velmora --pdf "$home/table.pdf" "$work/IBM939.TBL"
check "--pdf writes a PDF" test "$(head -c 5 "$home/table.pdf")" = "%PDF-"

# The optional formats' module, installed beside the core's library, with the libraries the Depends brought.
check "--export xlsx as the user succeeds" as_user velmora --export xlsx "$home/table.xlsx" "$work/IBM939.TBL"
check "--export xlsx writes a workbook" test "$(head -c 2 "$home/table.xlsx")" = "PK"
check "--export ucm as the user succeeds" as_user velmora --export ucm "$home/table.ucm" "$work/IBM939.TBL"

version_names() { as_user velmora --version | grep -qxF "設定ﾌｧｲﾙ: $1"; }
check "--version names the user's settings file" version_names "$ini"

runtime="$work/runtime"
install -d -m 0700 -o "$user" -g "$user" "$runtime"
check "--dump with a runtime folder succeeds" as_user XDG_RUNTIME_DIR="$runtime" velmora --dump "$work/IBM939.TBL" >/dev/null
check "temp.tbl is then in the runtime folder" test -s "$runtime/velmora/temp.tbl"

# Root could write /usr/bin, and still the installed program does not.
check "--dump as root succeeds" env -i HOME="$work/root" PATH=/usr/bin:/bin velmora --dump "$work/IBM939.TBL" >/dev/null
check "root's settings are in root's own folder" test "$(key_count "$work/root/.config/velmora/Velmora.INI")" -eq 5

check "nothing beside the installed program" test ! -e /usr/bin/Velmora.INI -a ! -e /usr/bin/temp.tbl
written=$(find /usr -xdev -newer "$work/stamp" -print)
check "nothing written under /usr" test -z "$written"
[ -z "$written" ] || echo "$written"

echo "package_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
