#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of a build tree, installed without root: built with CPack (or the .deb given as
# $2), unpacked with dpkg-deb -x into a temporary root, and checked:
#   - it holds the programs, the delivered database, templates, desktop integration, manual pages,
#     completion and notices, and nothing of the build (tests, tools);
#   - dpkg-shlibdeps found the libraries, and the run-time plugins are declared;
#   - desktop entry and AppStream metadata validate (pedantic), the completion scripts parse and complete
#     commands, option values and report names; the manual pages (German and English) format cleanly;
#   - every WZXDAT test document is of the package's MIME type for gio, other XML stays plain XML;
#   - the installed programs start headless with a fresh HOME: --help and --version without a display,
#     wrong calls create nothing, an import that creates the user's database in the user's data folder,
#     a report as PDF; the installed folder stays unchanged;
#   - on Xvfb (when installed) the window's WM_CLASS is the desktop entry's StartupWMClass and it has an icon.
# Usage: check-package.sh BUILD_DIR [DEB] (exit 77: a tool is missing, the test is skipped)
set -euo pipefail
build="$1"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
for tool in dpkg-deb cpack desktop-file-validate appstreamcli; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/install-packages installs it)"
    exit 77
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ $# -ge 2 ]; then
  deb="$2"
else
  # gzip is much faster than xz here; the content is the same.
  (cd "$build" && cpack -G DEB -B "$work/cpack" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log"; fail "cpack could not build the package"; }
  deb="$(ls "$work"/cpack/wzx-revizi_*_amd64.deb)"
fi
version="$(dpkg-deb -f "$deb" Version)"
[[ "$(basename "$deb")" == "wzx-revizi_${version}_amd64.deb" ]] || fail "package name $(basename "$deb")"

# Contents.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
want=(
  /usr/bin/wzx-revizi /usr/bin/wzx-revizi-cli
  /usr/share/wzx-revizi/Database/WZXReader.mdb /usr/share/wzx-revizi/WZXDAT-Format.html
  /usr/share/applications/example.wzx_revizi.WZXRevizi.desktop
  /usr/share/metainfo/example.wzx_revizi.WZXRevizi.metainfo.xml
  /usr/share/mime/packages/wzx-revizi.xml
  /usr/share/icons/hicolor/scalable/apps/wzx-revizi.svg
  /usr/share/icons/hicolor/48x48/apps/wzx-revizi.png
  /usr/share/icons/hicolor/128x128/apps/wzx-revizi.png
  /usr/share/icons/hicolor/256x256/apps/wzx-revizi.png
  /usr/share/man/man1/wzx-revizi.1.gz /usr/share/man/man1/wzx-revizi-cli.1.gz
  /usr/share/man/de/man1/wzx-revizi.1.gz /usr/share/man/de/man1/wzx-revizi-cli.1.gz
  /usr/share/bash-completion/completions/wzx-revizi /usr/share/bash-completion/completions/wzx-revizi-cli
  /usr/share/doc/wzx-revizi/copyright /usr/share/doc/wzx-revizi/changelog.gz
  /usr/share/doc/wzx-revizi/screenshots/main-window.png
  /usr/lib/systemd/user/wzx-revizi-watch.service
)
for template in "$source_dir"/templates/*; do
  want+=("/usr/share/wzx-revizi/$(basename "$template")")
done
for f in "${want[@]}"; do
  grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
done
if grep -E 'tst_|bench_|wzx-makedb|wzx-formatref|/tests/|/build' "$work/contents"; then
  fail "the package holds files of the build"
fi

# Dependencies: the libraries found by dpkg-shlibdeps, the plugins declared by hand.
depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libqt6core6 libqt6widgets6 libqt6charts6 libsqlite3 libpugixml libzip libqt6sql6-sqlite qt6-qpa-plugins; do
  [[ "$depends" == *"$dep"* ]] || fail "Depends lacks $dep: $depends"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/example.wzx_revizi.WZXRevizi.desktop" \
  || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/example.wzx_revizi.WZXRevizi.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
for c in "$root"/usr/share/bash-completion/completions/*; do
  bash -n "$c" || fail "completion $c does not parse"
done
# Completion of a command and of an option's values, as bash would ask for them.
complete_words() {
  bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
           _wzx_revizi_cli; echo "${COMPREPLY[*]}"' _ "$root/usr/share/bash-completion/completions/wzx-revizi-cli" "$@"
}
complete_app() {
  bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
           _wzx_revizi; echo "${COMPREPLY[*]}"' _ "$root/usr/share/bash-completion/completions/wzx-revizi" "$@"
}
if [ -f /usr/share/bash-completion/bash_completion ]; then
  # Compares the offered words without regard to their order.
  expect_completion() {
    local want="$1"; shift
    local got; got="$("$@" | tr ' ' '\n' | sort | xargs -r -d '\n' echo)"
    want="$(echo "$want" | tr ' ' '\n' | sort | xargs -r -d '\n' echo)"
    [[ "$got" == "$want" ]] || fail "completion of '${*:2}': '$got', expected '$want'"
  }
  expect_completion "import" complete_words wzx-revizi-cli im
  expect_completion "ask replace skip" complete_words wzx-revizi-cli import --duplicates ''
  # After an option's value the command comes, not a file.
  expect_completion "import" complete_words wzx-revizi-cli --busy-timeout 10 im
  expect_completion "import" complete_words wzx-revizi-cli --home /tmp im
  # A command offers only its own options, not the program's.
  [[ "$(complete_words wzx-revizi-cli import --)" != *--home* ]] \
    || fail "import offers --home: $(complete_words wzx-revizi-cli import --)"
  expect_completion "--json --strict --help" complete_words wzx-revizi-cli check --
  expect_completion "--alle --strict --help" complete_words wzx-revizi-cli audit --
  # The report's names, quoted for the command line.
  expect_completion 'Importierte\ Fuhren' complete_words wzx-revizi-cli report Imp
  expect_completion 'Fuhrinfo\ A Fuhrinfo\ B Fuhrinfo' complete_words wzx-revizi-cli report Fuhrin
  # The window program: --screenshot takes a file, --home a folder.
  mkdir -p "$work/compl/ordner"; touch "$work/compl/bild.png"
  expect_completion "$work/compl/bild.png $work/compl/ordner" complete_app wzx-revizi --screenshot "$work/compl/"
  expect_completion "$work/compl/ordner" complete_app wzx-revizi --home "$work/compl/"
fi
for page in man1/wzx-revizi-cli.1.gz de/man1/wzx-revizi-cli.1.gz man1/wzx-revizi.1.gz de/man1/wzx-revizi.1.gz; do
  zcat "$root/usr/share/man/$page" | groff -k -man -Tutf8 -ww -z 2>"$work/groff.log" || fail "$page does not format"
  [ ! -s "$work/groff.log" ] || { cat "$work/groff.log"; fail "groff warns about $page"; }
done
zcat "$root/usr/share/man/de/man1/wzx-revizi-cli.1.gz" | grep -q '^\.SS import' || fail "the manual page lacks the import command"
zcat "$root/usr/share/man/de/man1/wzx-revizi-cli.1.gz" | grep -q 'EXIT-STATUS' || fail "the manual page lacks the exit status"

# The MIME type: a WZXDAT file is one, another XML file is not.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
  mkdir -p "$work/mime/mime/packages"
  cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/wzx-revizi.xml" "$work/mime/mime/packages/"
  update-mime-database "$work/mime/mime" >/dev/null 2>&1
  printf '<?xml version="1.0"?>\n<other/>\n' >"$work/other.xml"
  # What GLib says (GNOME, file managers) and what xdg-mime says outside GNOME and KDE (through
  # File::MimeInfo's mimetype, else file(1), which knows no WZXDAT: then only GLib is asked). Both read
  # the shared MIME database; they must agree.
  type_of() {
    local gio_type xdg_type
    gio_type="$(XDG_DATA_DIRS="$work/mime" gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p')"
    if command -v mimetype >/dev/null && command -v xdg-mime >/dev/null; then
      xdg_type="$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/mime" XDG_CURRENT_DESKTOP=X-Generic xdg-mime query filetype "$1")"
      [[ "$xdg_type" == "$gio_type" ]] || { echo "gio: $gio_type, xdg-mime: $xdg_type"; return; }
    fi
    echo "$gio_type"
  }
  # Every WZXDAT test document of both families, with and without an XML declaration, whatever
  # its version, also in UTF-16; a document without the DN root and another XML file are plain XML.
  iconv -f UTF-8 -t UTF-16 "$source_dir/tests/data/printouts/WZX_IND_0815.xml" >"$work/utf16.xml"
  for doc in "$work/utf16.xml" "$source_dir"/tests/data/printouts/*.xml "$source_dir"/tests/data/import/golden/{saege_complete,ind_complete,saege_version100,structure_gaps,legal_text}/*.xml; do
    [[ "$(type_of "$doc")" == application/x-wzxdat+xml ]] || fail "a WZXDAT file is not recognised: $doc: $(type_of "$doc")"
  done
  [[ "$(type_of "$source_dir/tests/data/import/golden/broken_documents/c_no_dn.xml")" == application/xml ]] \
    || fail "a document without DN is taken for WZXDAT"
  [[ "$(type_of "$work/other.xml")" == application/xml ]] || fail "another XML file is taken for WZXDAT"
fi

# The installed programs, headless, with a fresh HOME.
export HOME="$work/home" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export LSAN_OPTIONS="suppressions=$source_dir/tests/lsan.supp:${LSAN_OPTIONS:-}"
unset XDG_DATA_HOME
mkdir -p "$HOME"
(cd "$root" && find . -type f -exec md5sum {} + | sort) >"$work/installed.before"
cli="$root/usr/bin/wzx-revizi-cli"
[[ "$("$cli" --version)" == "wzx-revizi-cli $version" ]] || fail "wzx-revizi-cli --version: $("$cli" --version)"
# --help and --version need no display.
[[ "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/wzx-revizi" --version)" == "wzx-revizi $version" ]] \
  || fail "wzx-revizi --version without a display: $(env -u DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/wzx-revizi" --version 2>&1)"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/wzx-revizi" --help >"$work/help.txt" \
  || fail "wzx-revizi --help without a display"
user_db="$HOME/.local/share/wzx-revizi/Database/WZXReader.mdb"
[ ! -e "$user_db" ] || fail "the user's database exists before the first start"
# Neither help nor a wrong call creates anything in the user's folders.
"$cli" --help >/dev/null
"$cli" bogus 2>/dev/null && fail "an unknown command succeeded"
"$cli" sql 2>/dev/null && fail "sql without a statement succeeded"
[ ! -e "$HOME/.local/share/wzx-revizi" ] || fail "a command that needs no database created $HOME/.local/share/wzx-revizi"
"$cli" import "$source_dir/tests/data/printouts/WZX_SAEGE_4711.xml" >"$work/import.log" 2>&1 \
  || { cat "$work/import.log"; fail "import on the installed program"; }
[ -f "$user_db" ] || fail "the first start did not create $user_db"
id="$("$cli" sql "select min(FF_ID) from WZXFILE where FF_ID <> FF_FF_ID" | tail -n 1)"
[[ "$id" =~ ^[0-9]+$ ]] || fail "no truckload was imported"
"$cli" report "Fuhrinfo A" --truckload "$id" --pdf "$work/fuhrinfo.pdf" >"$work/report.log" 2>&1 \
  || { cat "$work/report.log"; fail "report on the installed program"; }
head -c 5 "$work/fuhrinfo.pdf" | grep -q '%PDF-' || fail "the report is no PDF"
(cd "$root" && find . -type f -exec md5sum {} + | sort) >"$work/installed.after"
cmp -s "$work/installed.before" "$work/installed.after" || fail "the installed files were changed"

# The window on an X server: its class and icon tie it to the menu entry.
if command -v Xvfb >/dev/null && command -v xprop >/dev/null && command -v xwininfo >/dev/null; then
  source "$source_dir/tests/package/window-properties.sh"
  props="$(window_properties "$root/usr/bin/wzx-revizi" "$work")"
  [[ "$props" == *'WM_CLASS(STRING) = "wzx-revizi"'* ]] || fail "the window's class: $props"
  [[ "$props" == *'_NET_WM_ICON(CARDINAL) = '*'Icon (48 x 48)'* ]] || fail "the window has no icon: $props"
  startup_class="$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/example.wzx_revizi.WZXRevizi.desktop")"
  [[ "$props" == *"WM_CLASS(STRING) = \"$startup_class\""* ]] || fail "StartupWMClass $startup_class is not the window's class"
fi
echo "package $(basename "$deb") checked"
