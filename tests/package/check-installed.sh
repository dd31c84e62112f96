#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a user meets it: installed into this system with apt-get, checked there, then
# purged. What the package test (check-package.sh, in CTest) checks in an unpacked copy is checked here
# through the system itself: the MIME database that dpkg's triggers updated (gio and xdg-mime name the
# WZXDAT type for every test document of both families, plain XML for other XML), the menu entry and
# icon in the system's folders, the manual pages through man (German with -L de), the installed
# programs without a display, the window's class and icon under Xvfb; after the purge no file of the
# package is left and a WZXDAT document is plain XML again.
# It changes the system: run it as root (scripts/package --install), never on a machine whose tests
# must not see an installed copy while it runs.
# Usage: check-installed.sh DEB
set -euo pipefail
deb="$(realpath "$1")"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "check-installed.sh installs the package: run it as root" >&2; exit 1; }
work="$(mktemp -d)"
package="$(dpkg-deb -f "$deb" Package)"
version="$(dpkg-deb -f "$deb" Version)"
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$package" >"$work/purge.log" 2>&1; }
cleanup() { dpkg-query -W "$package" >/dev/null 2>&1 && purge; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
  fail "$package is installed already; remove it first"
fi

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "apt-get install $deb"; }
[[ "$(dpkg-query -W -f='${Version}' "$package")" == "$version" ]] || fail "$package $version is not installed"
dpkg-query -L "$package" | while read -r f; do [ -d "$f" ] || echo "$f"; done >"$work/files"

# The MIME type, as the desktop finds it: GLib (GNOME, file managers) and xdg-mime outside GNOME and
# KDE (File::MimeInfo), both from the database that dpkg's trigger rebuilt.
export XDG_DATA_HOME="$work/data-home"
unset XDG_DATA_DIRS
type_gio() { gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
type_xdg() { XDG_CURRENT_DESKTOP=X-Generic xdg-mime query filetype "$1"; }
iconv -f UTF-8 -t UTF-16 "$source_dir/tests/data/printouts/WZX_IND_0815.xml" >"$work/utf16.xml"
printf '<?xml version="1.0"?>\n<other/>\n' >"$work/other.xml"
wzxdat=("$work/utf16.xml" "$source_dir"/tests/data/printouts/*.xml
        "$source_dir"/tests/data/import/golden/{saege_complete,ind_complete,saege_version100,structure_gaps,legal_text}/*.xml)
plain=("$source_dir/tests/data/import/golden/broken_documents/c_no_dn.xml" "$work/other.xml")
for doc in "${wzxdat[@]}"; do
  [[ "$(type_gio "$doc")" == application/x-wzxdat+xml ]] || fail "gio: $doc is $(type_gio "$doc")"
  if command -v mimetype >/dev/null; then
    [[ "$(type_xdg "$doc")" == application/x-wzxdat+xml ]] || fail "xdg-mime: $doc is $(type_xdg "$doc")"
  fi
done
for doc in "${plain[@]}"; do
  [[ "$(type_gio "$doc")" == application/xml ]] || fail "gio: $doc is $(type_gio "$doc")"
  if command -v mimetype >/dev/null; then
    [[ "$(type_xdg "$doc")" == application/xml ]] || fail "xdg-mime: $doc is $(type_xdg "$doc")"
  fi
done
command -v mimetype >/dev/null || echo "note: mimetype (libfile-mimeinfo-perl) is missing, xdg-mime was not asked"
# The menu entry opens WZXDAT files.
grep -q 'application/x-wzxdat+xml=.*example.wzx_revizi.WZXRevizi.desktop' /usr/share/applications/mimeinfo.cache \
  || fail "the desktop database does not name the menu entry for WZXDAT files"
[ -f /usr/share/icons/hicolor/48x48/apps/wzx-revizi.png ] || fail "the icon is not installed"

# The programs, without a display, with a fresh HOME.
export HOME="$work/home" LC_ALL=C.UTF-8
mkdir -p "$HOME"
user_db="$XDG_DATA_HOME/wzx-revizi/Database/WZXReader.mdb"
[[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM wzx-revizi --version)" == "wzx-revizi $version" ]] \
  || fail "wzx-revizi --version without a display"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM wzx-revizi --help >/dev/null || fail "wzx-revizi --help without a display"
[[ "$(wzx-revizi-cli --version)" == "wzx-revizi-cli $version" ]] || fail "wzx-revizi-cli --version"
QT_QPA_PLATFORM=offscreen wzx-revizi-cli import "$source_dir/tests/data/printouts/WZX_SAEGE_4711.xml" >"$work/import.log" 2>&1 \
  || { cat "$work/import.log"; fail "wzx-revizi-cli import"; }
[ -f "$user_db" ] || fail "the import made no user database $user_db"

# The manual pages through man: German under -L de, English otherwise.
MANWIDTH=80 man -L de wzx-revizi-cli 2>/dev/null | grep -q 'EXIT-STATUS' || fail "man -L de wzx-revizi-cli is not the German page"
MANWIDTH=80 man -L de wzx-revizi 2>/dev/null | grep -q 'BESCHREIBUNG' || fail "man -L de wzx-revizi is not the German page"
MANWIDTH=80 man -L en wzx-revizi-cli 2>/dev/null | grep -q 'EXIT STATUS' || fail "man wzx-revizi-cli is not the English page"

# The window under Xvfb: its class is the menu entry's StartupWMClass, it has an icon.
if command -v Xvfb >/dev/null && command -v xprop >/dev/null && command -v xwininfo >/dev/null; then
  source "$source_dir/tests/package/window-properties.sh"
  props="$(window_properties wzx-revizi "$work")"
  startup_class="$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/example.wzx_revizi.WZXRevizi.desktop)"
  [[ "$props" == *"WM_CLASS(STRING) = \"$startup_class\""* ]] || fail "the window's class is not $startup_class: $props"
  [[ "$props" == *'Icon (48 x 48)'* ]] || fail "the window has no icon: $props"
fi

# Purged: no file of the package stays, the users' data stays, WZXDAT is plain XML again.
purge || { cat "$work/purge.log"; fail "apt-get purge"; }
! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed || fail "$package is still known to dpkg"
while read -r f; do [ ! -e "$f" ] || fail "the purge left $f"; done <"$work/files"
[ -f "$user_db" ] || fail "the purge removed a user's database"
[[ "$(type_gio "${wzxdat[1]}")" == application/xml ]] || fail "after the purge WZXDAT is still known: $(type_gio "${wzxdat[1]}")"
echo "$(basename "$deb"): installed, checked and purged"
