#!/usr/bin/env bash
# Builds Velmora, installs a portable copy (program + workspace) into
# $VELMORA_HOME (default ~/Velmora9) and starts it there.
# Installing again updates the program, language files and help pages, and
# never overwrites a photo, gallery picture or hairstyle that is already there.
# scripts/uninstall.sh removes it again.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
bash "$here/scripts/build.sh"

build_dir="${VELMORA_BUILD_DIR:-build}"
case "$build_dir" in /*) ;; *) build_dir="$here/$build_dir" ;; esac
bin="$build_dir/bin"
home="${VELMORA_HOME:-$HOME/Velmora9}"
mkdir -p "$home"
install -m 755 "$bin/Velmora9" "$home/Velmora9"
# The scanner helper: the program looks for it beside itself.
install -m 755 "$bin/velmora-scan-helper" "$home/velmora-scan-helper"
install -m 644 "$bin"/*.ini "$home/"
# The help pages belong to the program: replaced whole, so no stale page stays.
rm -rf "$home/Help"
cp -R "$bin/Help" "$home/Help"
# Workspace content: copy only what is not there yet.
(cd "$bin" && find Photos Gallery Temp Styles1 Styles2 Styles3 Styles4 Styles5 User -print0) |
  while IFS= read -r -d '' entry; do
    if [ -d "$bin/$entry" ]; then mkdir -p "$home/$entry"
    elif [ ! -e "$home/$entry" ]; then cp -p "$bin/$entry" "$home/$entry"; fi
  done
"$home/Velmora9" --register-install >/dev/null
echo "Velmora is installed in $home"
# Menus, search and "Open with": a desktop entry and the icon. A desktop folder
# that cannot be written is reported there and leaves the installed program as it is.
bash "$here/scripts/install-desktop.sh" "$home/Velmora9" || true

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No graphical display was found (DISPLAY is not set), so Velmora cannot open its window here."
  echo "Start it under a virtual display instead:"
  echo "    xvfb-run -a -s \"-screen 0 1280x1024x24\" \"$home/Velmora9\""
  exit 2
fi
exec "$home/Velmora9"
