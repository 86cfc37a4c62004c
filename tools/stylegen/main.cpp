// Placeholder: creates the library folders; the drawing comes next.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-stylegen <program-folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const char* folder : {"Styles1", "Styles2", "Styles3", "Styles4", "Styles5", "User"})
        for (const char* type : {"Short and Light", "Short and Dark", "Medium and Light", "Medium and Dark",
                                 "Long and Light", "Long and Dark", "For Men"})
            QDir(root).mkpath(QStringLiteral("%1/%2").arg(QLatin1String(folder), QLatin1String(type)));
    return 0;
}
