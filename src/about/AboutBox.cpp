/*
 * Builds the about dialog by hand on a fixed 219 x 310 box. A bevelled sky-blue panel fills it,
 * and the constructor places every child on that panel at fixed coordinates: the two pictures
 * painted by AboutPictures, the notice, the fitted product line, the OK button, two links, a place
 * line and two build rows. createContents then fills in the texts that come from stored values.
 * Labels whose text reads the same in every language are flagged with IniLang::KeepTexts. The
 * caption is set again from event on each activation, and OK or Escape closes the box.
 */
#include "about/AboutBox.h"

#include "about/AboutPictures.h"
#include "about/HotLink.h"
#include "components/platform/IniLang.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/StoredText.h"
#include "components/platform/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr QColor kSkyBlue(166, 202, 240);
constexpr QColor kNavy(0, 0, 128);
constexpr QColor kPurple(128, 0, 128);

// The panel that fills the box: sky blue, a lowered outer and a raised inner bevel.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The outer ring darkens the top and left and lights the bottom and right, so the edge looks
    // lowered. The ring one pixel in swaps the colours, so it looks raised.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        p.fillRect(r, kSkyBlue);
        const QColor shadow = kSkyBlue.darker(160);
        const QColor light = Qt::white;
        // QRect's right and bottom are the last pixel inside, so the outer ring lands on the
        // widget's outermost pixels.
        const auto bevel = [&p](QRect box, const QColor& topLeft, const QColor& bottomRight) {
            p.setPen(topLeft);
            p.drawLine(box.topLeft(), box.topRight());
            p.drawLine(box.topLeft(), box.bottomLeft());
            p.setPen(bottomRight);
            p.drawLine(box.bottomLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomRight());
        };
        bevel(r, shadow, light);                        // outer, lowered
        bevel(r.adjusted(1, 1, -1, -1), light, shadow); // inner, raised
    }
};

template <typename Label = QLabel>
Label* textLabel(QWidget* parent, const char* name, QPoint at, int pixelSize, const QColor& colour) {
    auto* label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// Below this size FitLabel::paintEvent elides the text rather than shrinking the font further.
constexpr int kSmallestFitPixels = 11;

} // namespace

// Steps the pixel size down by one from the label's own font until the text fits the width or the
// size reaches 11. For example, a 23 px text that is too wide for 147 px tries 22, 21 and so on.
// With a point-size font, pixelSize() is -1 and the font comes back unchanged; textLabel always
// sets a pixel size.
QFont FitLabel::fittedFont() const {
    QFont fitted = font();
    while (fitted.pixelSize() > kSmallestFitPixels &&
           QFontMetrics(fitted).horizontalAdvance(text()) > width())
        fitted.setPixelSize(fitted.pixelSize() - 1);
    return fitted;
}

