/*
 * Builds a tool button whose face is a colour swatch and whose menu arrow opens a grid of fixed
 * colours. The constructor configures the button, then calls rebuildDropDown and updateFace.
 * rebuildDropDown fills the button's own menu with one widget action holding a cell for each
 * colour from DropDownColors. A cell's click closes the menu, passes the colour to
 * setSelectionColor and then emits dropChanged. setSelectionColor is where the stored colour
 * changes, and it redraws the face through updateFace; Swatch paints both the face and the cell
 * icons.
 */
#include "components/widgets/ColorPickerButton.h"

#include "components/platform/IniLang.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace {

// The pixmap is filled with transparency first, so only the framed square shows. The rectangle is
// shrunk by one pixel on the right and bottom so the one-pixel dark-grey border stays inside the
// pixmap: a 14 x 14 swatch is framed from (0, 0) to (13, 13).
QIcon Swatch(const QColor& color, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(color);
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

ColorPickerButton::ColorPickerButton(QWidget* parent) : QToolButton(parent), m_dropDown(new QMenu(this)) {
    // MenuButtonPopup splits the button: the face emits clicked and the arrow opens the menu.
    setPopupMode(QToolButton::MenuButtonPopup);
    setFocusPolicy(Qt::StrongFocus);
    setMenu(m_dropDown);
    // updateFace sizes the face swatch from iconSize, so this must come before the call below.
    setIconSize(QSize(28, 14));
    rebuildDropDown();
    updateFace();
}

QList<QColor> ColorPickerButton::DropDownColors() {
    // Five rows of eight, dark to light, as colour pickers commonly offer them.
    static const QList<QColor> colors{
        QColor(0, 0, 0),       QColor(153, 51, 0),    QColor(51, 51, 0),     QColor(0, 51, 0),
        QColor(0, 51, 102),    QColor(0, 0, 128),     QColor(51, 51, 153),   QColor(51, 51, 51),
        QColor(128, 0, 0),     QColor(255, 102, 0),   QColor(128, 128, 0),   QColor(0, 128, 0),
        QColor(0, 128, 128),   QColor(0, 0, 255),     QColor(102, 102, 153), QColor(128, 128, 128),
        QColor(255, 0, 0),     QColor(255, 153, 0),   QColor(153, 204, 0),   QColor(51, 153, 102),
        QColor(51, 204, 204),  QColor(51, 102, 255),  QColor(128, 0, 128),   QColor(153, 153, 153),
        QColor(255, 0, 255),   QColor(255, 204, 0),   QColor(255, 255, 0),   QColor(0, 255, 0),
        QColor(0, 255, 255),   QColor(0, 204, 255),   QColor(153, 51, 102),  QColor(192, 192, 192),
        QColor(255, 153, 204), QColor(255, 204, 153), QColor(255, 255, 153), QColor(204, 255, 204),
        QColor(204, 255, 255), QColor(153, 204, 255), QColor(204, 153, 255), QColor(255, 255, 255),
    };
    return colors;
}

void ColorPickerButton::setPopupSpacing(int spacing) {
    // Negative spacing is clamped to 0, and the grid is rebuilt so the new value applies.
    m_popupSpacing = std::max(0, spacing);
    rebuildDropDown();
}

void ColorPickerButton::rebuildDropDown() {
    // Removes the previous grid's action, so a rebuild leaves exactly one grid in the menu.
    m_dropDown->clear();
    auto* grid = new QWidget(m_dropDown);
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(m_popupSpacing);
    layout->setContentsMargins(m_popupSpacing, m_popupSpacing, m_popupSpacing, m_popupSpacing);
    const QList<QColor> colors = DropDownColors();
    for (int i = 0; i < colors.size(); ++i) {
        const QColor color = colors.at(i);
        auto* cell = new QToolButton(grid);
        // Names run from DropDownColor1 to DropDownColor40, one above the index.
        cell->setObjectName(QStringLiteral("DropDownColor%1").arg(i + 1));
        cell->setAutoRaise(true);
        cell->setFocusPolicy(Qt::StrongFocus);
        cell->setIconSize(QSize(14, 14));
        cell->setIcon(Swatch(color, QSize(14, 14)));
        // Upper-case hex, such as #FF6600 for QColor(255, 102, 0), serves as both tool tip and
        // accessible name.
        const QString name = color.name(QColor::HexRgb).toUpper();
        cell->setToolTip(name);
        cell->setAccessibleName(name);
        cell->setProperty(IniLang::KeepTexts, true); // a colour code, the same in every language
        // The colour is captured by value. The menu closes first. dropChanged comes after
        // changed() and fires even when the pick equals the current colour; in that case changed()
        // does not fire.
        connect(cell, &QToolButton::clicked, this, [this, color] {
            m_dropDown->close();
            setSelectionColor(color);
            emit dropChanged();
        });
        // Eight columns: index 10 lands in row 1, column 2.
        layout->addWidget(cell, i / 8, i % 8);
    }
    auto* action = new QWidgetAction(m_dropDown);
    action->setDefaultWidget(grid);
    m_dropDown->addAction(action);
}

void ColorPickerButton::setSelectionColor(const QColor& colorIn) {
    // Rebuilding from red, green and blue drops alpha and the colour spec. A half-transparent red
    // therefore equals opaque red and leaves the selection and its signals untouched.
    const QColor rgb = colorIn.toRgb();
    const QColor color(rgb.red(), rgb.green(), rgb.blue());
    if (color == m_selectionColor)
        return;
    m_selectionColor = color;
    updateFace();
    emit changed();
}

void ColorPickerButton::updateFace() {
    setIcon(Swatch(m_selectionColor, iconSize()));
}

void ColorPickerButton::keyPressEvent(QKeyEvent* event) {
    // F4, or Down with Alt held (other modifiers allowed), opens the drop-down. Every other key,
    // Space included, goes to the base button.
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showMenu();
        return;
    }
    QToolButton::keyPressEvent(event);
}
