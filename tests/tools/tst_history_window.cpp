// Edit > History as a user meets it: opened from the menu's key, steps chosen
// with the mouse and the keyboard, following the active document.
#include "app/MainWindow.h"
#include "core/PhotoView.h"
#include "document/PhotoDocument.h"
#include "support/ProgramFixture.h"
#include "tools/HistoryWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

class HistoryWindowTest : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsStepsWithThumbnails();
    void clickJumps_data();
    void clickJumps();
    void keyboardChoosesAStep();
    void undoAndRedoFromTheWindow();
    void followsTheActiveDocument();
    void jumpKeepsAChangeNotSaved();
    void textsFollowTheLanguage();

private:
    Document* openPhoto(QColor colour);
    void trigger(const char* command) { window->command(*CommandByName(QLatin1String(command)))->trigger(); }
    // A stroke's worth on the photo: the press saves the photo, then the pixels change.
    QImage paint(Document* doc, QColor colour);
    HistoryWindow* history() const { return window->historyWindow(); }
    QListWidget* steps() const { return history()->LB_PASSOS; }
    void openWindow();
    void clickRow(int row);
    int markedRow() const;
};

void HistoryWindowTest::init() {
    setUp();
    for (const char* name : {"English.ini", "Portugues.ini"})
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + QLatin1String(name),
                            ws->path(QLatin1String(name))));
    QVERIFY(startWindow(QSize(1200, 900)));
}

void HistoryWindowTest::cleanup() {
    tearDown();
}

Document* HistoryWindowTest::openPhoto(QColor colour) {
    QImage photo(241, 313, QImage::Format_RGB32);
    photo.fill(colour);
    const QString path = ws->path(QStringLiteral("Photos/photo%1.png").arg(window->documents().size()));
    photo.save(path);
    dialogs->nextOpenFile = path;
    trigger("AbrirFoto1");
    return window->activeDocument();
}

QImage HistoryWindowTest::paint(Document* doc, QColor colour) {
    QTest::mouseClick(doc->photoView, Qt::LeftButton, {}, QPoint(10, 10));
    QImage& photo = doc->photoView->photoForEditing();
    for (int y = 20; y < 60; ++y)
        for (int x = 20; x < 80; ++x)
            photo.setPixelColor(x, y, colour);
    doc->photoView->photoChanged(QRect(20, 20, 60, 40));
    return photo.copy();
}

void HistoryWindowTest::openWindow() {
    // Ctrl+H, the menu item's key, as typed on the main window.
    QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(history()->isVisible());
    // A tool window counts as active with its frame; wait until it has the keyboard itself.
    QTRY_COMPARE(QApplication::activeWindow(), history());
}

void HistoryWindowTest::clickRow(int row) {
    QListWidgetItem* item = steps()->item(row);
    QVERIFY(item);
    steps()->scrollToItem(item);
    QTest::mouseClick(steps()->viewport(), Qt::LeftButton, {}, steps()->visualItemRect(item).center());
}

int HistoryWindowTest::markedRow() const {
    int marked = -1;
    for (int row = 0; row < steps()->count(); ++row) {
        if (steps()->item(row)->font().bold()) {
            if (marked >= 0)
                return -2; // more than one
            marked = row;
        }
    }
    return marked;
}

