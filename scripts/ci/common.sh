# Sourced by the stage scripts: the project root, the number of parallel jobs and a note helper.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=$(nproc)
note() { printf '[%s] %s\n' "$(basename "$0" .sh)" "$*"; }
