# Shared by scripts/run and scripts/test: install what is missing, then build.
# Sourced, not run.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD="$ROOT/build"

# Everything the build, the program and its tests use, all from Debian 12.
PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-translations-l10n
  fonts-ipafont-mincho fonts-ipafont-gothic kanjidic
  xvfb poppler-utils python3-fonttools
  # bench/xflushprobe.cpp: the start-up probe between the program and the X server.
  libxcb1-dev
  # qtsupport/rendericons.cpp: the icons' SVG drawings made PNG at build time (Qt Svg).
  qt6-svg-dev
  # the optional formats' module: ICU's converters (the standard mapping, converter names); the spreadsheet export.
  libicu-dev libxlsxwriter-dev
  # the optional formats' module: the characters of the site's font, for the table check.
  libfreetype-dev
  # the import's CSV (the optional formats' module) and JSON (core) readers.
  libcsv-dev nlohmann-json3-dev
  # SHA-256 of the table files (core/system/sha256.*): libcrypto.
  libssl-dev
  # tests/icu_proof.py: ICU's makeconv and uconv, and Debian's own python3.
  icu-devtools python3
  # tests/cli_test.cpp: --byte-range pieces converted through GNU parallel.
  parallel
  # tests/mergecli_test.cpp: --merge as git's merge driver.
  git
  # tests/xlsx_readback.py: reads the spreadsheet export back.
  python3-openpyxl
  # res/translations: the build reads the .po files (polib); scripts/update-translations merges them (msgmerge).
  python3-polib gettext
  # scripts/package and its test: the package's library dependencies, the validators.
  dpkg-dev file desktop-file-utils appstream
)

ensure_packages() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Every build installs to /usr, so the plain build (build/) is the package's
# too: scripts/package makes the package from it without building again.
build() {
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON \
    -DCMAKE_INSTALL_PREFIX=/usr "$@" >/dev/null
  cmake --build "$BUILD"
}
