// The styles creator as a user drives it: from the sample portrait through the
// six steps to a new hairstyle that the Styles tab lists and places on a photo.
#include "catalogue/StylesPanel.h"
#include "components/pictures/PictureReader.h"
#include "components/widgets/LineWidthComboBox.h"
#include "components/widgets/ThumbnailList.h"
#include "core/Document.h"
#include "core/DocumentSource.h"
#include "core/HairstyleLibrary.h"
#include "core/HairstyleOverlay.h"
#include "support/ProgramFixture.h"
#include "wizard/StylesWizard.h"
#include "wizard/WizardCanvas.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kSample = QStringLiteral(VELMORA_WORKSPACE_DIR "/Photos/astronaut-portrait.jpg");

// Drags with the left button along area points of the canvas.
void drag(WizardCanvas* canvas, const QList<QPointF>& areaPoints, Qt::KeyboardModifiers mods = {}) {
    const QTransform view = canvas->areaToView();
    QList<QPoint> points;
    for (const QPointF& p : areaPoints)
        points.append(view.map(p).toPoint());
    QTest::mousePress(canvas, Qt::LeftButton, mods, points.first());
    for (const QPoint& p : points.mid(1)) {
        QMouseEvent move(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, mods, points.last());
}

// With VELMORA_SHOTS naming a folder, each step is kept as a picture there, to be looked at.
void shot(QWidget* widget, const char* name) {
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    if (!folder.isEmpty())
        widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

QList<QPointF> lineOf(QPointF from, QPointF to, int steps) {
    QList<QPointF> points;
    for (int i = 0; i <= steps; ++i)
        points.append(from + (to - from) * (double(i) / steps));
    return points;
}

} // namespace

class StylesWizardTest : public QObject, private ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wholeRunMakesAHairstyleThatPlaces();
    void cancelWritesNothing();
    void refusedPhotoIsNamed();
    void closingWhileReadingLeavesTheReadingBehind();
    void blockedFolderKeepsTheLastStep();
    void leavingAsksOnceThereIsWork_data();
    void leavingAsksOnceThereIsWork();
    void findHairWithoutStrokesSaysWhatToBrush();

private:
    StylesWizard* openWizard();
    // Opens the sample portrait and goes on with Next up to step (0-based).
    void reachStep(StylesWizard* wizard, int step);
    // Runs the first five steps on the sample portrait; the wizard is then on the last step.
    void runToLastStep(StylesWizard* wizard);
};

void StylesWizardTest::init() {
    setUp();
    QVERIFY(startWindow(QSize(1000, 800)));
}

void StylesWizardTest::cleanup() {
    tearDown();
}

StylesWizard* StylesWizardTest::openWizard() {
    window->command(CommandId::StylesCreatorWizard)->trigger();
    auto* wizard = window->findChild<StylesWizard*>();
    if (wizard && (!QTest::qWaitForWindowExposed(wizard) || !QTest::qWaitForWindowActive(wizard)))
        return nullptr;
    return wizard;
}

