#!/usr/bin/env bash
# Builds quillor, makes the demo library build/demo-library the first time, and starts the
# program on it. Extra arguments go to quillor; QUILLOR_HOME=DIR runs it on another library.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOR_BUILD_GUI=ON >/dev/null
cmake --build build --target quillor
library="${QUILLOR_HOME:-build/demo-library}"
if [ ! -d "$library" ]; then
  build/quillor/quillor --init-demo "$library"
fi
exec build/quillor/quillor --home "$library" "$@"
