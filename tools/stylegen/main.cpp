// Draws the sample hairstyle library into a program folder at build time.
#include "StyleLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    // Only QImage and QPainter are used, so no display is needed; the core
    // application lets Qt find its GIF reader for the check.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-stylegen <program-folder>\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    QString error;
    const bool ok = StyleGen::WriteLibrary(QString::fromLocal8Bit(argv[1]), &error);
    if (!ok) {
        std::fprintf(stderr, "velmora-stylegen: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("velmora-stylegen: hairstyle library written and checked in %lld ms\n",
                static_cast<long long>(timer.elapsed()));
    return 0;
}