void StylesWizardTest::runToLastStep(StylesWizard* wizard) {
    WizardCanvas* canvas = wizard->canvas();
    // Step 1: nothing to go on with yet.
    QCOMPARE(wizard->step(), 0);
    QVERIFY(!wizard->BtnNext->isEnabled());
    QVERIFY(wizard->findChild<QLabel*>(QStringLiteral("ReasonNoPhoto"))->isVisible());
    const QString photo = ws->path(QStringLiteral("Photos/model.jpg"));
    QVERIFY(QFile::copy(kSample, photo));
    dialogs->nextOpenFile = photo;
    QSignalSpy read(wizard, &StylesWizard::photoRead);
    QTest::mouseClick(wizard->BtnOpen, Qt::LeftButton);
    QVERIFY(read.wait(120000));
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(wizard->work().hasPhoto());
    QVERIFY(wizard->BtnNext->isEnabled());
    shot(wizard, "1-photo");
    // Alt+N is Next (a mnemonic clicks its button a moment later).
    QTest::keyClick(wizard, Qt::Key_N, Qt::AltModifier);

    // Step 2: the face finder's guess puts the face into the mould.
    QTRY_COMPARE(wizard->step(), 1);
    QVERIFY(!wizard->LabelNoFace->isVisible());
    const MouldFit guessed = wizard->work().fit;
    QVERIFY(guessed.scale > 0);
    // The keys move the photo under the mould: one unit per arrow.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right);
    QCOMPARE(wizard->work().fit.areaPoint, guessed.areaPoint + QPointF(1, 0));
    QTest::keyClick(canvas, Qt::Key_Left);
    shot(wizard, "2-mould");
    QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);

    // Step 3: erase the face (it lies inside the mould's face) and undo a stroke.
    QCOMPARE(wizard->step(), 2);
    QVERIFY(!wizard->BtnUndo->isEnabled());
    wizard->ComboBrush->setFocus();
    QTest::keyClick(wizard->ComboBrush, Qt::Key_End);
    QCOMPARE(wizard->ComboBrush->lineWidth(), LineWidthComboBox::MaxWidth);
    const QPointF o = HeadMould::kOrigin;
    for (double y = 40; y <= 150; y += 14)
        drag(canvas, lineOf(o + QPointF(-36, y), o + QPointF(36, y), 8));
    QVERIFY(wizard->BtnUndo->isEnabled());
    const QImage before = wizard->work().kept();
    drag(canvas, lineOf(o + QPointF(-140, 300), o + QPointF(140, 300), 8));
    QVERIFY(wizard->work().kept() != before);
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(wizard->work().kept(), before);
    shot(wizard, "3-paint");
    QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);

    // Step 4: nothing selected, nothing to go on with; a lasso round the top of the head.
    QCOMPARE(wizard->step(), 3);
    QVERIFY(!wizard->BtnNext->isEnabled());
    QVERIFY(wizard->findChild<QLabel*>(QStringLiteral("ReasonNoHair"))->isVisible());
    shot(wizard, "4-select-empty");
    QTest::mouseClick(wizard->RadioLasso, Qt::LeftButton);
    drag(canvas, {o + QPointF(-90, -30), o + QPointF(90, -30), o + QPointF(90, 150), o + QPointF(-90, 150)});
    QVERIFY(wizard->work().hasHair());
    QVERIFY(wizard->BtnNext->isEnabled());
    QVERIFY(!wizard->findChild<QLabel*>(QStringLiteral("ReasonNoHair"))->isVisible());
    shot(wizard, "4-select-lasso");

    // Cleared, nothing to go on with again; then the assisted selection from a
    // stroke over the hair and two over the background.
    QTest::mouseClick(wizard->BtnClear, Qt::LeftButton);
    QVERIFY(!wizard->work().hasHair());
    QVERIFY(!wizard->BtnNext->isEnabled());
    QTest::mouseClick(wizard->RadioHairBrush, Qt::LeftButton);
    drag(canvas, lineOf(o + QPointF(-45, 12), o + QPointF(45, 12), 10));
    QTest::mouseClick(wizard->RadioBackBrush, Qt::LeftButton);
    drag(canvas, lineOf(o + QPointF(-150, -50), o + QPointF(150, -50), 10));
    drag(canvas, lineOf(o + QPointF(-140, 60), o + QPointF(-140, 240), 10));
    drag(canvas, lineOf(o + QPointF(140, 60), o + QPointF(140, 240), 10));
    drag(canvas, lineOf(o + QPointF(-110, 250), o + QPointF(110, 250), 10)); // the suit
    QVERIFY(!wizard->work().hasHair());
    QSignalSpy found(wizard, &StylesWizard::hairFound);
    QTest::mouseClick(wizard->BtnFindHair, Qt::LeftButton);
    QVERIFY(found.wait(120000));
    QVERIFY(wizard->work().hasHair());
    QVERIFY(wizard->BtnNext->isEnabled());
    // The hair lies on the head, not out at the background strokes.
    const QRectF hair = wizard->work().hairBounds();
    QVERIFY2(hair.left() > o.x() - 140 && hair.right() < o.x() + 140 && hair.top() > o.y() - 50 &&
                 hair.bottom() < o.y() + 250,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(hair.left())
                            .arg(hair.top())
                            .arg(hair.right())
                            .arg(hair.bottom())));
    shot(wizard, "4-select");
    QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);

    // Step 5: the designer keys move and stretch the hair.
    QCOMPARE(wizard->step(), 4);
    const QRectF placed = wizard->work().placed;
    QVERIFY(!placed.isEmpty());
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(wizard->work().placed.topLeft(), placed.topLeft() + QPointF(1, 8));
    QCOMPARE(wizard->work().placed.width(), placed.width() + 1);
    shot(wizard, "5-place");
    QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
    QCOMPARE(wizard->step(), 5);
    shot(wizard, "6-type");
}