void HistoryWindowTest::listsStepsWithThumbnails() {
    Document* doc = openPhoto(QColor(30, 60, 90));
    QVERIFY(doc);
    trigger("BT_SQUARE");
    paint(doc, Qt::green);
    paint(doc, Qt::red);
    // The opened photo, and the green that the second press saved (the first
    // press found the photo as opened).
    openWindow();
    QCOMPARE(steps()->count(), 2);
    QCOMPARE(markedRow(), 1);
    QCOMPARE(steps()->item(1)->text(), QStringLiteral("Step 2 (current)"));
    QCOMPARE(steps()->item(0)->text(), QStringLiteral("Step 1"));
    QCOMPARE(steps()->currentRow(), 1);
    QVERIFY(!steps()->accessibleName().isEmpty());
    QVERIFY(!history()->BT_FECHAR->accessibleName().isEmpty());
    // Each step shows its photo: the first is the colour of the opened photo,
    // the last shows the green square of the first stroke.
    const QImage first = steps()->item(0)->icon().pixmap(HistoryWindow::ThumbnailEdge).toImage();
    const QImage last = steps()->item(1)->icon().pixmap(HistoryWindow::ThumbnailEdge).toImage();
    QVERIFY(!first.isNull());
    const QPoint middle(first.width() / 2, first.height() / 2);
    QCOMPARE(first.pixelColor(middle), QColor(30, 60, 90));
    const QPoint square(first.width() * 50 / 241, first.height() * 40 / 313);
    QCOMPARE(first.pixelColor(square), QColor(30, 60, 90));
    QCOMPARE(last.pixelColor(square), QColor(Qt::green));
    QVERIFY(history()->lblMemoria->text().contains(QStringLiteral("512 MB")));
    // A new step shows up while the window is open.
    paint(doc, Qt::blue);
    QCOMPARE(steps()->count(), 3);
    QCOMPARE(markedRow(), 2);
    // Escape closes it.
    QTest::keyClick(steps(), Qt::Key_Escape);
    QVERIFY(!history()->isVisible());
}

void HistoryWindowTest::clickJumps_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("back to the first") << QList<int>{0};
    QTest::newRow("back, then forward again") << QList<int>{1, 3};
    QTest::newRow("around") << QList<int>{2, 0, 3, 1, 1};
}

void HistoryWindowTest::clickJumps() {
    QFETCH(QList<int>, rows);
    Document* doc = openPhoto(QColor(30, 60, 90));
    QVERIFY(doc);
    trigger("BT_SQUARE");
    QList<QImage> states{doc->photoView->photo().copy()};
    for (QColor colour : {QColor(Qt::green), QColor(Qt::red), QColor(Qt::blue)})
        states.append(paint(doc, colour));
    trigger("BT_SQUARE");
    QTest::mouseClick(doc->photoView, Qt::LeftButton, {}, QPoint(10, 10)); // saves the blue
    openWindow();
    QCOMPARE(steps()->count(), 4);
    for (int row : rows) {
        clickRow(row);
        QCOMPARE(doc->photoView->photo(), states[row]);
        QCOMPARE(markedRow(), row);
        QCOMPARE(steps()->count(), 4); // going to a step drops none
    }
}

void HistoryWindowTest::keyboardChoosesAStep() {
    Document* doc = openPhoto(QColor(30, 60, 90));
    QVERIFY(doc);
    trigger("BT_SQUARE");
    const QImage opened = doc->photoView->photo().copy();
    const QImage green = paint(doc, Qt::green);
    paint(doc, Qt::red);
    openWindow();
    QCOMPARE(QApplication::focusWidget(), steps());
    // The arrows only move the choice; Enter goes there.
    QTest::keyClick(steps(), Qt::Key_Up);
    QTest::keyClick(steps(), Qt::Key_Up);
    QCOMPARE(steps()->currentRow(), 0);
    QCOMPARE(markedRow(), 1);
    QVERIFY(doc->photoView->photo() != opened);
    QTest::keyClick(steps(), Qt::Key_Return);
    QCOMPARE(doc->photoView->photo(), opened);
    QCOMPARE(markedRow(), 0);
    QCOMPARE(steps()->count(), 3);   // the red, never saved, is kept as a step
    QVERIFY(history()->isVisible()); // Enter is the list's, not the Close button's
    QTest::keyClick(steps(), Qt::Key_Down);
    QTest::keyClick(steps(), Qt::Key_Enter);
    QCOMPARE(doc->photoView->photo(), green);
    QCOMPARE(markedRow(), 1);
}

