#!/usr/bin/env bash
# Installs what is missing, builds, installs the editor's data files and its text
# entry control into the platform root, and starts the editor on the sample map
# (or on the document named on the command line).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
build/bin/terravoss --install-data data
build/bin/terravoss --register-control build/bin/Letrivon.ocx
if [ "$#" -eq 0 ]; then set -- data/sample.KVO; fi
exec build/bin/terravoss "$@"
