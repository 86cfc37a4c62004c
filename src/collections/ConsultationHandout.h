#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QPageSize>
#include <QString>

class QPagedPaintDevice;

// The handout a client takes home: the salon's name, address and logo, the
// client's name and the date, the photo before, the chosen looks with their
// hairstyles' names and colour notes, and the stylist's notes. Pictures are
// laid on the page at their own resolution, so a PDF keeps every pixel.
struct HandoutLook {
    QImage picture;
    QString name;       // "Styles1, Short and Light, 7"
    QString colourNote; // empty: the hairstyle's own colour
};

struct HandoutContent {
    QString salonName;
    QString salonAddress; // may hold several lines
    QImage logo;          // may be null
    QString clientName;
    QDate date;
    QImage before; // may be null
    QList<HandoutLook> looks;
    QString notes;
    QLocale locale; // dates, and the paper size
};

namespace ConsultationHandout {

// Letter where the locale's country uses it (the United States, Canada,
// Mexico and a few more), A4 everywhere else.
QPageSize::PageSizeId PaperFor(const QLocale& locale);

// Paints the handout on device, a new page when one is full. The device's page
// layout is used as it is.
bool Paint(const HandoutContent& content, QPagedPaintDevice& device);

// The handout as PDF bytes (fonts embedded), on the locale's paper, portrait.
QByteArray PdfBytes(const HandoutContent& content);

// Writes the PDF to path through a temporary file, read back, and a rename.
bool WritePdf(const HandoutContent& content, const QString& path, QString* error);

} // namespace ConsultationHandout
