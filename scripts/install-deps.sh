#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Packages already present are skipped, so a second run is quick.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev python3
  # libraries
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libqt6test6 liblmdb-dev lmdb-utils
  # Qt's own texts (file dialogs, context menus) in Spanish
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  # benchmark peers: SQLite FTS5 beside our inverted file
  libsqlite3-dev sqlite3
  # test peers: independent ISIS and MARC readers, a headless X server
  libbiblio-isis-perl libmarc-record-perl yaz xvfb xauth poppler-utils
  # fonts so that windows render text headless
  fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "All build and test packages are present."
fi
