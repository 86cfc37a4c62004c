#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own, or a
# subsystem includes another subsystem's header. The layers, from the bottom:
#   components < imaging < core < subsystems < app
# (the build's libraries link the same way; this catches what a header-only
# include would let through).
set -euo pipefail
cd "$(dirname "$0")/../src"

level() {
    case "$1" in
    components) echo 0 ;;
    imaging) echo 1 ;;
    core) echo 2 ;;
    app) echo 4 ;;
    *) echo 3 ;; # a subsystem
    esac
}

status=0
while IFS= read -r file; do
    own=${file%%/*}
    own_level=$(level "$own")
    while IFS= read -r target; do
        [ -d "$target" ] || continue
        target_level=$(level "$target")
        if [ "$target_level" -gt "$own_level" ] ||
            { [ "$target_level" -eq 3 ] && [ "$own_level" -eq 3 ] && [ "$target" != "$own" ]; }; then
            echo "layer check: src/$file includes $target/ (a layer it may not reach)"
            status=1
        fi
    done < <(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\)/.*|\1|p' "$file")
done < <(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort)

[ "$status" -eq 0 ] && echo "layer check: every include points down"
exit "$status"
