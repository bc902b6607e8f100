#!/usr/bin/env bash
# Stage "package": builds the Debian package (Release, warnings as errors, without tests and
# benchmarks: the optimiser of a Release build sees more than the plain stage's), checks it
# with lintian (errors fail, warnings are listed), validates its desktop entry and AppStream
# file, installs it with dpkg together with its dependencies, runs both installed programs from
# another folder as a user with an empty data folder, and removes it again, checking that none
# of its files is left.
# It installs and removes the package "smeltwise" (as root, or through sudo like
# scripts/install-deps.sh), so it belongs on a throw-away machine such as CI's.
# The window check needs a virtual X display (xvfb-run) and xdotool; it drives the menu the way
# a person would (Help, Read Me) and expects the help viewer, not the "Help File Not Found" box.
source "$(dirname "$0")/common.sh"
build=${SMELTWISE_PACKAGE_DIR:-$root/build-package}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { printf '[package] FAILED: %s\n' "$*" >&2; exit 1; }

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
for tool in cpack dpkg-shlibdeps lintian desktop-file-validate appstreamcli xvfb-run xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test)"
done

# ---- build the package ----
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSMELTWISE_WERROR=ON \
  -DSMELTWISE_BUILD_TESTS=OFF -DSMELTWISE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"
version=$("$build/smeltwise-cli" --version | sed -n 's/^smeltwise-cli //p')
[[ -n $version ]] || fail "smeltwise-cli --version printed no version"
rm -f "$build"/smeltwise_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$build/smeltwise_${version}_amd64.deb
[[ -f $deb ]] || fail "cpack did not write $(basename "$deb")"
note "built $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Section Maintainer Depends

# ---- static checks ----
lintian_out=$work/lintian.txt
lintian_rc=0
lintian --display-level '>=warning' --fail-on error "$deb" >"$lintian_out" 2>&1 || lintian_rc=$?
if [[ -s $lintian_out ]]; then
  note "lintian says:"
  sed 's/^/  /' "$lintian_out"
fi
grep -q '^E: ' "$lintian_out" && fail "lintian reports errors"
[[ $lintian_rc -eq 0 ]] || fail "lintian exited with $lintian_rc"
note "lintian: no errors, $(grep -c '^W: ' "$lintian_out" || true) warnings"

dpkg-deb -x "$deb" "$work/content"
desktop-file-validate "$work/content/usr/share/applications/org.smeltwise.Smeltwise.desktop"
appstreamcli validate --no-net "$work/content/usr/share/metainfo/org.smeltwise.Smeltwise.metainfo.xml"

# ---- install ----
"${sudo[@]}" dpkg --purge smeltwise >/dev/null 2>&1 || true
if ! "${sudo[@]}" dpkg -i "$deb"; then
  note "installing the missing dependencies"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends -f
fi
[[ $(dpkg-query -W -f='${Status}' smeltwise) == "install ok installed" ]] ||
  fail "smeltwise is not installed"
dpkg -L smeltwise >"$work/installed.txt"

expected=(/usr/bin/smeltwise /usr/bin/smeltwise-cli
  "/usr/share/smeltwise/Read Me.txt" /usr/share/smeltwise/logo.png
  /usr/share/smeltwise/examples/hc_femn.json /usr/share/smeltwise/examples/hc_simn.json
  /usr/share/applications/org.smeltwise.Smeltwise.desktop
  /usr/share/metainfo/org.smeltwise.Smeltwise.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/smeltwise.svg
  /usr/share/icons/hicolor/48x48/apps/smeltwise.png
  /usr/share/man/man1/smeltwise-cli.1.gz /usr/share/man/man1/smeltwise.1.gz
  /usr/share/doc/smeltwise/copyright)
for path in "${expected[@]}"; do
  [[ -f $path ]] || fail "$path was not installed"
done
[[ $(smeltwise --version) == "smeltwise $version" ]] || fail "smeltwise --version: $(smeltwise --version)"
[[ $(smeltwise-cli --version) == "smeltwise-cli $version" ]] ||
  fail "smeltwise-cli --version: $(smeltwise-cli --version)"

