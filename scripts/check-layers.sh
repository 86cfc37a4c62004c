#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own, or a
# subsystem includes another subsystem's header. The layers, from the bottom:
#   components < imaging < core < subsystems < app
# and within components, one library per trade:
#   platform < pictures, scanning < widgets < printing
# (pictures and scanning know nothing of each other). The build's libraries
# link the same way; this catches what a header-only include would let through.
set -euo pipefail
cd "$(dirname "$0")/../src"

# Sets unit to the layer of a path under src/: its first folder, or for
# components its first two ("components/pictures"); and height to that layer's
# height, empty when it is not listed here. Layers of equal height may not
# include each other. (Variables, not output: this runs for every include.)
locate() {
    local rest=${1#*/}
    unit=${1%%/*}
    if [ "$unit" = components ] && [ "$rest" != "${rest#*/}" ]; then
        unit=components/${rest%%/*}
    fi
    case "$unit" in
    components/platform) height=0 ;;
    components/pictures | components/scanning) height=1 ;;
    components/widgets) height=2 ;;
    components/printing) height=3 ;;
    components | components/*) height="" ;;
    imaging) height=10 ;;
    core) height=20 ;;
    app) height=40 ;;
    *) height=30 ;; # a subsystem
    esac
}

status=0
while IFS= read -r file; do
    locate "$file"
    own=$unit own_height=$height
    if [ -z "$own_height" ]; then
        echo "layer check: src/$file is in no component library listed in scripts/check-layers.sh"
        status=1
        continue
    fi
    while IFS= read -r include; do
        [ -d "${include%%/*}" ] || continue
        locate "$include"
        if [ -z "$height" ]; then
            echo "layer check: src/$file includes $include, in no listed component library"
            status=1
        elif [ "$height" -gt "$own_height" ] || { [ "$height" -eq "$own_height" ] && [ "$unit" != "$own" ]; }; then
            echo "layer check: src/$file includes $unit/ (a layer it may not reach)"
            status=1
        fi
    done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z][a-z]*/[^"]*\)".*|\1|p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)

[ "$status" -eq 0 ] && echo "layer check: every include points down"
exit "$status"
