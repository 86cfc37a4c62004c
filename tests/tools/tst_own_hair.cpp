/*
 * Drives the own-hair commands end to end through the main window and checks the mask they select,
 * the tint or hide applied to it, undo, cancel, and closing the document mid-search. Each picture
 * is saved as a file and opened through the open command, using the scripted dialogs from
 * ProgramFixture. init and cleanup run around every test function, so each one starts with a fresh
 * window and an empty dialog record. Tests that must act while the search is under way give
 * WorkHold a callback, and progress() finds the background bar by its object name.
 */
#include "app/MainWindow.h"
#include "components/widgets/BackgroundWork.h"
#include "core/Document.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "support/ProgramFixture.h"
#include "support/WorkHold.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>

namespace {

// Eyes, nose and mouth of the sample portrait, and a bit of the hair.
const QRect kFaceMiddle(195, 100, 60, 55);
// A point in the hair: the found mask must contain it, and every tint or hide must change it.
const QPoint kHair(230, 40);
// A point away from face and hair, which keeps its colour through every command here.
const QPoint kFarAway(60, 470);

// pixel() returns ARGB whatever the format, so images of two formats can be compared. QRect's
// right() and bottom() are inclusive, so the 60 x 55 face rectangle checks all 3300 pixels. Both
// images must cover rect, and the first difference returns false.
bool SamePixels(const QImage& a, const QImage& b, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

} // namespace

class OwnHair : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    // A new fixture and a 1000 x 800 window for each test function; if the window fails to start,
    // QVERIFY fails that test function.
    void init() {
        setUp();
        QVERIFY(startWindow(QSize(1000, 800)));
    }
    void cleanup() { tearDown(); }

    void theKeySelectsTheHairAndAVirtualColourTintsOnlyIt();
    void aPhotoWithoutAFaceIsExplained();
    void cancelLeavesThePhotoUntouched_data();
    void cancelLeavesThePhotoUntouched();
    void closingTheDocumentDropsTheSearch();
    void hidingIsOneUndoStep();

private:
    // Names the file by the number of documents already open (client0.png, then client1.png), so a
    // second open never overwrites the first file. The path is queued before the command asks the
    // dialog for it. Returns the active document, which callers check for null.
    Document* open(const QImage& photo) {
        const QString path = ws->path(QStringLiteral("Photos/client%1.png").arg(window->documents().size()));
        photo.save(path);
        dialogs->nextOpenFile = path;
        clickCommand(CommandId::OpenPhoto);
        return window->activeDocument();
    }
    Document* openPortrait() {
        return open(QImage(QStringLiteral(VELMORA_SAMPLE_PORTRAIT)).convertToFormat(QImage::Format_RGB32));
    }
    QProgressDialog* progress() {
        return window->findChild<QProgressDialog*>(QStringLiteral("BackgroundProgress"));
    }
};

