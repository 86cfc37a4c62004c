/*
 * Fills a combo box with one entry per width from MinWidth to MaxWidth, each with a drawn line
 * icon, its number as text and the width as item data, so a row's index is its width minus
 * MinWidth. Every change of the current index, by the user or by setLineWidth, is passed on as
 * lineWidthChosen.
 */
#include "components/widgets/LineWidthComboBox.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon LineGlyph(int width) {
    QPixmap pixmap(48, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // The line as the pen paints it, centred; the widest ones fill the entry's height.
    const int thickness = qMin(width, pixmap.height());
    painter.drawRect(2, (pixmap.height() - thickness) / 2, pixmap.width() - 4, thickness);
    return QIcon(pixmap);
}

} // namespace

LineWidthComboBox::LineWidthComboBox(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(48, 22));
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (int width = MinWidth; width <= MaxWidth; ++width)
        addItem(LineGlyph(width), QString::number(width), width);
    // Starts on width 10 (row 9); this runs before the connect, so no lineWidthChosen is sent for
    // it.
    setCurrentIndex(10 - MinWidth);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the box has no current item; that is not passed on.
        if (index >= 0)
            emit lineWidthChosen(index + MinWidth);
    });
}

void LineWidthComboBox::setLineWidth(int width) {
    if (width >= MinWidth && width <= MaxWidth)
        setCurrentIndex(width - MinWidth);
}
