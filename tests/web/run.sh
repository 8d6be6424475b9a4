#!/bin/sh
# The browser test: installs its npm packages when they are missing (from
# npm's cache when it has them), makes the native pictures of the main menu,
# checks the page's script and the server, then plays the site in Chromium.
#
#   tests/web/run.sh SITE_DIR NATIVE_BUILD_DIR [--record FILE]
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 SITE_DIR NATIVE_BUILD_DIR [--record FILE]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
site=$1
native=$2
shift 2

if [ ! -f "$here/node_modules/.package-lock.json" ] || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --prefer-offline --no-audit --no-fund)
fi

# The native frames of a first launch's main menu, from 130 to 200 (2.2 to
# 3.3 s, the buttons have popped in), every other one: the browser's picture
# is matched against the nearest of them in time.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/save" "$work/menu"
{
    echo "expect-scene GameMain"
    echo "wait 130"
    frame=130
    while [ $frame -le 200 ]; do
        echo "shot main-menu-$frame"
        echo "wait 2"
        frame=$((frame + 2))
    done
} > "$work/menu.script"
"$native/apps/hexpop/hexpop" --headless --res "$native/res" --save-dir "$work/save" \
    --script "$work/menu.script" --shots "$work/menu"

node --test "$here/page_test.mjs" "$here/serve_test.mjs"
node "$here/browser_test.mjs" "$site" --native-menu "$work/menu" "$@"
