#pragma once

#include <QLatin1Char>
#include <QProcess>
#include <QString>
#include <QStringList>

// Reading back what the program wrote into a PDF, with poppler's tools.
namespace PdfTools {

// What the program printed, empty when it failed or took more than a minute.
inline QString Run(const char* program, const QStringList& arguments) {
    QProcess process;
    process.start(QString::fromUtf8(program), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The sizes of the pictures a PDF holds, "width x height", in the order
// `pdfimages -list` (at the path pdfimages) gives them.
inline QStringList PictureSizes(const char* pdfimages, const QString& pdf) {
    QStringList sizes;
    const QStringList lines = Run(pdfimages, {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString& line : lines.mid(2)) {
        const QStringList cells = line.simplified().split(QLatin1Char(' '));
        // page num type width height color comp bpc enc ...; soft masks are the alpha of another picture.
        if (cells.size() > 5 && cells[2] == QLatin1String("image"))
            sizes.append(cells[3] + QStringLiteral(" x ") + cells[4]);
    }
    return sizes;
}

} // namespace PdfTools
