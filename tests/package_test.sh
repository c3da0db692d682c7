#!/usr/bin/env bash
# The Debian packages as a site installs them: builds both (scripts/package),
# installs velmora-cli alone with apt-get (so its dependencies resolve), as a
# server would, and checks it brings no Qt: none of its files needs a libQt6,
# its Depends names none, and none comes with what it depends on. Runs its
# data forms as a fresh non-root user who cannot write the installed folders:
# settings and scratch file land in that user's own folders and nothing is
# written under /usr, not even by root; the window says it is in the package
# velmora. Then installs velmora too, validates its desktop entry and metadata
# and opens the window's module (--pdf). Last, an upgrade from the single
# package that shipped every file: it gives way to the two. The packages and
# the user are removed afterwards, on failure too.
#
# Needs root: run by .ci/run, skipped otherwise.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "package_test: skipped: needs root (installs a package and adds a user)"
  exit 0
fi
is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for p in velmora velmora-cli; do
  if is_installed "$p"; then
    echo "package_test: $p is installed on this machine already; leaving it alone" >&2
    exit 1
  fi
done

# Its own tools too (validators, useradd, runuser), not only what scripts/package needs.
source "$ROOT/scripts/common.sh"
PACKAGES+=(passwd util-linux)
ensure_packages

mapfile -t debs < <("$ROOT/scripts/package")
[ ${#debs[@]} -eq 2 ] || { echo "package_test: scripts/package printed ${debs[*]}" >&2; exit 1; }
cli_deb=${debs[0]} window_deb=${debs[1]}
work=$(mktemp -d)
chmod 0755 "$work"  # the test user reads the sample here; apt's own user reads the package
user="velmora-test-$$"
installed=no
cleanup() {
  if id "$user" >/dev/null 2>&1; then userdel -r "$user" >/dev/null 2>&1 || true; fi
  rm -rf "/tmp/runtime-$user"  # where Qt stands in for a runtime folder the user has not got
  if [ "$installed" = yes ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velmora velmora-cli >/dev/null || true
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

for deb in "$cli_deb" "$window_deb"; do
  echo "== $(basename "$deb"), $(stat -c %s "$deb") bytes"
  dpkg-deb -f "$deb" Package Version Architecture Maintainer Section Installed-Size Depends Recommends Suggests \
    Breaks Replaces
  dpkg-deb -c "$deb"
  cp "$deb" "$work/"
  chmod 0644 "$work/$(basename "$deb")"
done
version=$(dpkg-deb -f "$cli_deb" Version)

# apt-get install ./DEB... as a site does; its output shown only when it fails.
apt_install() {
  (cd "$work" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >"$work/apt.log" 2>&1) ||
    { cat "$work/apt.log"; return 1; }
}
# The files a package installed (not its folders).
files_of() { dpkg -L "$1" | while read -r f; do [ -f "$f" ] && [ ! -L "$f" ] && echo "$f"; done; }
# Whether `ldd` of every ELF file of package $1 names no libQt6 and finds every library.
no_qt_in_files() {
  local f found=0 bad=0
  while read -r f; do
    file -b "$f" | grep -q '^ELF' || continue
    found=$((found + 1))
    if ldd "$f" | grep -E 'libQt6|not found'; then bad=1; fi
  done < <(files_of "$1")
  [ "$found" -ge 3 ] && [ "$bad" -eq 0 ]  # the program, the core's library, the formats' module
}
names_no_qt() { ! grep -qi 'libqt6'; }

check "velmora-cli's Depends name no libqt6" names_no_qt <<<"$(dpkg-deb -f "$cli_deb" Depends)"
check "velmora-cli's Depends name the formats' libraries" grep -q 'libxlsxwriter' <<<"$(dpkg-deb -f "$cli_deb" Depends)"
check "velmora depends on velmora-cli of its version" \
  grep -qF "velmora-cli (= $version)" <<<"$(dpkg-deb -f "$window_deb" Depends)"
check "velmora's Depends name Qt's libraries" grep -q 'libqt6widgets6' <<<"$(dpkg-deb -f "$window_deb" Depends)"
both=$(comm -12 <(dpkg-deb -c "$cli_deb" | awk '$1 !~ /^d/ {print $6}' | sort) \
  <(dpkg-deb -c "$window_deb" | awk '$1 !~ /^d/ {print $6}' | sort))
check "no file is in both packages" test -z "$both"

installed=yes
apt_install "./$(basename "$cli_deb")"
echo "== velmora-cli installed alone with apt-get"
touch "$work/stamp"
check "velmora is not installed with it" eval '! is_installed velmora'
check "no file of velmora-cli needs a libQt6" no_qt_in_files velmora-cli
# What velmora-cli depends on, and all they depend on in turn.
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances velmora-cli >"$work/depends.txt"
check "nothing velmora-cli depends on, however deep, is a libqt6" names_no_qt <"$work/depends.txt"
check "the sample is installed" cmp -s "$ROOT/samples/IBM939.TBL" /usr/share/doc/velmora/examples/IBM939.TBL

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
# Nothing written under /usr since the stamp, whatever ran.
nothing_written_under_usr() {
  local written
  written=$(find /usr -xdev -newer "$work/stamp" -print)
  [ -z "$written" ] || { echo "$written"; return 1; }
}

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

# The optional formats' module, installed beside the core's library, with the libraries the Depends brought.
check "--export xlsx as the user succeeds" as_user velmora --export xlsx "$home/table.xlsx" "$work/IBM939.TBL"
check "--export xlsx writes a workbook" test "$(head -c 2 "$home/table.xlsx")" = "PK"
check "--export ucm as the user succeeds" as_user velmora --export ucm "$home/table.ucm" "$work/IBM939.TBL"
check "--export csv as the user succeeds" as_user velmora --export csv "$home/table.csv" "$work/IBM939.TBL"
check "--export csv writes the host code of 漢" grep -q '4F58' "$home/table.csv"

# The data forms a server runs: host data converted, a table against the
# standard mapping (ICU, in the formats' module) and against another table.
printf '\x81\x82\x83\x0e\x4f\x58\x0f' >"$work/hostdata"  # abc 漢 in EBCDIC
chmod 0644 "$work/hostdata"
converts() { [ "$(as_user velmora --convert "$work/IBM939.TBL" "$work/hostdata" 2>/dev/null)" = "abc漢" ]; }
check "--convert as the user turns host data into text" converts
check "--diff with the standard mapping as the user finds no difference" as_user velmora --diff "$work/IBM939.TBL"
check "--set as the user writes a changed table" as_user velmora --set "$home/SITE.TBL" "$work/IBM939.TBL" 4F58=FCFC
differs() {
  local status=0
  as_user velmora --diff "$home/SITE.TBL" "$work/IBM939.TBL" >"$work/diff.txt" || status=$?
  [ "$status" -eq 1 ] && grep -q '4F58' "$work/diff.txt"
}
check "--diff as the user names the changed host code, status 1" differs

version_names() { as_user velmora --version | grep -qxF "設定ﾌｧｲﾙ: $1"; }
check "--version names the user's settings file" version_names "$ini"

runtime="$work/runtime"
install -d -m 0700 -o "$user" -g "$user" "$runtime"
check "--dump with a runtime folder succeeds" as_user XDG_RUNTIME_DIR="$runtime" velmora --dump "$work/IBM939.TBL" >/dev/null
check "temp.tbl is then in the runtime folder" test -s "$runtime/velmora/temp.tbl"

# Without the package velmora the window and --pdf say where they are, with status 1.
window_module=$(dirname "$(dpkg -L velmora-cli | grep '/libvelmora-core\.so$')")/velmora-window.so
says_window_package() {
  local status=0
  as_user "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  if [ "$status" -eq 1 ] && [ ! -s "$work/out.txt" ] && grep -qF "apt-get install velmora" "$work/err.txt" &&
    grep -qF "$window_module" "$work/err.txt"; then
    return 0
  fi
  echo "status $status"
  cat "$work/err.txt"
  return 1
}
check "the window says it is in the package velmora" says_window_package velmora
check "the window with a file says so too" says_window_package velmora "$work/IBM939.TBL"
check "--pdf says so too" says_window_package velmora --pdf "$home/none.pdf" "$work/IBM939.TBL"
check "--pdf then writes nothing" test ! -e "$home/none.pdf"

# Root could write /usr/bin, and still the installed program does not.
check "--dump as root succeeds" env -i HOME="$work/root" PATH=/usr/bin:/bin velmora --dump "$work/IBM939.TBL" >/dev/null
check "root's settings are in root's own folder" test "$(key_count "$work/root/.config/velmora/Velmora.INI")" -eq 5

check "nothing beside the installed program" test ! -e /usr/bin/Velmora.INI -a ! -e /usr/bin/temp.tbl
check "nothing written under /usr by velmora-cli" nothing_written_under_usr

apt_install "./$(basename "$window_deb")"
echo "== velmora installed over it with apt-get"
touch "$work/stamp"
echo "== desktop-file-validate"
check "the desktop entry validates" desktop-file-validate /usr/share/applications/io.github.velmora.Velmora.desktop
echo "== appstreamcli validate --no-net"
check "the metainfo validates" appstreamcli validate --no-net /usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml

check "--pdf as the user succeeds" as_user velmora --pdf "$home/table.pdf" "$work/IBM939.TBL"
check "--pdf writes a PDF" test "$(head -c 5 "$home/table.pdf")" = "%PDF-"
check "nothing written under /usr by the window" nothing_written_under_usr

# The single package of before (the plain upstream version, every file in it)
# upgraded to the two: velmora-cli takes over the program and its files.
echo "== upgrade from the single package velmora"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq velmora velmora-cli >/dev/null
single="$work/single"
mkdir -p "$single/DEBIAN"
dpkg-deb -x "$cli_deb" "$single"
dpkg-deb -x "$window_deb" "$single"
{
  echo "Package: velmora"
  echo "Version: ${version%-*}"
  echo "Architecture: $(dpkg-deb -f "$window_deb" Architecture)"
  echo "Maintainer: $(dpkg-deb -f "$window_deb" Maintainer)"
  echo "Description: $(dpkg-deb -f "$window_deb" Description | head -n 1)"
} >"$single/DEBIAN/control"
dpkg-deb --root-owner-group --build "$single" "$work/velmora-single.deb" >/dev/null
chmod 0644 "$work/velmora-single.deb"
apt_install ./velmora-single.deb
owner_of() { [ "$(dpkg-query -S "$1" | cut -d: -f1)" = "$2" ]; }
check "the single package owns the program" owner_of /usr/bin/velmora velmora
apt_install "./$(basename "$cli_deb")" "./$(basename "$window_deb")"
check "the upgrade installs velmora-cli" is_installed velmora-cli
check "the upgrade installs velmora of the new version" test "$(dpkg-query -W -f='${Version}' velmora)" = "$version"
check "velmora-cli owns the program after the upgrade" owner_of /usr/bin/velmora velmora-cli
check "velmora owns the window module after the upgrade" owner_of "$window_module" velmora
check "--dump as the user succeeds after the upgrade" as_user velmora --dump "$work/IBM939.TBL" >/dev/null
check "--pdf as the user succeeds after the upgrade" as_user velmora --pdf "$home/after.pdf" "$work/IBM939.TBL"

# ---- The shared table test's place: the installed program, both packages installed. ----
if [ -x "$ROOT/tests/shared_table_test.sh" ]; then
  check "two users save a shared table" "$ROOT/tests/shared_table_test.sh" /usr/bin/velmora
fi
# ---- End of the shared table test's place. ----

echo "package_test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
