#include "collections/ConsultationHandout.h"

#include "components/pictures/PictureSaving.h"
#include "components/platform/Wording.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

namespace ConsultationHandout {
namespace {
// Laid out in points (1/72 inch) on a page of the device's resolution.
constexpr double kGap = 10.0;
constexpr double kLogoHeight = 64.0;
constexpr double kBeforeHeight = 300.0;
constexpr double kLookHeight = 250.0;

class PageWriter {
public:
    PageWriter(QPagedPaintDevice& device, QPainter& painter) : m_device(device), m_painter(painter) {
        const QRectF full = device.pageLayout().paintRectPoints();
        m_scale = device.logicalDpiX() / 72.0;
        m_width = full.width();
        m_height = full.height();
        m_painter.scale(m_scale, m_scale);
    }

    double width() const { return m_width; }
    double y() const { return m_y; }
    void advance(double by) { m_y += by; }

    // A new page when the next height does not fit below what is there.
    bool room(double height) {
        if (m_y > 0 && m_y + height > m_height) {
            if (!m_device.newPage())
                return false;
            m_y = 0;
        }
        return true;
    }

    // Text wrapped to the page width, one block after the other.
    void text(const QString& text, const QFont& font, Qt::Alignment alignment = Qt::AlignLeft) {
        if (text.isEmpty())
            return;
        m_painter.setFont(font);
        const QRectF bounds =
            m_painter.boundingRect(QRectF(0, 0, m_width, 1e6), int(alignment) | Qt::TextWordWrap, text);
        room(bounds.height());
        m_painter.drawText(QRectF(0, m_y, m_width, bounds.height()), int(alignment) | Qt::TextWordWrap, text);
        m_y += bounds.height();
    }

    // The picture fitted into width x height points at the left; its pixels go
    // to the device as they are.
    QRectF picture(const QImage& image, double x, double width, double height) {
        if (image.isNull())
            return {};
        const QSizeF size = QSizeF(image.size()).scaled(width, height, Qt::KeepAspectRatio);
        const QRectF target(x, m_y, size.width(), size.height());
        m_painter.drawImage(target, image);
        return target;
    }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    double m_scale = 1.0;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_y = 0.0;
};

} // namespace

QPageSize::PageSizeId PaperFor(const QLocale& locale) {
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Philippines:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::PuertoRico:
        return QPageSize::Letter;
    default:
        return QPageSize::A4;
    }
}

bool Paint(const HandoutContent& content, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    // Point sizes are taken at the device's resolution, which the painter's
    // scale to points brings in already: they are divided by it once.
    const double fontScale = 72.0 / device.logicalDpiY();
    const auto font = [fontScale](double points, bool bold = false) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(points * fontScale);
        f.setBold(bold);
        return f;
    };
    PageWriter page(device, painter);

    // The salon: logo at the left, name and address beside it.
    double headerHeight = 0.0;
    double textLeft = 0.0;
    if (!content.logo.isNull()) {
        const QRectF logo = page.picture(content.logo, 0, kLogoHeight * 2, kLogoHeight);
        textLeft = logo.width() + kGap;
        headerHeight = logo.height();
    }
    painter.setFont(font(16, true));
    const QRectF nameRect(textLeft, page.y(), page.width() - textLeft, 24);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::TextSingleLine, content.salonName);
    painter.setFont(font(9));
    const QRectF addressBounds =
        painter.boundingRect(QRectF(textLeft, page.y() + 24, page.width() - textLeft, 1e6),
                             Qt::AlignLeft | Qt::TextWordWrap, content.salonAddress);
    painter.drawText(addressBounds, Qt::AlignLeft | Qt::TextWordWrap, content.salonAddress);
    headerHeight = qMax(headerHeight, 24 + addressBounds.height());
    page.advance(headerHeight + kGap);
    painter.drawLine(QPointF(0, page.y()), QPointF(page.width(), page.y()));
    page.advance(kGap);

    page.text(Wording::Text("Consultation for %1").arg(content.clientName), font(14, true));
    page.text(content.locale.toString(content.date, QLocale::LongFormat), font(10));
    page.advance(kGap);

    if (!content.before.isNull()) {
        page.text(Wording::Text("Before"), font(11, true));
        page.room(kBeforeHeight);
        const QRectF shown = page.picture(content.before, 0, page.width(), kBeforeHeight);
        page.advance(shown.height() + kGap);
    }

    // The looks two by two, each with its hairstyle's name and colour under it.
    const double captionHeight = 36.0;
    if (!content.looks.isEmpty()) {
        // The heading goes with the first row, never alone at the foot of a page.
        page.room(20 + kLookHeight + captionHeight);
        page.text(Wording::Text("Looks"), font(11, true));
    }
    const double columnWidth = (page.width() - kGap) / 2;
    for (qsizetype i = 0; i < content.looks.size(); i += 2) {
        page.room(kLookHeight + captionHeight);
        double rowHeight = 0.0;
        for (qsizetype j = i; j < qMin(i + 2, content.looks.size()); ++j) {
            const HandoutLook& look = content.looks[j];
            const double x = (j - i) * (columnWidth + kGap);
            const QRectF shown = page.picture(look.picture, x, columnWidth, kLookHeight);
            painter.setFont(font(9, true));
            const QRectF nameRect(x, page.y() + shown.height() + 3, columnWidth, 14);
            painter.drawText(nameRect, Qt::AlignLeft | Qt::TextSingleLine, look.name);
            painter.setFont(font(8));
            const QString colour =
                look.colourNote.isEmpty() ? Wording::Text("The hairstyle's own colour") : look.colourNote;
            const QRectF colourRect(x, nameRect.bottom(), columnWidth, 20);
            painter.drawText(colourRect, Qt::AlignLeft | Qt::TextWordWrap, colour);
            rowHeight = qMax(rowHeight, shown.height() + 3 + 14 + 20);
        }
        page.advance(rowHeight + kGap);
    }

    if (!content.notes.trimmed().isEmpty()) {
        page.advance(kGap);
        // The heading with at least the first lines of the notes.
        page.room(60);
        page.text(Wording::Text("Stylist's notes"), font(11, true));
        page.text(content.notes, font(10));
    }
    return painter.end();
}

QByteArray PdfBytes(const HandoutContent& content) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Velmora"));
        writer.setTitle(Wording::Text("Consultation for %1").arg(content.clientName));
        // Pictures are embedded as they are; the resolution only sets the text's precision.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(PaperFor(content.locale)), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        if (!Paint(content, writer))
            return {};
    }
    return bytes;
}

bool WritePdf(const HandoutContent& content, const QString& path, QString* error) {
    const QByteArray bytes = PdfBytes(content);
    if (bytes.isEmpty()) {
        *error = PictureSaving::SaveFailure(path, Wording::Text("the handout could not be laid out."));
        return false;
    }
    return PictureSaving::WriteReplacing(bytes, path, error);
}

} // namespace ConsultationHandout
