#!/usr/bin/env bash
# A table a team shares, as two of its members use it: a setgid 2775 folder of
# the team's group holding a root:GROUP 0664 table; each member saves one
# change with `PROGRAM --set`, keeping three copies (KeepBackups=3 in their own
# settings). Both saves succeed, the table keeps its group and mode (its owner
# becomes the one who saved last), the copies are numbered the newest first,
# and `PROGRAM --log` names both members. The users and the group are removed
# afterwards, on failure too.
#
#   tests/shared_table_test.sh PROGRAM
#
# Needs root and useradd: skipped otherwise.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 PROGRAM" >&2
  exit 2
fi
program=$(realpath "$1")
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "shared_table_test: skipped: needs root (adds users and a group)"
  exit 0
fi
for tool in useradd userdel groupadd groupdel runuser; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "shared_table_test: skipped: $tool is not installed"
    exit 0
  fi
done

group="vmteam-$$"
users=("vma-$$" "vmb-$$")
work=$(mktemp -d)
cleanup() {
  for user in "${users[@]}"; do
    if id "$user" >/dev/null 2>&1; then userdel "$user" >/dev/null 2>&1 || true; fi
  done
  if getent group "$group" >/dev/null; then groupdel "$group" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "shared_table_test: $*" >&2
  exit 1
}

chmod 0755 "$work"
groupadd "$group"
for user in "${users[@]}"; do
  useradd --no-create-home --home-dir "$work/home-$user" --gid "$group" --shell /bin/sh "$user"
  mkdir -p "$work/home-$user/.config/velmora" "$work/home-$user/.run"
  printf '[Settings]\nKeepBackups=3\n' >"$work/home-$user/.config/velmora/Velmora.INI"
  chown -R "$user:$group" "$work/home-$user"
  chmod 0700 "$work/home-$user" "$work/home-$user/.run"
done

shared="$work/shared"
mkdir "$shared"
chown "root:$group" "$shared"
chmod 2775 "$shared"
table="$shared/SITE.TBL"
cp "$ROOT/samples/IBM939.TBL" "$table"
chown "root:$group" "$table"
chmod 0664 "$table"
original=$(sha256sum <"$table")

# Each member saves one change, as themselves, with their own settings and umask.
codes=(4F58=FCFC 4F59=FCFC)
for i in 0 1; do
  user=${users[$i]}
  home="$work/home-$user"
  if ! out=$(cd "$shared" && runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 \
    XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
    XDG_RUNTIME_DIR="$home/.run" sh -c 'umask 022; exec "$@"' sh "$program" --set "$table" "$table" "${codes[$i]}" 2>&1); then
    fail "the save of $user failed: $out"
  fi
done

# The table: the group and mode kept, the last member its owner, the last change in it.
[ "$(stat -c '%U:%G %a' "$table")" = "${users[1]}:$group 664" ] ||
  fail "the table is $(stat -c '%U:%G %a' "$table")"
[ "$(stat -c '%U:%G %a' "$table.history")" = "${users[0]}:$group 664" ] ||
  fail "the history is $(stat -c '%U:%G %a' "$table.history")"
# The copies: the newest first, each the table's group and mode.
[ "$(sha256sum <"$table.~2~")" = "$original" ] || fail "SITE.TBL.~2~ is not the table as it was"
if [ ! -f "$table.~1~" ] || [ -e "$table.~3~" ] || [ -e "$table~" ]; then
  fail "the copies are: $(ls "$shared")"
fi
for copy in "$table.~1~" "$table.~2~"; do
  [ "$(stat -c '%G %a' "$copy")" = "$group 664" ] || fail "$copy is $(stat -c '%U:%G %a' "$copy")"
done
log=$("$program" --log "$table") || fail "the log does not prove the table: $log"
for user in "${users[@]}"; do
  grep -q "$user" <<<"$log" || fail "the log does not name $user: $log"
done
echo "shared_table_test: ok"
