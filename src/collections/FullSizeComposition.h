#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class Document;
class MainContext;

// The document at the resolution of its photo file: the file read again
// (upright), the document's crops, turns, retouching and colour changes made
// again at that size, and the hairstyle laid over it scaled by the same factor.
// A photo that has no file of its own (pasted or scanned) gives the document's
// own photo at its own size.
struct FullSizeComposition {
    QImage picture;                    // 24-bit; null on failure
    QString error;                     // the reason of a failure, naming the file
    double scaleX = 1.0, scaleY = 1.0; // picture pixels per pixel of the shown photo
    bool ok() const { return !picture.isNull(); }
};
FullSizeComposition ComposeFullSize(const Document& document);

// The size of the document's photo as its file holds it, upright, read from
// the file's header; the shown photo's size when it has no file; invalid when
// the header cannot be read.
QSize PhotoFileSize(const Document& document);

// Whether a file name names a format the full-size picture is written in (JPEG or PNG).
bool IsFullSizeFormat(const QString& path);

inline constexpr int FullSizeJpegQuality = 92;

// File > Export Full Size: asks for a JPEG or PNG name and writes the
// composition there through a temporary file; every failure is reported and
// leaves no file behind. True when the file was written.
bool ExportFullSize(MainContext& main, Document& document);
// Writes the composition of document to path, without asking; false with *error set on failure.
bool WriteFullSize(const Document& document, const QString& path, const MainContext& main, QString* error);
