#!/usr/bin/env bash
# Takes the README's screenshots of the window program on a virtual X display: the main window
# filled by pasting the rows of an example sheet, and the results window of its calculation.
# Usage: scripts/screenshots.sh [build-dir] [sheet.json]
#   build-dir   holds the built `smeltwise` (default: build)
#   sheet.json  the example sheet to paste (default: examples/hc_femn.json)
# Needs xvfb, xdotool, xclip, imagemagick and python3. Writes docs/screenshots/main.png and
# docs/screenshots/results.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
sheet=${2:-$root/examples/hc_femn.json}
out=$root/docs/screenshots

# Re-run inside a virtual display of a common laptop-to-desktop size.
if [[ -z "${SMELTWISE_SCREENSHOT_DISPLAY:-}" ]]; then
  SMELTWISE_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x900x24" "$0" "$build" "$sheet"
fi

for tool in xdotool xclip import python3; do
  command -v "$tool" >/dev/null || { echo "screenshots.sh: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
app_pid=""
clip_pid=""
cleanup() {
  [[ -n "$clip_pid" ]] && kill "$clip_pid" 2>/dev/null || true
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The sheet's rows as spreadsheet blocks (tab-separated, one row per line), in the grids' column
# order as the program itself declares it.
python3 - "$root/src/chemistry/constants.hpp" "$sheet" "$work" <<'PY'
import json, re, sys
constants, sheet_path, work = sys.argv[1:4]
source = open(constants, encoding="utf-8").read()
def columns(name):
    body = re.search(name + r"\{(.*?)\};", source, re.S).group(1)
    return re.findall(r'"([^"]*)"', body)
sheet = json.load(open(sheet_path, encoding="utf-8"))
for key, name, file in (("ores", "ORE_COLUMNS", "ores.tsv"),
                        ("reductants_fluxes", "RF_COLUMNS", "rfs.tsv")):
    cols = columns(name)
    with open(f"{work}/{file}", "w", encoding="utf-8") as f:
        for row in sheet[key]:
            f.write("\t".join(row.get(c, "") for c in cols) + "\n")
PY

copy_to_clipboard() {
  [[ -n "$clip_pid" ]] && kill "$clip_pid" 2>/dev/null || true
  xclip -quiet -selection clipboard -i < "$1" >/dev/null 2>&1 &
  clip_pid=$!
  sleep 0.3
}

"$build/smeltwise" > "$work/stdout.txt" 2> "$work/stderr.txt" &
app_pid=$!
main=$(xdotool search --sync --onlyvisible --name '^Untitled - Smeltwise$' | head -1)
# Without a window manager nothing maximises the window: give it the whole screen.
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1600 900
xdotool windowfocus --sync "$main"   # no window manager: windowactivate would fail
sleep 1

# Widget positions in the 1600 x 900 window with the fonts of a Debian desktop (DejaVu Sans
# standing in for Segoe UI): the first name field of each grid and the Calculate button.
ore_name=(102 179)
rf_name=(102 419)
calculate=(879 631)
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.2; }

click "${ore_name[@]}"
copy_to_clipboard "$work/ores.tsv"
xdotool key --clearmodifiers ctrl+v
sleep 0.5
click "${rf_name[@]}"
copy_to_clipboard "$work/rfs.tsv"
xdotool key --clearmodifiers ctrl+v
sleep 1
xdotool mousemove 1500 850   # the pointer out of the picture
import -window root "$out/main.png"

click "${calculate[@]}"
# The progress window runs about six seconds before the optimiser starts.
results=$(timeout 60 xdotool search --sync --onlyvisible --name '^Metal Composition & Slag Chemistry$' | head -1 || true)
if [[ -z "$results" ]]; then
  import -window root "$build/screenshots-failed.png"
  echo "screenshots.sh: no results window; the screen is in $build/screenshots-failed.png" >&2
  cat "$work/stdout.txt" >&2
  exit 1
fi
sleep 1
import -window "$results" "$out/results.png"
echo "Wrote $out/main.png and $out/results.png"
