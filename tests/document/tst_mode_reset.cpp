// The document subsystem on its own, against a stand-in for the main window:
// the mode reset and the hand-over of mouse events to the retouch tool.
#include "components/widgets/DesignerPanel.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "core/RetouchTool.h"
#include "document/MoveResizeMode.h"
#include "document/PhotoDocument.h"
#include "support/FakeMainContext.h"

#include <QTest>

namespace {

// Records what the document hands it.
struct RecordingTool : RetouchTool {
    struct Call {
        char what; // 'p'ress, 'm'ove, 'r'elease
        Target target;
        QPoint point;
    };
    QList<Call> calls;
    // The picture pixel under the pointer.
    void press(Document&, Target target, const Pointer& pointer, Qt::MouseButton,
               Qt::KeyboardModifiers) override {
        calls.append({'p', target, pointer.at(0, 0)});
    }
    void move(Document&, Target target, const Pointer& pointer, Qt::MouseButtons) override {
        calls.append({'m', target, pointer.at(0, 0)});
    }
    void release(Document&, Target target, const Pointer& pointer, Qt::MouseButton) override {
        calls.append({'r', target, pointer.at(0, 0)});
    }
};

} // namespace

class ModeReset : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resetEndsToolsAndRecordsTheHairstyle();
    void mouseGoesToTheToolThatIsOn();
    void noToolNoHandOver();

private:
    std::unique_ptr<FakeMainContext> main;
    std::unique_ptr<PhotoDocument> doc;
};

void ModeReset::init() {
    main = std::make_unique<FakeMainContext>();
    doc = std::make_unique<PhotoDocument>(*main);
    doc->resize(202, 102);
    doc->AlignPhotoViewToClient();
    doc->photoView->setPhoto(QImage(200, 100, QImage::Format_RGB32));
    QImage hair(50, 40, QImage::Format_RGB32);
    hair.fill(Qt::white);
    doc->hairstyleOverlay->setPicture(hair);
    doc->hairstyleOverlay->setGeometry(10, 20, 100, 20); // twice as wide, half as high as its natural size
    doc->lbW = 50;
    doc->lbH = 40;
    doc->show();
    QVERIFY(QTest::qWaitForWindowExposed(doc.get()));
    main->active = doc.get();
}

void ModeReset::cleanup() {
    doc.reset();
    main.reset();
}

void ModeReset::resetEndsToolsAndRecordsTheHairstyle() {
    MoveResizeMode mode(*main);
    WorkingState& s = main->state();
    s.Tool = RetouchToolChoice::MakeUp;
    s.ColorLock = true;
    s.LassoMode = true;
    main->command(CommandId::MoveResizeButton)->setCheckable(true);

    main->click(CommandId::MoveResizeButton);

    QVERIFY(!s.PencilTool() && !s.MakeUpTool() && !s.ColorLock && !s.LassoMode);
    QCOMPARE(main->colorLockReleases, 1);
    QVERIFY(main->command(CommandId::MoveResizeButton)->isChecked());
    QVERIFY(doc->RT1->isActive());
    QCOMPARE(doc->photoView->interaction(), PhotoView::Interaction::Scroll);
    QCOMPARE(QPoint(doc->lbLeft, doc->lbTop), QPoint(10, 20));
    QCOMPARE(s.StyleScaleX, 2.0);
    QCOMPARE(s.StyleScaleY, 0.5);
}

void ModeReset::mouseGoesToTheToolThatIsOn() {
    RecordingTool tool;
    main->setRetouchTool(RetouchToolChoice::Pencil, &tool);
    main->state().Tool = RetouchToolChoice::Pencil;
    // The photo is shown at one pixel per pixel, so view and photo points agree.
    QTest::mousePress(doc->photoView, Qt::LeftButton, {}, QPoint(150, 60));
    QTest::mouseRelease(doc->photoView, Qt::LeftButton, {}, QPoint(150, 60));
    // The hairstyle is stretched: its own pixels are half the x and twice the y,
    // taken at the centre of the screen pixel (40.5 / 2, 10.5 x 2).
    QTest::mousePress(doc->hairstyleOverlay, Qt::LeftButton, {}, QPoint(40, 10));

    QCOMPARE(tool.calls.size(), 3);
    QCOMPARE(tool.calls[0].what, 'p');
    QCOMPARE(tool.calls[0].target, RetouchTool::Target::Photo);
    QCOMPARE(tool.calls[0].point, QPoint(150, 60));
    QCOMPARE(tool.calls[1].what, 'r');
    QCOMPARE(tool.calls[2].target, RetouchTool::Target::Hairstyle);
    QCOMPARE(tool.calls[2].point, QPoint(20, 21));
}

void ModeReset::noToolNoHandOver() {
    // Without a tool a press on the photo still saves the undo state, as always.
    doc->UndoPhoto = QImage();
    QTest::mousePress(doc->photoView, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!doc->UndoPhoto.isNull());
}

QTEST_MAIN(ModeReset)
#include "tst_mode_reset.moc"