void HistoryWindowTest::undoAndRedoFromTheWindow() {
    Document* doc = openPhoto(QColor(30, 60, 90));
    QVERIFY(doc);
    trigger("BT_SQUARE");
    const QImage opened = doc->photoView->photo().copy();
    const QImage green = paint(doc, Qt::green);
    openWindow();
    QCOMPARE(steps()->count(), 1);
    // The keys of Undo and Redo work while the window has the keyboard, and the
    // mark follows; the green, not saved yet, becomes a step Redo returns to.
    QTest::keyClick(steps(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc->photoView->photo(), opened);
    QCOMPARE(steps()->count(), 2);
    QCOMPARE(markedRow(), 0);
    QTest::keyClick(steps(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(doc->photoView->photo(), green);
    QCOMPARE(markedRow(), 1);
    // The Close button.
    QTest::mouseClick(history()->BT_FECHAR, Qt::LeftButton);
    QVERIFY(!history()->isVisible());
}

void HistoryWindowTest::followsTheActiveDocument() {
    Document* first = openPhoto(QColor(30, 60, 90));
    QVERIFY(first);
    trigger("BT_SQUARE");
    paint(first, Qt::green);
    paint(first, Qt::red);
    openWindow();
    QCOMPARE(history()->document(), first);
    QCOMPARE(steps()->count(), 2);
    Document* second = openPhoto(QColor(200, 100, 50));
    QVERIFY(second && second != first);
    QCOMPARE(history()->document(), second);
    QCOMPARE(steps()->count(), 1);
    QCOMPARE(markedRow(), 0);
    const QImage firstPhoto = first->photoView->photo().copy();
    clickRow(0); // the second document's only step: nothing of the first moves
    QCOMPARE(first->photoView->photo(), firstPhoto);
    // Back to the first document.
    window->MdiArea()->setActiveSubWindow(window->MdiArea()->subWindowList().constFirst());
    QCOMPARE(history()->document(), first);
    QCOMPARE(steps()->count(), 2);
    // Closing every document leaves the list empty and says why.
    trigger("FecharTudo1");
    QCOMPARE(steps()->count(), 0);
    QVERIFY(!steps()->isEnabled());
    QCOMPARE(history()->lblMemoria->text(), QStringLiteral("Open a photo to see its steps."));
}

void HistoryWindowTest::jumpKeepsAChangeNotSaved() {
    Document* doc = openPhoto(QColor(30, 60, 90));
    QVERIFY(doc);
    trigger("BT_SQUARE");
    const QImage opened = doc->photoView->photo().copy();
    paint(doc, Qt::green);
    const QImage red = paint(doc, Qt::red); // never saved by a press
    openWindow();
    QCOMPARE(steps()->count(), 2);
    clickRow(0);
    QCOMPARE(doc->photoView->photo(), opened);
    QCOMPARE(steps()->count(), 3); // the red became a step of its own
    clickRow(2);
    QCOMPARE(doc->photoView->photo(), red);
}

void HistoryWindowTest::textsFollowTheLanguage() {
    Document* doc = openPhoto(QColor(30, 60, 90));
    QVERIFY(doc);
    trigger("BT_SQUARE");
    paint(doc, Qt::green);
    paint(doc, Qt::red);
    openWindow();
    trigger("Portugus1");
    QApplication::processEvents(); // the list is rewritten once every text is translated
    QCOMPARE(history()->windowTitle(), QString::fromUtf8("Histórico"));
    QCOMPARE(steps()->item(0)->text(), QStringLiteral("Passo 1"));
    QCOMPARE(steps()->item(1)->text(), QStringLiteral("Passo 2 (atual)"));
    QVERIFY(history()->lblMemoria->text().startsWith(QString::fromUtf8("Memória")));
    trigger("English1");
    QApplication::processEvents();
    QCOMPARE(steps()->item(1)->text(), QStringLiteral("Step 2 (current)"));
}

QTEST_MAIN(HistoryWindowTest)
#include "tst_history_window.moc"
