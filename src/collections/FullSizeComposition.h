#pragma once

#include "core/DocumentModel.h"
#include "imaging/PhotoEdits.h"

#include <QImage>
#include <QSize>
#include <QString>

class Document;
class MainContext;
class QWidget;
namespace BackgroundWork {
class Progress;
}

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

// What the composition is made of, copied from the document on the window's
// thread, so that it can be made on a worker while the document goes on or
// closes (the pictures are shared copies that nobody writes).
struct FullSizeSource {
    QImage shown;        // the photo as the document holds it
    QString photoFile;   // empty when the photo has no file of its own
    PhotoEditList edits; // what the document did to the file's photo
    QImage hairstyle;    // null when no hairstyle is shown
    StylePlacement placement;
    bool smoothEdges = false;
};
FullSizeSource TakeFullSizeSource(const Document& document);
// Callable on any thread. With progress, reports how far it is and stops
// (null picture, no error) once cancelled.
FullSizeComposition ComposeFullSize(const FullSizeSource& source,
                                    BackgroundWork::Progress* progress = nullptr);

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

// The result of writing a composition: written, refused with a sentence, or cancelled.
struct FullSizeWrite {
    bool written = false;
    bool cancelled = false;
    QString error;
};
// The part of WriteFullSize that runs on a worker: composes, encodes and
// writes through a temporary file; once cancelled, nothing is written. The
// texts are the sentences of Label72, Label74 and Label75 in the current language.
struct FullSizeTexts {
    QString cannotMake, tooLarge, wrongFormat;
};
FullSizeTexts CurrentFullSizeTexts(const MainContext& main);
FullSizeWrite WriteFullSize(const FullSizeSource& source, const QString& path, const FullSizeTexts& texts,
                            BackgroundWork::Progress* progress = nullptr);

// WriteFullSize on a worker while the window goes on, with the wait cursor and,
// past half a second, a progress dialog with Cancel; the document may close meanwhile.
FullSizeWrite WriteFullSizeInBackground(QWidget* window, const Document& document, const QString& path,
                                        const MainContext& main);