void StylesWizardTest::wholeRunMakesAHairstyleThatPlaces() {
    // The Styles tab shows User: For Men, so the new hairstyle shows there at once.
    window->findChild<QToolButton*>(QStringLiteral("BTUS"))->click();
    window->findChild<QToolButton*>(QStringLiteral("BTFM"))->click();
    window->showSidePage(SidePage::Styles, true);
    QCOMPARE(window->listedFiles(SidePage::Styles), QStringList{});
    ws->addHairstyle(QStringLiteral("User"), QStringLiteral("For Men"), QStringLiteral("2.GIF"),
                     QSize(100, 100));

    StylesWizard* wizard = openWizard();
    QVERIFY(wizard);
    runToLastStep(wizard);
    if (QTest::currentTestFailed())
        return;
    // The type comes preselected from the Styles tab.
    QCOMPARE(wizard->ComboType->currentText(), QStringLiteral("For Men"));
    QVERIFY(wizard->BtnSave->isVisible());
    QVERIFY(!wizard->BtnNext->isVisible());
    QPointer<StylesWizard> alive(wizard);
    QTest::mouseClick(wizard->BtnSave, Qt::LeftButton);
    QVERIFY(dialogs->errors.isEmpty());
    QTRY_VERIFY(!alive || !alive->isVisible());

    // 2.GIF was there: the run had a gap at 1.
    const QString made = ws->path(QStringLiteral("User/For Men/1.GIF"));
    // It says where the hairstyle went, and the Styles tab shows it picked.
    QCOMPARE(dialogs->informations.size(), 1);
    QVERIFY2(dialogs->informations.at(0).contains(QDir::toNativeSeparators(made)) &&
                 dialogs->informations.at(0).contains(QStringLiteral("User, For Men")),
             qPrintable(dialogs->informations.at(0)));
    QCOMPARE(window->currentSidePage(), SidePage::Styles);
    ThumbnailList* styles = window->styles()->stylesList;
    QCOMPARE(styles->selectedRows().size(), 1);
    QCOMPARE(QFileInfo(styles->entry(styles->selectedRows().constFirst()).path).canonicalFilePath(),
             QFileInfo(made).canonicalFilePath());
    const Pictures::LoadResult read = Pictures::LoadHairstyle(made);
    QVERIFY2(read.ok(), qPrintable(read.error));
    const QImage gif = read.image.convertToFormat(QImage::Format_RGB32);
    QVERIFY(gif.width() >= 90 && gif.width() <= 260);
    QVERIFY(gif.height() >= 90 && gif.height() <= 260);
    QCOMPARE(gif.pixel(0, gif.height() - 1), qRgb(255, 255, 255));
    QCOMPARE(window->listedFiles(SidePage::Styles).size(), 2);

    // It places on a photo like any other hairstyle: a click on its thumbnail.
    Document* doc = window->CreateDocument(DocumentSource::FromFile(kSample));
    QVERIFY(doc);
    ThumbnailList* list = window->styles()->stylesList;
    list->waitUntilLoaded();
    const QPoint first = list->view()->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(doc->model().styleFolder(), QStringLiteral("User"));
    QCOMPARE(doc->model().styleType(), 6);
    QCOMPARE(doc->model().styleNumber(), 1);
    QVERIFY(doc->hairstyleOverlay->isVisible());
    QCOMPARE(doc->hairstyleOverlay->size(), gif.size());
    QCOMPARE(doc->windowTitle(), QStringLiteral("1 - U: For Men \u2014 astronaut-portrait.jpg"));
    shot(window.get(), "7-placed");
}

void StylesWizardTest::cancelWritesNothing() {
    StylesWizard* wizard = openWizard();
    QVERIFY(wizard);
    runToLastStep(wizard);
    if (QTest::currentTestFailed())
        return;
    QTest::keyClick(wizard, Qt::Key_Escape);
    for (const QString& type : HairstyleLibrary::TypeCaptions())
        QVERIFY(QDir(ws->path(QStringLiteral("User/") + type)).entryList(QDir::Files).isEmpty());
}

void StylesWizardTest::refusedPhotoIsNamed() {
    StylesWizard* wizard = openWizard();
    QVERIFY(wizard);
    const QString fake = ws->path(QStringLiteral("Photos/not-a-photo.jpg"));
    QFile f(fake);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is text, not a JPEG");
    f.close();
    dialogs->nextOpenFile = fake;
    QSignalSpy read(wizard, &StylesWizard::photoRead);
    QTest::mouseClick(wizard->BtnOpen, Qt::LeftButton);
    QVERIFY(read.wait(120000));
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors.first().contains(QStringLiteral("not-a-photo.jpg")),
             qPrintable(dialogs->errors.first()));
    QCOMPARE(wizard->step(), 0);
    QVERIFY(!wizard->BtnNext->isEnabled());
}

void StylesWizardTest::closingWhileReadingLeavesTheReadingBehind() {
    QPointer<StylesWizard> wizard = openWizard();
    QVERIFY(wizard);
    wizard->openPhoto(kSample);
    QVERIFY(wizard->busy());
    QVERIFY(!wizard->BtnNext->isEnabled());
    QVERIFY(!wizard->BtnOpen->isEnabled());
    QTest::mouseClick(wizard->BtnCancel, Qt::LeftButton);
    QTRY_VERIFY(!wizard);
    // The reading ends on its own, with no window to hear of it.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(dialogs->errors.isEmpty());
}