// Draws the text itself instead of calling setFont, so the label's own font stays at full size and
// each paint starts fitting from there.
void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont fitted = fittedFont();
    p.setFont(fitted);
    p.setPen(palette().color(QPalette::WindowText));
    // Still too long at the smallest size: the end gives way, the tool tip keeps it whole.
    const QString shown = QFontMetrics(fitted).elidedText(text(), Qt::ElideRight, width());
    // The tool tip is set only when the text was cut; a text that fits shows none.
    setToolTip(shown == text() ? QString() : text());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_SOBRE"));
    setWindowTitle(tr("About"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Everything placed below depends on width() and height(), so this must come first. For
    // example, the notice and the links get 219 - 37 - 4 = 178 px.
    setFixedSize(219, 310);
    // Modal without a nested event loop: the box is shown and the menu returns.
    setWindowModality(Qt::ApplicationModal);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto* panel = new BevelPanel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(rect());

    // The pictures are painted at the dialog's device pixel ratio, so they get one device pixel
    // per screen pixel.
    const qreal ratio = devicePixelRatioF();
    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setPixmap(AboutPictures::Logo(StoredText::ProductName(), ratio));
    Image1->setGeometry(QRect(QPoint(16, 4), AboutPictures::LogoSize));
    Image1->setAccessibleName(StoredText::ProductName());

    // The decorative picture sits along the bottom edge, inside the bevels.
    Image2 = new QLabel(panel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    Image2->setPixmap(AboutPictures::Decoration(ratio));
    // The y value is 310 - 2 - the picture's height, which keeps the picture clear of the two
    // bevel lines along the bottom.
    Image2->setGeometry(QRect(QPoint(2, height() - 2 - AboutPictures::DecorationSize.height()),
                              AboutPictures::DecorationSize));
    Image2->setAccessibleName(StoredText::ProductName());

    Label1 = textLabel(panel, "Label1", QPoint(37, 81), 11, kNavy);
    Label1->setFixedWidth(width() - 37 - 4);
    ProductName = textLabel<FitLabel>(panel, "ProductName", QPoint(24, 99), 23, kPurple);
    // The width is 147 px, so the line ends at x 171, just left of the OK button at x 173.
    ProductName->setFixedSize(173 - 24 - 2, 26);
    // The product's name and the installed version: the same in every language.
    ProductName->setProperty(IniLang::KeepTexts, true);

    LbSpeedButton1 = new QPushButton(tr("&OK"), panel);
    LbSpeedButton1->setObjectName(QStringLiteral("LbSpeedButton1"));
    LbSpeedButton1->setGeometry(173, 100, 29, 23);
    LbSpeedButton1->setDefault(true);
    LbSpeedButton1->setStyleSheet(QStringLiteral(
        "QPushButton { background: #94CEEC; color: #000080; border: 1px solid #5C8DB8; border-radius: 2px; }"
        "QPushButton:hover, QPushButton:focus { background: #D4E6FC; }"
        "QPushButton:pressed { background: #7FB6DA; }"));
    connect(LbSpeedButton1, &QPushButton::clicked, this, &AboutBox::closeWindow);

    JvHotLink1 = new HotLink(panel);
    JvHotLink1->setObjectName(QStringLiteral("JvHotLink1"));
    JvHotLink1->setGeometry(37, 131, width() - 37 - 4, 16);
    JvHotLink2 = new HotLink(panel);
    JvHotLink2->setObjectName(QStringLiteral("JvHotLink2"));
    JvHotLink2->setGeometry(37, 147, width() - 37 - 4, 16);
    // Addresses read the same in every language.
    JvHotLink1->setProperty(IniLang::KeepTexts, true);
    JvHotLink2->setProperty(IniLang::KeepTexts, true);

    // The place line: a flat caption with a pin, over the picture; it does nothing.
    LbSpeedButton2 = new QToolButton(panel);
    LbSpeedButton2->setObjectName(QStringLiteral("LbSpeedButton2"));
    LbSpeedButton2->setText(QStringLiteral("S\u00e3o Paulo, Brazil"));
    LbSpeedButton2->setIcon(QIcon(AboutPictures::PlaceGlyph(ratio)));
    LbSpeedButton2->setIconSize(QSize(10, 12));
    LbSpeedButton2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    LbSpeedButton2->setAutoRaise(true);
    LbSpeedButton2->setFocusPolicy(Qt::NoFocus);
    LbSpeedButton2->setGeometry(4, 170, 124, 14);
    LbSpeedButton2->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; color: "
                       "#000080; font-size: 10px; padding: 0px; }"));

    // The build, in two rows over the picture: a word that translates, and a value that does not.
    const struct {
        // Each row points at the two member pointers it fills, so one loop creates both rows.
        QLabel** word;
        const char* wordName;
        QString wordText;
        QLabel** value;
        const char* valueName;
        QString valueText;
    } buildRows[] = {
        {&LabelVersion, "LabelVersion", tr("Version"), &VersionNumber, "VersionNumber", BuiltVersion()},
        {&LabelBuilt, "LabelBuilt", tr("Built"), &BuildDate, "BuildDate", BuiltOn()},
    };
    // The rows sit at y 188 and y 202. Each word is 78 px wide at x 8, and each value is 219 - 88
    // - 4 = 127 px wide at x 88.
    int rowTop = 188;
    for (const auto& row : buildRows) {
        *row.word = textLabel(panel, row.wordName, QPoint(8, rowTop), 10, kNavy);
        (*row.word)->setText(row.wordText);
        (*row.word)->setFixedWidth(78);
        *row.value = textLabel(panel, row.valueName, QPoint(88, rowTop), 10, kNavy);
        (*row.value)->setText(row.valueText);
        (*row.value)->setFixedWidth(width() - 88 - 4);
        (*row.value)->setProperty(IniLang::KeepTexts, true);
        (*row.value)->setAccessibleName(row.valueText);
        rowTop += 14;
    }

    // The Tab order follows the reading order: OK, then the two links.
    setTabOrder(LbSpeedButton1, JvHotLink1);
    setTabOrder(JvHotLink1, JvHotLink2);
    // Runs last because it writes into ProductName, Label1 and both links, which must exist by
    // now.
    createContents();
}

void AboutBox::createContents() {
    // Set before the language file is applied, so a file that names them wins.
    ProductName->setText(StoredText::ProductName() + QLatin1Char(' ') +
                         Registry::ReadValue(QStringLiteral("Version")));
    // The product line is the stored product name, a space, then the stored "Version" value, not
    // the built version shown in the rows below.
    Label1->setText(StoredText::AboutNotice());
    const QString web = StoredText::WebAddress();
    JvHotLink1->setText(web);
    JvHotLink1->setTarget(web);
    const QString mail = StoredText::MailAddress();
    JvHotLink2->setText(mail);
    // The e-mail link shows the bare address but opens it with a mailto: prefix.
    JvHotLink2->setTarget(QStringLiteral("mailto:") + mail);
}

// The value comes from a build-time macro, so it describes this build rather than any stored
// value.
QString AboutBox::BuiltVersion() {
    return QStringLiteral(VELMORA_VERSION);
}

QString AboutBox::BuiltOn() {
    return QStringLiteral(VELMORA_BUILD_DATE);
}

// Called on every WindowActivate, so the caption is re-read from StoredText each time, replacing
// the tr("About") set in the constructor.
void AboutBox::FormActivate() {
    setWindowTitle(StoredText::AboutCaption());
}

void AboutBox::closeWindow() {
    // Nothing here sets Qt::WA_DeleteOnClose, so close() only hides the box, and showAbout can
    // show it again.
    close();
}

void AboutBox::showAbout() {
    ShowCentredAndRaise(this, parentWidget());
    // Focus goes to OK after the box is placed and raised.
    LbSpeedButton1->setFocus(Qt::OtherFocusReason);
}

bool AboutBox::event(QEvent* event) {
    // Every event still reaches QDialog; activation only adds the caption update first.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // Every key reaches the box first: Escape closes it from any control.
    if (event->key() == Qt::Key_Escape) {
        // The key is accepted so it travels no further. Other keys go to QDialog, which presses
        // the default OK button on Enter.
        close();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