void OwnHair::theKeySelectsTheHairAndAVirtualColourTintsOnlyIt() {
    Document* doc = openPortrait();
    QVERIFY(doc);
    // copy() detaches, so later edits to the shown photo cannot reach before.
    const QImage before = doc->photoView->photo().copy();
    QCOMPARE(window->command(CommandId::SelectOwnHair)->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Shift+H")));
    doc->photoView->setFocus();
    QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    // The search ends in the background, so this waits up to 30 seconds for the mask.
    QTRY_COMPARE_WITH_TIMEOUT(doc->photoView->selection().kind(), PhotoSelection::Kind::Mask, 30000);
    QVERIFY(window->state().LassoMode);
    QVERIFY(doc->photoView->selection().contains(kHair));
    QVERIFY(!doc->photoView->selection().contains(kFaceMiddle.center()));
    QVERIFY(dialogs->informations.isEmpty());

    clickCommand(CommandId::Yellow);
    const QImage after = doc->photoView->photo();
    QVERIFY(after.pixel(kHair) != before.pixel(kHair));
    QVERIFY(SamePixels(after, before, kFaceMiddle));
    QCOMPARE(after.pixel(kFarAway), before.pixel(kFarAway));
    // Colours replace each other, and Back to Normal brings the hair back as it was.
    clickCommand(CommandId::Black);
    clickCommand(CommandId::BackToNormal);
    // Both sides go to RGB32, so the comparison holds whatever format the restored photo is in.
    QCOMPARE(doc->photoView->photo().convertToFormat(QImage::Format_RGB32),
             before.convertToFormat(QImage::Format_RGB32));
}

void OwnHair::aPhotoWithoutAFaceIsExplained() {
    QImage plain(300, 240, QImage::Format_RGB32);
    plain.fill(QColor(180, 170, 160));
    Document* doc = open(plain);
    QVERIFY(doc);
    clickCommand(CommandId::SelectOwnHairButton);
    // Exactly one message, waited for because the search ends in the background.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->informations.size(), 1, 30000);
    QCOMPARE(dialogs->informations.first(), window->MessageText(QStringLiteral("Label322")));
    QVERIFY(!doc->photoView->hasSelection());
    QCOMPARE(doc->photoView->photo().pixel(10, 10), QColor(180, 170, 160).rgb());
}

void OwnHair::cancelLeavesThePhotoUntouched_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("Select Own Hair") << int(CommandId::SelectOwnHair);
    QTest::newRow("Hide Own Hair") << int(CommandId::HideOwnHair);
}

void OwnHair::cancelLeavesThePhotoUntouched() {
    QFETCH(int, command);
    Document* doc = openPortrait();
    QVERIFY(doc);
    const QImage before = doc->photoView->photo().copy();
    WorkHold hold;
    bool clicked = false;
    // The bar shows after half a second; its Cancel is clicked as a user would.
    hold.whileHeld([this, &clicked] {
        // Returns false until the bar is visible with its Cancel button, and true once Cancel has
        // been clicked.
        if (!progress() || !progress()->isVisible())
            return false;
        auto* cancel = progress()->findChild<QPushButton*>(QStringLiteral("BackgroundProgressCancel"));
        if (!cancel)
            return false;
        QTest::mouseClick(cancel, Qt::LeftButton);
        clicked = true;
        return true;
    });
    clickCommand(CommandId(command)); // returns once the search has ended
    // Proves that the bar showed and Cancel was pressed before the search ended.
    QVERIFY(clicked);
    QTRY_VERIFY(!progress() || !progress()->isVisible());
    QCOMPARE(doc->photoView->photo(), before);
    QVERIFY(!doc->photoView->hasSelection());
    QVERIFY(dialogs->informations.isEmpty());
}

void OwnHair::closingTheDocumentDropsTheSearch() {
    QPointer<Document> doc = openPortrait();
    QVERIFY(doc);
    WorkHold hold;
    // Closes the document while the search is held, then releases the hold so the search goes on
    // without its document.
    hold.whileHeld([this, &hold] {
        window->command(CommandId::Close)->trigger();
        hold.release();
        return true;
    });
    clickCommand(CommandId::HideOwnHair);
    // QPointer becomes null when the Document is destroyed, so this waits until the close has
    // finished.
    QTRY_VERIFY(!doc);
    QVERIFY(dialogs->informations.isEmpty());
    QVERIFY(dialogs->errors.isEmpty());
}

void OwnHair::hidingIsOneUndoStep() {
    Document* doc = openPortrait();
    QVERIFY(doc);
    const QImage before = doc->photoView->photo().copy();
    clickCommand(CommandId::HideOwnHair);
    QTRY_VERIFY_WITH_TIMEOUT(doc->photoView->photo().pixel(kHair) != before.pixel(kHair), 30000);
    QTRY_VERIFY(!progress() || !progress()->isVisible());
    QVERIFY(SamePixels(doc->photoView->photo(), before, kFaceMiddle));
    QCOMPARE(doc->photoView->photo().pixel(kFarAway), before.pixel(kFarAway));
    // One Undo brings back the whole photo, which shows the hide was recorded as a single step.
    clickCommand(CommandId::Undo);
    QCOMPARE(doc->photoView->photo().convertToFormat(QImage::Format_RGB32),
             before.convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(OwnHair)
#include "tst_own_hair.moc"