void StylesWizardTest::blockedFolderKeepsTheLastStep() {
    StylesWizard* wizard = openWizard();
    QVERIFY(wizard);
    runToLastStep(wizard);
    if (QTest::currentTestFailed())
        return;
    // A file stands where the type folder should be.
    const QString folder = ws->path(QStringLiteral("User/Long and Dark"));
    QVERIFY(QDir(folder).removeRecursively());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    wizard->ComboType->setCurrentIndex(5);
    QTest::mouseClick(wizard->BtnSave, Qt::LeftButton);
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors.first().contains(QDir::toNativeSeparators(folder)),
             qPrintable(dialogs->errors.first()));
    QVERIFY(wizard->isVisible());
    QCOMPARE(wizard->step(), 5);
    QVERIFY(wizard->BtnSave->isEnabled());
}

void StylesWizardTest::reachStep(StylesWizard* wizard, int step) {
    dialogs->nextOpenFile = kSample;
    QSignalSpy read(wizard, &StylesWizard::photoRead);
    QTest::mouseClick(wizard->BtnOpen, Qt::LeftButton);
    QVERIFY(read.wait(120000));
    for (int next = 1; next <= step; ++next) {
        QTest::mouseClick(wizard->BtnNext, Qt::LeftButton);
        QCOMPARE(wizard->step(), next);
    }
}

void StylesWizardTest::leavingAsksOnceThereIsWork_data() {
    QTest::addColumn<int>("step");      // reached before leaving (0-based)
    QTest::addColumn<QString>("leave"); // the Cancel button, Escape, the close box or quitting the program
    QTest::addColumn<bool>("yes");      // the answer to the question
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    QTest::newRow("first step, Cancel: nothing to lose") << 0 << "cancel" << false << false << true;
    QTest::newRow("third step, Cancel, No: stays") << 2 << "cancel" << false << true << false;
    QTest::newRow("third step, Cancel, Yes: closes") << 2 << "cancel" << true << true << true;
    QTest::newRow("second step, Escape, No: stays") << 1 << "escape" << false << true << false;
    QTest::newRow("fourth step, close box, Yes: closes") << 3 << "close" << true << true << true;
    QTest::newRow("third step, quit, No: program and wizard stay") << 2 << "quit" << false << true << false;
    QTest::newRow("third step, quit, Yes: closes") << 2 << "quit" << true << true << true;
}

void StylesWizardTest::leavingAsksOnceThereIsWork() {
    QFETCH(int, step);
    QFETCH(QString, leave);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    QPointer<StylesWizard> wizard = openWizard();
    QVERIFY(wizard);
    reachStep(wizard, step);
    if (QTest::currentTestFailed())
        return;
    dialogs->answerYes = yes;
    if (leave == QLatin1String("cancel"))
        QTest::mouseClick(wizard->BtnCancel, Qt::LeftButton);
    else if (leave == QLatin1String("escape"))
        QTest::keyClick(wizard, Qt::Key_Escape);
    else if (leave == QLatin1String("quit"))
        window->close(); // as Exit does
    else
        wizard->close();
    QCOMPARE(dialogs->questions.size(), asked ? 1 : 0);
    if (leave == QLatin1String("quit"))
        QCOMPARE(window->isVisible(), !closes);
    if (asked)
        QCOMPARE(dialogs->questions.at(0),
                 QStringLiteral("Close the Styles Creator Wizard? The hairstyle you are "
                                "making will be lost."));
    if (closes) {
        QTRY_VERIFY(!wizard || !wizard->isVisible());
    } else {
        QVERIFY(wizard && wizard->isVisible());
        QCOMPARE(wizard->step(), step);
    }
}

void StylesWizardTest::findHairWithoutStrokesSaysWhatToBrush() {
    StylesWizard* wizard = openWizard();
    QVERIFY(wizard);
    reachStep(wizard, 3);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(wizard->RadioLasso->isChecked());
    QTest::mouseClick(wizard->BtnFindHair, Qt::LeftButton);
    QCOMPARE(dialogs->informations.size(), 1);
    QVERIFY2(dialogs->informations.at(0).contains(QStringLiteral("Hair Brush")),
             qPrintable(dialogs->informations.at(0)));
    QVERIFY(!wizard->busy());
    // The brush it names is taken up; a stroke with it, and the search runs.
    QVERIFY(wizard->RadioHairBrush->isChecked());
    const QPointF o = HeadMould::kOrigin;
    drag(wizard->canvas(), lineOf(o + QPointF(-45, 12), o + QPointF(45, 12), 10));
    QSignalSpy found(wizard, &StylesWizard::hairFound);
    QTest::mouseClick(wizard->BtnFindHair, Qt::LeftButton);
    QVERIFY(found.wait(120000));
    QCOMPARE(dialogs->informations.size(), 1);
    QVERIFY(wizard->work().hasHair());
}

QTEST_MAIN(StylesWizardTest)
#include "tst_styles_wizard.moc"
