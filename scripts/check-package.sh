#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made, without installing it on
# this machine: apt must accept it with its dependencies (simulated), its files are
# unpacked into a throw-away root with dpkg -x, the desktop files there must pass
# their validators, and the programs must run from that root: orvanel-scan
# --version, and the window must start on a virtual X display and quit on Ctrl+Q.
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

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
usr=$root/usr
for file in bin/orvanel bin/orvanel-scan share/applications/$app_id.desktop \
    share/metainfo/$app_id.metainfo.xml share/icons/hicolor/scalable/apps/$app_id.svg \
    share/man/man1/orvanel.1 share/man/man1/orvanel-scan.1 share/bash-completion/completions/orvanel-scan; do
  [ -s "$usr/$file" ] || fail "package lacks /usr/$file"
done
desktop-file-validate "$usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml"
bash -n "$usr/share/bash-completion/completions/orvanel-scan"

[ "$("$usr/bin/orvanel-scan" --version)" = "orvanel-scan $version" ] || fail "orvanel-scan --version is wrong"

# The window, with the package's icon theme and desktop entry visible.
export XDG_DATA_DIRS=$usr/share:/usr/share
status=0
tests/app/on-virtual-display.sh bash -c '
  set -e
  "$1" & program=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Orvanel\$" | head -n 1)
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+q
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  wait "$program"
' _ "$usr/bin/orvanel" || status=$?
[ "$status" -eq 0 ] || fail "the window did not start and quit cleanly (status $status)"
echo "check-package: $deb is good"
