#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made, without installing it on
# this machine: apt must accept it with its dependencies (simulated), its files are
# unpacked into a throw-away root with dpkg -x, the desktop files there must pass
# their validators, lintian must find no error and no warning, and the programs
# must run from that root: both answer --version without a display, and the
# window must start on a virtual X display with the X class that the desktop
# entry names, and quit on Ctrl+Q.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
debs=(build/packages/orvanel_*.deb)
((${#debs[@]} == 1)) || { echo "expected one package in build/packages/, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
app_id=example.orvanel.Orvanel
version=$(sed -n 's/^project(Orvanel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
fail() { echo "check-package: $*" >&2; exit 1; }

# The dependencies found by dpkg-shlibdeps: the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depended=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6dbus6 \
    libjpeg62-turbo libpng16-16 libgif7; do
  grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null || fail "apt-get cannot install $deb"
# Errors and warnings fail the check; lintian's informational notes do not.
lintian --fail-on error,warning "$deb" || fail "lintian found faults"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
usr=$root/usr
for file in bin/orvanel bin/orvanel-scan share/applications/$app_id.desktop \
    share/metainfo/$app_id.metainfo.xml share/icons/hicolor/scalable/apps/$app_id.svg \
    share/man/man1/orvanel.1.gz share/man/man1/orvanel-scan.1.gz share/bash-completion/completions/orvanel-scan \
    share/doc/orvanel/copyright share/doc/orvanel/changelog.gz; do
  [ -s "$usr/$file" ] || fail "package lacks /usr/$file"
done
desktop-file-validate "$usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml"
bash -n "$usr/share/bash-completion/completions/orvanel-scan"

for program in orvanel orvanel-scan; do
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/$program" --version) || fail "$program --version failed"
  [ "$answer" = "$program $version" ] || fail "$program --version says '$answer'"
done
# A dock ties the window to its launcher by the window's X class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$usr/share/applications/$app_id.desktop")
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"

# The window, with the package's icon theme and desktop entry visible.
export XDG_DATA_DIRS=$usr/share:/usr/share
status=0
tests/app/on-virtual-display.sh bash -c '
  set -e
  "$1" & program=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Orvanel\$" | head -n 1)
  class=$(xprop -id "$window" WM_CLASS | sed -n "s/.*\", \"\(.*\)\"\$/\1/p")
  [ "$class" = "$2" ] || { echo "the window'"'"'s X class is \"$class\", not \"$2\"" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+q
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  wait "$program"
' _ "$usr/bin/orvanel" "$wm_class" || status=$?
[ "$status" -eq 0 ] || fail "the window did not start and quit cleanly (status $status)"
echo "check-package: $deb is good"