# ---- run the installed programs as a user would, from another folder ----
home=$work/home
mkdir -p "$home" "$work/run"
user_log=$home/.local/share/Smeltwise/varkel_calculator.log
as_user() { (cd "$work/run" && env -u XDG_DATA_HOME -u LOCALAPPDATA HOME="$home" "$@"); }

as_user smeltwise-cli solve /usr/share/smeltwise/examples/hc_femn.json --json >"$work/cli.json" ||
  fail "smeltwise-cli on the installed example sheet failed: $(cat "$work/cli.json")"
grep -q '"status": *"ok"' "$work/cli.json" || fail "no charge found: $(cat "$work/cli.json")"
[[ -f $user_log ]] || fail "smeltwise-cli wrote no log to $user_log"
grep -q ' - INFO - Starting calculation process$' "$user_log" ||
  fail "the log lacks the calculation's records: $(cat "$user_log")"
[[ -z $(ls -A "$work/run") ]] || fail "smeltwise-cli left files in its working folder: $(ls -A "$work/run")"
note "smeltwise-cli solved the installed example; its log is in the user's data folder"

window_check=$work/window.sh
cat >"$window_check" <<'EOF'
#!/usr/bin/env bash
# Inside the virtual display: start the installed program, open Help > Read Me with the mouse
# and the keyboard, and report which window answered.
set -euo pipefail
out=$1
smeltwise >"$out/stdout.txt" 2>"$out/stderr.txt" &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Untitled - Smeltwise$' | head -1)
[[ -n $main ]] || { echo "no main window" >&2; exit 1; }
xdotool windowmove --sync "$main" 0 0
xdotool windowsize --sync "$main" 1280 800
xdotool windowfocus --sync "$main"
sleep 1
if command -v import >/dev/null; then import -window root "$out/installed-window.png"; fi
# The first menu of the menu bar, then one to the left (the menu bar wraps round to "Help"),
# its only entry "Read Me".
xdotool mousemove --sync 15 10 click 1
sleep 0.3
xdotool key Left
sleep 0.3
xdotool key Down Return
for _ in $(seq 50); do
  if xdotool search --onlyvisible --name '^Read Me$' >/dev/null; then
    sleep 0.5
    if command -v import >/dev/null; then import -window root "$out/installed-read-me.png"; fi
    echo "viewer"
    exit 0
  fi
  if xdotool search --onlyvisible --name '^Help File Not Found$' >/dev/null; then
    echo "not found"; exit 0
  fi
  sleep 0.2
done
echo "nothing"
EOF
chmod +x "$window_check"
answer=$(as_user xvfb-run -a -s "-screen 0 1280x800x24" "$window_check" "$work") ||
  fail "the installed window program did not start: $(cat "$work/stderr.txt" 2>/dev/null)"
[[ $answer == viewer ]] ||
  fail "Help > Read Me in the installed program showed '$answer' instead of the help viewer"
# Screenshots (when ImageMagick is there) for a person to compare with the build tree's window.
for shot in installed-window.png installed-read-me.png; do
  if [[ -f $work/$shot ]]; then cp "$work/$shot" "$build/"; fi
done
grep -q ' - INFO - Application startup complete$' "$user_log" ||
  fail "the window program wrote no start-up record to $user_log"
note "the installed window program starts and shows its Read Me"

# ---- remove ----
"${sudo[@]}" dpkg --purge smeltwise
dpkg-query -W -f='${Status}' smeltwise 2>/dev/null | grep -q "ok installed" &&
  fail "smeltwise is still installed"
left=()
while IFS= read -r path; do
  [[ $path != /. ]] || continue
  [[ -e $path || -L $path ]] || continue
  # A folder that remains is fine only while another package owns it (/usr/bin, ...).
  if [[ -d $path && ! -L $path ]] && dpkg -S "$path" >/dev/null 2>&1; then continue; fi
  left+=("$path")
done <"$work/installed.txt"
[[ ${#left[@]} -eq 0 ]] || fail "left after removal: ${left[*]}"
note "removed; none of its $(wc -l <"$work/installed.txt") paths is left"
