#!/bin/sh
# Installs the desktop entry of tesmonew for the current user, so that the
# file manager offers "Abrir con Tesmo" on downloaded records (.mrc, .reb,
# and .iso files that hold an ISO 2709 record; disc images keep their own
# program).
#
#   tesmonew/desktop/install.sh BUILD_DIR/tesmonew/tesmo.desktop
set -eu
entry=${1:?usage: install.sh PATH/TO/tesmo.desktop}
here=$(dirname "$0")
data=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$data/applications" "$data/mime/packages"
cp "$entry" "$data/applications/tesmo.desktop"
cp "$here/tesmo-mime.xml" "$data/mime/packages/tesmo-mime.xml"
if command -v update-mime-database >/dev/null; then update-mime-database "$data/mime"; fi
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$data/applications"
fi
echo "Tesmo instalado en $data/applications"
