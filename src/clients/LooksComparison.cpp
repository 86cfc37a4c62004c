/*
 * Shows up to MaxLooks pictures in a grid, each with a two-line caption under it. The constructor
 * puts the cells widget above a right-aligned Close button. showLooks empties the grid, builds one
 * cell per look, records each caption and brings the window to the front. captions() returns the
 * texts from the latest showLooks call.
 */
#include "clients/LooksComparison.h"

#include "components/platform/Wording.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each picture is scaled to fit a square of this many pixels, keeping its aspect ratio.
constexpr int kCellEdge = 300;
}

LooksComparisonWindow::LooksComparisonWindow(QWidget* parent)
    : QDialog(parent), BtnFechar(new QPushButton(tr("Close"), this)), m_grid(nullptr),
      m_cells(new QWidget(this)) {
    setObjectName(QStringLiteral("F_COMPARAR"));
    setWindowTitle(tr("Compare Looks"));
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setAccessibleName(tr("Close"));
    m_cells->setObjectName(QStringLiteral("Looks"));
    m_grid = new QGridLayout(m_cells);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_cells, 1);
    layout->addLayout(buttons);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);
}

void LooksComparisonWindow::showLooks(const QList<Look>& looks) {
    // The cells of the last comparison go.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        // Deleting the cell widget also deletes its labels and layout, which are its children; the
        // layout item is deleted separately.
        delete item->widget();
        delete item;
    }
    m_captions.clear();
    const qsizetype count = qMin<qsizetype>(looks.size(), MaxLooks);
    // One look gives one column and two give two side by side; three or four use two columns, so a
    // third look goes to row 1, column 0.
    const int columns = count <= 2 ? int(count) : 2;
    for (qsizetype i = 0; i < count; ++i) {
        const Look& look = looks[i];
        auto* cell = new QWidget(m_cells);
        auto* column = new QVBoxLayout(cell);
        auto* picture = new QLabel(cell);
        picture->setAlignment(Qt::AlignCenter);
        picture->setPixmap(QPixmap::fromImage(
            look.picture.scaled(kCellEdge, kCellEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        // An empty name or colour note is replaced by fixed wording, so both caption lines always
        // have text.
        const QString caption =
            (look.name.isEmpty() ? Wording::Text("Hairstyle not recorded") : look.name) + QLatin1Char('\n') +
            (look.colourNote.isEmpty() ? Wording::Text("The hairstyle's own colour") : look.colourNote);
        auto* text = new QLabel(caption, cell);
        // Plain text, so characters in a hairstyle name that look like markup are shown as typed.
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setWordWrap(true);
        picture->setAccessibleName(caption);
        column->addWidget(picture, 1);
        column->addWidget(text);
        // Row is i / columns and column is i % columns; with four looks, i = 3 goes to row 1,
        // column 1.
        m_grid->addWidget(cell, int(i) / qMax(columns, 1), int(i) % qMax(columns, 1));
        m_captions.append(caption);
    }
    adjustSize();
    show();
    raise();
    activateWindow();
    BtnFechar->setFocus();
}

QStringList LooksComparisonWindow::captions() const {
    return m_captions;
}
