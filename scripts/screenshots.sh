#!/usr/bin/env bash
# Renders the README's pictures of the dialog (after a RACAL exchange with
# the stand-in HSM on loopback, and waiting on a silent one) and the About
# box from the real widgets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vaultcheck-screenshots
QT_QPA_PLATFORM=offscreen build/default/tools/vaultcheck-screenshots docs/images
echo "written: docs/images/dialog-racal.png docs/images/dialog-waiting.png docs/images/about.png"
