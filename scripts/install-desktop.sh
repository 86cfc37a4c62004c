#!/usr/bin/env bash
# install-desktop.sh PROGRAM: makes the program at PROGRAM known to the user's
# desktop: a desktop entry (menus, search, "Open with" for pictures) and the
# icon in the user's hicolor theme. What cannot be written is reported; the
# program itself stays installed and usable either way.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:?usage: install-desktop.sh PROGRAM}"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
apps="$data/applications"
icons="$data/icons/hicolor"
source_dir="$here/resources/desktop"
shopt -u patsub_replacement 2>/dev/null || true

# Exec quoting of the desktop entry format, only where needed (simple launchers
# such as xdg-open's own do not unquote): a path with a reserved character goes
# in double quotes with \ " ` $ escaped, and then backslashes get the
# string-level escape; % becomes %% either way.
exec_quoted() {
  local s=$1
  case "$s" in
    *[[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`=]*)
      s=${s//\\/\\\\}; s=${s//\"/\\\"}; s=${s//\`/\\\`}; s=${s//\$/\\\$}
      s=${s//\\/\\\\}; s=${s//%/%%}
      printf '"%s"' "$s" ;;
    *) printf '%s' "${s//%/%%}" ;;
  esac
}
string_escaped() {
  local s=$1
  printf '%s' "${s//\\/\\\\}"
}

warn() { echo "Velmora: $*" >&2; }

entry="$(<"$source_dir/velmora9.desktop.in")"
entry=${entry//@EXEC@/$(exec_quoted "$program")}
entry=${entry//@TRYEXEC@/$(string_escaped "$program")}
if mkdir -p "$apps" 2>/dev/null && tmp="$(mktemp "$apps/.velmora9.XXXXXX" 2>/dev/null)"; then
  if printf '%s\n' "$entry" > "$tmp" && chmod 644 "$tmp" && mv -f "$tmp" "$apps/velmora9.desktop"; then
    echo "Desktop entry: $apps/velmora9.desktop"
  else
    rm -f "$tmp"; warn "the desktop entry could not be written to $apps."
  fi
else
  warn "the folder $apps cannot be written, so Velmora gets no desktop entry (start it as $program)."
fi

icon_ok=1
for size in 16 22 24 32 48 64 128 256; do
  dir="$icons/${size}x${size}/apps"
  { mkdir -p "$dir" && install -m 644 "$source_dir/velmora9-$size.png" "$dir/velmora9.png"; } 2>/dev/null || icon_ok=0
done
{ mkdir -p "$icons/scalable/apps" && install -m 644 "$source_dir/velmora9.svg" "$icons/scalable/apps/velmora9.svg"; } 2>/dev/null || icon_ok=0
if [ $icon_ok = 1 ]; then echo "Icons: $icons"; else warn "the icons could not all be written to $icons."; fi

# Menus and file managers read caches; refresh them where the tools exist.
if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$apps" ]; then
  update-desktop-database -q "$apps" 2>/dev/null || warn "update-desktop-database failed for $apps."
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$icons/index.theme" ]; then
  gtk-update-icon-cache -q -t "$icons" 2>/dev/null || true
fi
exit 0
