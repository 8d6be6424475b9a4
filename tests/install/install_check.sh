#!/usr/bin/env bash
# The installed game, as ctest runs it (tests/install/CMakeLists.txt):
#   install_check.sh install  BUILD PREFIX          cmake --install BUILD into a fresh PREFIX
#   install_check.sh tree     PREFIX APP_ID RES     every file the install rules promise, nothing else,
#                                                   and share/hexpop the same as the build's RES
#   install_check.sh run      PREFIX SCRIPT GOLDEN_CHECK   the installed programs by name through PATH from
#                                                   an empty folder, without --res or HEXPOP_RES: the
#                                                   menu script's pictures match; a copy of the game
#                                                   without resources beside it finds none
#   install_check.sh desktop  PREFIX                desktop-file-validate on the launcher entry
#   install_check.sh appstream PREFIX               appstreamcli validate --no-net on the metainfo
#   install_check.sh man      PREFIX                man renders both pages without a warning
#   install_check.sh flags    PREFIX                each program's --help and its manual page name the
#                                                   same options
#   install_check.sh package  BUILD PREFIX OUT      cpack's .deb into OUT: the same tree under /usr,
#                                                   the libraries and fonts it depends on, no lintian error
# A check whose tool is not installed exits 77 (ctest: skipped).
set -euo pipefail

skip_without() {
  command -v "$1" >/dev/null || { echo "$1 is not installed: skipped"; exit 77; }
}

# The options (--word) a text names, one a line, sorted; roff's "\-" read as "-".
options_in() {
  sed 's/\\-/-/g' | grep -oE -- '--[a-z][a-z-]*' | sort -u
}

# The files under a tree, relative, sorted, the resource directory left out.
files_of() {
  (cd "$1" && find . -type f -not -path './share/hexpop/*' | sed 's|^\./||' | sort)
}

cmd=$1
shift
case "$cmd" in
  install)
    rm -rf "$2"
    cmake --install "$1" --prefix "$2" >/dev/null ;;
  tree)
    prefix=$1 id=$2 res=$3
    expected=$(sort <<LIST
games/hexpop
games/hexpop-lab
share/applications/$id.desktop
share/doc/hexpop/changelog.gz
share/doc/hexpop/copyright
share/doc/hexpop/screenshots/levelstart.png
share/doc/hexpop/screenshots/mainmenu.png
share/doc/hexpop/screenshots/map_screen.png
share/doc/hexpop/screenshots/play.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/64x64/apps/$id.png
share/icons/hicolor/128x128/apps/$id.png
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man1/hexpop-lab.1.gz
share/man/man6/hexpop.6.gz
share/metainfo/$id.metainfo.xml
LIST
)
    diff -u <(echo "$expected") <(files_of "$prefix")
    diff -r "$res" "$prefix/share/hexpop"
    grep -qx "Exec=$prefix/games/hexpop" "$prefix/share/applications/$id.desktop" ||
      { echo "the launcher entry does not start $prefix/games/hexpop"; exit 1; } ;;
  run)
    prefix=$1 script=$2 golden_check=$3
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/shots" "$work/empty"
    cd "$work/empty"
    # Started by name through PATH, as a player's shell or the desktop would.
    env -u HEXPOP_RES PATH="$prefix/games:$PATH" hexpop --headless --seed-add 4242 --script "$script" \
        --shots "$work/shots" --save-dir "$work/save"
    "$golden_check" "$work/shots" game/menu
    env PATH="$prefix/games:$PATH" hexpop-lab levels --ini "$prefix/share/hexpop/qv.ini" --seed-add 1 --from 0 \
        --to 2 >/dev/null
    # A copy of the program without the installed resources beside it must not
    # reach for the build tree's: it says they are missing and exits 1.
    mkdir -p "$work/bare/games"
    cp "$prefix/games/hexpop" "$work/bare/games/"
    status=0
    env -u HEXPOP_RES PATH="$work/bare/games:$PATH" hexpop --headless --frames 1 --save-dir "$work/save" \
        2>"$work/bare.err" || status=$?
    [ "$status" = 1 ] && grep -q "resources were not found" "$work/bare.err" ||
      { echo "a program without installed resources gave status $status:"; cat "$work/bare.err"; exit 1; } ;;
  desktop)
    skip_without desktop-file-validate
    desktop-file-validate "$1"/share/applications/*.desktop ;;
  appstream)
    skip_without appstreamcli
    appstreamcli validate --no-net "$1"/share/metainfo/*.metainfo.xml ;;
  man)
    skip_without man
    for page in "$1"/share/man/man6/hexpop.6.gz "$1"/share/man/man1/hexpop-lab.1.gz; do
      warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
      [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
      LC_ALL=C.UTF-8 man -l "$page" | grep -q "^NAME" || { echo "$page renders no NAME section"; exit 1; }
    done ;;
  flags)
    for pair in hexpop:man6/hexpop.6.gz hexpop-lab:man1/hexpop-lab.1.gz; do
      program=${pair%%:*} page=$1/share/man/${pair#*:}
      diff -u --label "$program --help" --label "$page" \
           <("$1/games/$program" --help | options_in) <(zcat "$page" | options_in) ||
        { echo "$program --help and its manual page name different options"; exit 1; }
    done ;;
  package)
    build=$1 prefix=$2 out=$3
    skip_without dpkg-shlibdeps
    rm -rf "$out"
    cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
    deb=$(echo "$out"/hexpop_*.deb)
    diff -u <(files_of "$prefix" | sed 's|^|usr/|') \
            <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | grep -v '^usr/share/hexpop/' | sort)
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libbox2d libcurl \
               libsqlite3-0 fonts-dejavu-core; do
      [[ "$depends" == *"$lib"* ]] || { echo "the package does not depend on $lib: $depends"; exit 1; }
    done
    if command -v lintian >/dev/null; then
      errors=$(lintian "$deb" 2>/dev/null | grep '^E:' || true)
      [ -z "$errors" ] || { echo "$errors"; exit 1; }
    fi ;;
  *) echo "usage: $0 install|tree|run|desktop|appstream|man|flags|package ..." >&2; exit 2 ;;
esac
