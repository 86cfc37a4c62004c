#!/usr/bin/env bash
# Checks the Debian package that `cmake --build BUILD_DIR --target package` made:
# there is exactly one, it holds the program, its scanner helper, the shipped
# workspace, the launcher, the desktop entry and the icons, and it depends on
# no development package and no VTK.
#   bash scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
build_dir="${1:-build}"

shopt -s nullglob
debs=("$build_dir"/velmora9_*_"$(dpkg --print-architecture)".deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "package check: expected one velmora9 package in $build_dir, found ${#debs[@]}" >&2
  exit 1
fi
deb=${debs[0]}

# Paths as dpkg-deb lists them; a folder ends in "/".
expected=(
  ./usr/bin/velmora9
  ./usr/lib/velmora9/Velmora9
  ./usr/lib/velmora9/velmora-scan-helper
  ./usr/lib/velmora9/velmora9-package
  ./usr/share/velmora9/English.ini
  ./usr/share/velmora9/Portugues.ini
  ./usr/share/velmora9/Photos/astronaut-portrait.jpg
  ./usr/share/velmora9/Help/English/index.html
  ./usr/share/velmora9/Help/Portugues/index.html
  ./usr/share/velmora9/Gallery/
  ./usr/share/velmora9/Temp/
  ./usr/share/applications/velmora9.desktop
  ./usr/share/icons/hicolor/scalable/apps/velmora9.svg
)
for folder in Styles1 Styles2 Styles3 Styles4 Styles5 User; do
  expected+=("./usr/share/velmora9/$folder/")
done
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/velmora9.png")
done

# The sixth column is the path; a symbolic link adds "-> target" after it.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
status=0
for path in "${expected[@]}"; do
  grep -qxF -- "$path" <<<"$listing" || { echo "package check: $deb lacks $path" >&2; status=1; }
done
# The sample hairstyle library is drawn at build time; an empty one would install nothing to try.
grep -qE '^\./usr/share/velmora9/Styles1/.+[^/]$' <<<"$listing" ||
  { echo "package check: $deb holds no hairstyle in Styles1" >&2; status=1; }

depends=$(dpkg-deb -f "$deb" Depends)
if grep -qiE '(-dev\b|vtk)' <<<"$depends"; then
  echo "package check: $deb depends on a development package or VTK: $depends" >&2
  status=1
fi

[ "$status" -eq 0 ] && echo "package check: $deb holds what it should (Depends: $depends)"
exit "$status"
