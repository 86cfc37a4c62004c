#!/usr/bin/env bash
# Removes the portable Velmora that scripts/run.sh installed into $VELMORA_HOME
# (default ~/Velmora9): the program, its scanner helper, its language files, the
# sample hairstyle library, the temporary files, the desktop entry and the icons.
# The user's photos, gallery pictures, own hairstyles (User) and settings stay
# unless --remove-user-data is given.
set -uo pipefail
remove_user_data=0
for arg in "$@"; do
  case "$arg" in
    --remove-user-data) remove_user_data=1 ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; echo "usage: uninstall.sh [--remove-user-data]"; exit 0 ;;
    *) echo "uninstall.sh: unknown option $arg (usage: uninstall.sh [--remove-user-data])" >&2; exit 2 ;;
  esac
done
home="${VELMORA_HOME:-$HOME/Velmora9}"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
settings="${XDG_CONFIG_HOME:-$HOME/.config}/Velmora9"
failed=0
gone() { # removes what exists, saying so; a failure is reported and counted
  local p
  for p in "$@"; do
    [ -e "$p" ] || [ -L "$p" ] || continue
    if rm -rf -- "$p"; then echo "Removed $p"; else echo "Could not remove $p" >&2; failed=1; fi
  done
}

# Only files and folders of ours, by name: never the whole folder, which may hold other things.
gone "$home/Velmora9" "$home/velmora-scan-helper" "$home/English.ini" "$home/Portugues.ini" "$home/Velmora9.chm"
gone "$home/Styles1" "$home/Styles2" "$home/Styles3" "$home/Styles4" "$home/Styles5" "$home/Temp"
gone "$data/applications/velmora9.desktop"
for icon in "$data"/icons/hicolor/*/apps/velmora9.png "$data"/icons/hicolor/scalable/apps/velmora9.svg; do gone "$icon"; done
if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$data/applications" ]; then
  update-desktop-database -q "$data/applications" 2>/dev/null || true
fi

kept=()
for folder in Photos Gallery User; do
  [ -e "$home/$folder" ] || continue
  if [ $remove_user_data = 1 ]; then gone "$home/$folder"
  else kept+=("$home/$folder ($(find "$home/$folder" -type f | wc -l) files)"); fi
done
if [ -e "$settings" ]; then
  if [ $remove_user_data = 1 ]; then gone "$settings"; else kept+=("$settings (settings)"); fi
fi
rmdir "$home" 2>/dev/null && echo "Removed $home"

if [ ${#kept[@]} -gt 0 ]; then
  echo "Kept your own files:"
  printf '    %s\n' "${kept[@]}"
  echo "To remove them as well: bash scripts/uninstall.sh --remove-user-data"
fi
exit $failed
