#!/bin/bash
# The face measures' accuracy table: fetches portraits that no test uses
# (from Debian's opencv-doc package, unpacked, never installed) into a
# temporary folder, and runs build/bin/face_accuracy on them and on the
# sample portrait, each with copies turned -15..+15 degrees, mirrored,
# darker, brighter and at JPEG quality 40.
#
#   bash scripts/face-accuracy.sh [BUILD_DIR] [--pictures FOLDER]
#
# The points were noted by hand on each picture (eyes, hairline on the face's
# middle, cheeks at the cheekbones, chin). Where hair or a hat hides the
# hairline it is noted by the face's thirds: one brow-to-nose-base length
# above the brow. The faces stay out of the repository and out of the tests.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
shift || true
work="${FACE_ACCURACY_DIR:-/tmp/velmora-face-accuracy}"
mkdir -p "$work"
cd "$work"
if [ ! -f faces/man.jpg ]; then
    apt-get download opencv-doc >/dev/null
    rm -rf unpacked && dpkg -x opencv-doc_*.deb unpacked
    mkdir -p faces
    html=unpacked/usr/share/doc/opencv-doc/opencv4/html
    cp "$html/face_swapped.jpg" faces/man.jpg
    cp "$html/faceDetection.png" faces/lena.png
    cp unpacked/usr/share/doc/opencv-doc/examples/data/messi5.jpg faces/messi.jpg
    rm -rf unpacked opencv-doc_*.deb
fi
cat > list.txt <<LIST
# name      picture                                   left eye    right eye    hairline   left cheek  right cheek  chin
astronaut  $here/workspace/Photos/astronaut.png        203 101     246 103      225 52     181 110     270 110      222 190
man        $work/faces/man.jpg                         128 122     182 124      160 60     109 135     215 135      157 210
lena       $work/faces/lena.png                        268 273     337 272      305 175    208 290     357 290      300 405
messi      $work/faces/messi.jpg                       237.5 108   250 106.7    245 87     227.5 111   256 111      244 131
LIST
QT_QPA_PLATFORM=offscreen "$build/bin/face_accuracy" list.txt "$@"
