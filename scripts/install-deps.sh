#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Packages already present are skipped, so a second run is quick.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev python3
  # libraries
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libqt6test6 liblmdb-dev lmdb-utils
  # Qt's own texts (file dialogs, context menus) in Spanish
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  # Z39.50 and SRU for tesmonew's catalogue search (YAZ's ZOOM client)
  libyaz-dev
  # benchmark peers: SQLite FTS5 beside our inverted file
  libsqlite3-dev sqlite3
  # test peers: independent ISIS and MARC readers, a headless X server
  libbiblio-isis-perl libmarc-record-perl yaz xvfb xauth poppler-utils
  # fonts so that windows render text headless
  fonts-dejavu-core
  # the locales that the tests run formats under
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "All build and test packages are present."
fi

# Locales whose number and letter rules differ from C's: a decimal comma
# (es_ES) and a dotless/dotted i (tr_TR). The tests run formats under each.
TEST_LOCALES=(es_ES tr_TR)
for l in "${TEST_LOCALES[@]}"; do
  if ! locale -a 2>/dev/null | grep -qx "$l.utf8"; then
    echo "Generating locale $l.UTF-8"
    $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8"
  fi
done
