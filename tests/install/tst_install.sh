#!/usr/bin/env bash
# Installs the build into temporary DESTDIR trees (prefix /usr and a home-like prefix), checks
# what lands where, validates the desktop entry, and checks that uninstall leaves nothing but
# the user's quorvel.ini. Usage: tst_install.sh <build folder>
set -euo pipefail
build=$1
work=$(mktemp -d)
manifest="$build/install_manifest.txt"
# The build's own manifest (from a real install) must survive this test.
[[ -e $manifest ]] && cp -p "$manifest" "$work/manifest.saved"
restore() {
  if [[ -e $work/manifest.saved ]]; then cp -p "$work/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT

fail() { echo "FAIL: $*"; exit 1; }
png_size() { # width and height from a PNG file's header
  python3 -c 'import struct, sys; h = open(sys.argv[1], "rb").read(24)
print(*struct.unpack(">II", h[16:24]) if h[:8] == b"\x89PNG\r\n\x1a\n" else "none")' "$1"
}
check_prefix() { # prefix, program folder under it, Exec= of the desktop entry
  local prefix=$1 folder=$2 exec=$3 root="$work/root$1"
  DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" > /dev/null
  [[ -x $root/$folder/quorvel && ! -L $root/$folder/quorvel ]] || fail "$prefix: no program in $folder"
  [[ $(readlink "$root/bin/quorvel") == "../$folder/quorvel" ]] || fail "$prefix: launcher link"
  [[ $(readlink -f "$root/bin/quorvel") == "$root/$folder/quorvel" ]] || fail "$prefix: launcher does not resolve"
  local entry="$root/share/applications/quorvel.desktop"
  desktop-file-validate "$entry" || fail "$prefix: desktop entry"
  grep -qx "Exec=$exec %U" "$entry" || fail "$prefix: $(grep ^Exec "$entry")"
  grep -qx 'MimeType=text/html;application/xhtml+xml;x-scheme-handler/http;x-scheme-handler/https;' "$entry" \
    || fail "$prefix: MimeType"
  grep -qx 'StartupWMClass=Quorvel' "$entry" || fail "$prefix: StartupWMClass"
  grep -q '^Name\[ja\]=' "$entry" && grep -q '^Comment\[ja\]=' "$entry" || fail "$prefix: Japanese name"
  for page in share/man/man1/quorvel.1 share/man/ja/man1/quorvel.1; do
    [[ -s $root/$page ]] || fail "$prefix: no $page"
    if command -v man > /dev/null; then
      [[ -n $(LANG=C.UTF-8 MANWIDTH=80 man -l "$root/$page" 2> "$work/man.err") && ! -s $work/man.err ]] \
        || fail "$prefix: $page does not read: $(cat "$work/man.err")"
    fi
  done
  [[ -s $root/share/icons/hicolor/scalable/apps/quorvel.svg ]] || fail "$prefix: icon"
  # The spelling dictionary beside the program, where the program points the engine.
  [[ ! -e $build/qtwebengine_dictionaries/en-US.bdic || -s $root/$folder/qtwebengine_dictionaries/en-US.bdic ]] \
    || fail "$prefix: no spelling dictionary"
  for side in 16 48 256; do
    [[ $(png_size "$root/share/icons/hicolor/${side}x$side/apps/quorvel.png") == "$side $side" ]] \
      || fail "$prefix: no ${side}x$side icon"
  done

  # The user's settings next to the program stay; everything installed goes.
  printf '[URL]\r\nURL1=http://127.0.0.1/\r\n' > "$root/$folder/quorvel.ini"
  DESTDIR="$work/root" cmake --build "$build" --target uninstall > /dev/null
  local left
  left=$(cd "$work/root" && find . \( -type f -o -type l \) | sort)
  [[ $left == "./${prefix#/}/$folder/quorvel.ini" ]] || fail "$prefix: left behind: $left"
  rm "$root/$folder/quorvel.ini"
  DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" > /dev/null
  DESTDIR="$work/root" cmake --build "$build" --target uninstall > /dev/null
  [[ -z $(cd "$work/root" && find . \( -type f -o -type l \)) ]] || fail "$prefix: files left"
  [[ ! -e $root/$folder ]] || fail "$prefix: program folder left"
  rm -rf "$work/root"
  echo "ok: $prefix"
}

check_prefix /usr lib/quorvel quorvel
check_prefix /usr/local lib/quorvel quorvel
check_prefix /home/someone/.local opt/quorvel /home/someone/.local/bin/quorvel
echo "3 passed, 0 failed"
