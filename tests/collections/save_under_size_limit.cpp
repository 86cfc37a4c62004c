// Stores a gallery picture under a file size limit far below its size, after
// the program's start-up signal setting: the save must fail and say so, where
// the process used to be killed half-way. Prints the error; exit code 3 for a
// failed save, 0 for a stored one.
#include "collections/GalleryStore.h"
#include "components/platform/FileSizeSignal.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char* argv[]) {
    IgnoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QImage picture(300, 200, QImage::Format_RGB32);
    quint32 seed = 5;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.setPixel(x, y, seed >> 8);
        }
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 4096;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 2;
    QString error;
    const QString stored = GalleryStore::StorePicture(picture, QString::fromLocal8Bit(argv[1]), 0, &error);
    std::fputs(error.toLocal8Bit().constData(), stdout);
    return stored.isEmpty() ? 3 : 0;
}
