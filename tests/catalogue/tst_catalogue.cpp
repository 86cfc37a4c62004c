// The hairstyle library on disk and the Styles tab.
#include "app/MainWindow.h"
#include "catalogue/StylesPanel.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/RolloutPanel.h"
#include "components/widgets/ThumbnailList.h"
#include "core/HairstyleLibrary.h"
#include "support/TestWorkspace.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

using namespace HairstyleLibrary;

// Qt Test case for the hairstyle library's naming, ordering and lookup on disk, and for the styles
// side panel of a real MainWindow. Each X_data slot fills a table that QFETCH in the matching X
// slot reads once per row.
class Catalogue : public QObject {
    Q_OBJECT
private slots:
    void numberOfFileName_data();
    void numberOfFileName();
    void listOrder_data();
    void listOrder();
    void documentCaption_data();
    void documentCaption();
    void listingSkipsOddNamesAndFindsAnyCase();
    void listingSkipsPipesAndFolders();
    void pathsFindFilesWhateverTheCase();
    void rolloutCaptionAndButtons();
    void leftClickPlacesTwiceRightClickOnce();
};

// Per the rows, only a bare positive decimal with no sign, no leading zero and no spaces, that
// fits in an int and is followed by ".GIF" in any case, yields its number. Every other name yields
// 0, so 0 means "not a hairstyle". For example, "2147483647.GIF" is the largest int and passes,
// while "2147483648.GIF" is one past it and gives 0.
void Catalogue::numberOfFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << "12.GIF" << 12;
    QTest::newRow("lower-case extension") << "7.gif" << 7;
    QTest::newRow("mixed-case extension") << "3.Gif" << 3;
    QTest::newRow("largest 32-bit") << "2147483647.GIF" << 2147483647;
    QTest::newRow("beyond 32 bits") << "2147483648.GIF" << 0;
    QTest::newRow("far beyond") << "99999999999999.GIF" << 0;
    QTest::newRow("letters") << "abc.GIF" << 0;
    QTest::newRow("copy") << "1 (copy).GIF" << 0;
    QTest::newRow("leading zero") << "01.GIF" << 0;
    QTest::newRow("zero") << "0.GIF" << 0;
    QTest::newRow("negative") << "-1.GIF" << 0;
    QTest::newRow("plus sign") << "+1.GIF" << 0;
    QTest::newRow("other extension") << "1.PNG" << 0;
    QTest::newRow("extension only") << ".GIF" << 0;
    QTest::newRow("spaces") << " 1.GIF" << 0;
}

void Catalogue::numberOfFileName() {
    QFETCH(QString, name);
    QFETCH(int, number);
    QCOMPARE(NumberOfFileName(name), number);
}

// The rows pair the order found on disk with the order listed. Sorting is by numeric value, not by
// text, so 10 follows 9 rather than 1. Gaps such as 1, 2, 5 stay as they are and are not
// renumbered.
void Catalogue::listOrder_data() {
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("3, 1, 2") << QList<int>{3, 1, 2} << QList<int>{1, 2, 3};
    QTest::newRow("1, 10, 2 .. 9") << QList<int>{1, 10, 2, 3, 4, 5, 6, 7, 8, 9}
                                   << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("reversed") << QList<int>{5, 4, 3, 2, 1} << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("gap: 1, 2, 5") << QList<int>{1, 2, 5} << QList<int>{1, 2, 5};
    QTest::newRow("gap arriving first") << QList<int>{5, 1, 2} << QList<int>{1, 2, 5};
    QTest::newRow("gaps, any order") << QList<int>{7, 5, 1} << QList<int>{1, 5, 7};
    QTest::newRow("empty") << QList<int>{} << QList<int>{};
}

// Builds an entry named "<n>.GIF" for each found number, runs them through ArrangeInListOrder, and
// compares only the numbers of the result.
void Catalogue::listOrder() {
    QFETCH(QList<int>, found);
    QFETCH(QList<int>, listed);
    QList<Entry> entries;
    for (int n : found)
        entries.append({n, QString::number(n) + QStringLiteral(".GIF")});
    QList<int> result;
    for (const Entry& e : ArrangeInListOrder(entries))
        result.append(e.number);
    QCOMPARE(result, listed);
}

// The rows expect the folder to shorten in the caption: "Styles3" becomes "S3" and "User" becomes
// "U", followed by the type's caption. For example, Styles3 with type 4 and number 12 gives "12 -
// S3: Long and Light".
void Catalogue::documentCaption_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("caption");
    QTest::newRow("numbered folder") << "Styles3" << 4 << 12 << "12 - S3: Long and Light";
    QTest::newRow("first of Styles4") << "Styles4" << 0 << 1 << "1 - S4: Short and Light";
    QTest::newRow("user folder") << "User" << 6 << 3 << "3 - U: For Men";
}

void Catalogue::documentCaption() {
    QFETCH(QString, folder);
    QFETCH(int, type);
    QFETCH(int, number);
    QFETCH(QString, caption);
    QCOMPARE(DocumentCaption(folder, type, number), caption);
}

// Ten files are written into User/For Men, and only 1, 2 and 3 may be listed. "1.gif" and "1.GIF"
// are two files on a case-sensitive disk, yet number 1 appears once. "4.txt" is dropped for its
// extension and "99999999999.GIF" because it overflows an int.
void Catalogue::listingSkipsOddNamesAndFindsAnyCase() {
    TestWorkspace ws;
    const QString type = QStringLiteral("For Men");
    for (const char* name : {"2.GIF", "1.gif", "1.GIF", "3.Gif", "abc.GIF", "1 (copy).GIF", "01.GIF",
                             "-1.GIF", "99999999999.GIF", "4.txt"})
        ws.addHairstyle(QStringLiteral("User"), type, QLatin1String(name), QSize(20, 30));
    // TypeIndexOf turns the type folder's name into the index that ListHairstyles takes.
    const QList<Entry> list = ListHairstyles(ws.programDir(), QStringLiteral("User"), TypeIndexOf(type));
    QList<int> numbers;
    for (const Entry& e : list)
        numbers.append(e.number);
    QCOMPARE(numbers, (QList<int>{1, 2, 3}));
    // Where two spellings of one number exist, the upper-case ".GIF" path is the one kept.
    QVERIFY(list.at(0).path.endsWith(QStringLiteral("User/For Men/1.GIF"))); // the usual spelling wins
}

// A FIFO named 2.GIF and a directory named 3.GIF sit beside a real 1.GIF. Listing must return only
// the regular file, and HairstyleExists must answer no for the pipe.
void Catalogue::listingSkipsPipesAndFolders() {
    TestWorkspace ws;
    const QString dir = ws.path(QStringLiteral("Styles1/Long and Dark"));
    ws.addHairstyle(QStringLiteral("Styles1"), QStringLiteral("Long and Dark"), QStringLiteral("1.GIF"),
                    QSize(8, 8));
    // A pipe would block any reader that opened it.
    QCOMPARE(mkfifo(QFile::encodeName(dir + QStringLiteral("/2.GIF")).constData(), 0600), 0);
    // A directory whose name looks like a hairstyle file.
    QDir().mkpath(dir + QStringLiteral("/3.GIF"));
    // Type index 5 is the Long and Dark folder filled above.
    const QList<Entry> list = ListHairstyles(ws.programDir(), QStringLiteral("Styles1"), 5);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).number, 1);
    QVERIFY(!HairstyleExists(ws.programDir(), QStringLiteral("Styles1"), 5, 2));
}

// The type folder is renamed into a different case and the file is written with a lower-case
// extension. HairstylePath, HairstyleExists and ListHairstyles under type index 3 must still find
// hairstyle 5.
void Catalogue::pathsFindFilesWhateverTheCase() {
    TestWorkspace ws;
    // A library copied from elsewhere: type folder and extension in other cases.
    QDir(ws.path(QStringLiteral("Styles2")))
        .rename(QStringLiteral("Medium and Dark"), QStringLiteral("medium AND dark"));
    ws.addHairstyle(QStringLiteral("Styles2"), QStringLiteral("medium AND dark"), QStringLiteral("5.gif"),
                    QSize(9, 9));
    const QString path = HairstylePath(ws.programDir(), QStringLiteral("Styles2"), 3, 5);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QVERIFY(HairstyleExists(ws.programDir(), QStringLiteral("Styles2"), 3, 5));
    QCOMPARE(ListHairstyles(ws.programDir(), QStringLiteral("Styles2"), 3).size(), 1);
    // A missing one yields the usual spelling, for messages.
    QVERIFY(
        HairstylePath(ws.programDir(), QStringLiteral("Styles2"), 3, 6).endsWith(QStringLiteral("/6.GIF")));
}

// Settings written before the window is built choose the starting folder and type. The caption
// joins them with " - ", and the BTS2 and BTLE buttons start checked.
void Catalogue::rolloutCaptionAndButtons() {
    TestWorkspace ws;
    Registry::WriteValue(QStringLiteral("StylesButton"), QStringLiteral("Styles2"));
    Registry::WriteValue(QStringLiteral("TypeButton"), QStringLiteral("Long and Dark"));
    for (const char* name : {"3.GIF", "1.GIF", "2.GIF"})
        ws.addHairstyle(QStringLiteral("Styles2"), QStringLiteral("Long and Dark"), QLatin1String(name),
                        QSize(12, 12));
    MainWindow window(ws.programDir());
    StylesPanel* styles = window.styles();
    QCOMPARE(styles->JvRollout1->caption(), QStringLiteral("Styles2 - Long and Dark"));
    QVERIFY(window.findChild<QToolButton*>(QStringLiteral("BTS2"))->isChecked());
    QVERIFY(window.findChild<QToolButton*>(QStringLiteral("BTLE"))->isChecked());

    // The three files were written as 3, 1, 2 but come back as rows captioned 1, 2, 3.
    styles->RefreshStyles();
    QCOMPARE(styles->stylesList->count(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(styles->stylesList->entry(row).caption, QString::number(row + 1));

    // Clicking the current folder again reloads and writes ": ".
    window.findChild<QToolButton*>(QStringLiteral("BTS2"))->click();
    QCOMPARE(styles->JvRollout1->caption(), QStringLiteral("Styles2: Long and Dark"));
    QCOMPARE(styles->stylesList->count(), 3);
    // BTFM switches to type index 6, which has no files here, so the list empties while the folder
    // stays Styles2.
    window.findChild<QToolButton*>(QStringLiteral("BTFM"))->click();
    QCOMPARE(styles->JvRollout1->caption(), QStringLiteral("Styles2: For Men"));
    QCOMPARE(window.currentTypeIndex(), 6);
    QCOMPARE(styles->stylesList->count(), 0);
    // BTUS changes only the folder; the type stays For Men.
    window.findChild<QToolButton*>(QStringLiteral("BTUS"))->click();
    QCOMPARE(window.state().StyleFolder, QStringLiteral("User"));
    QCOMPARE(styles->JvRollout1->caption(), QStringLiteral("User: For Men"));
}

// A left click on a thumbnail must call PlaceHairstyle twice, with StyleSelectCount at 1 and then
// 2. A right click must call it once, and a click below the entries not at all.
void Catalogue::leftClickPlacesTwiceRightClickOnce() {
    TestWorkspace ws;
    ws.addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                    QSize(12, 12));
    MainWindow window(ws.programDir());
    // Shown at a real size so that the list has a laid-out viewport to click into.
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showSidePage(SidePage::Styles, true);
    ThumbnailList* list = window.styles()->stylesList;
    // Until the thumbnails are loaded, visualRect may not give the entry's place.
    list->waitUntilLoaded();
    QStringList placed;
    QList<int> counts;
    // The hook is replaced by a lambda that records the path and the counter at each call, so the
    // test sees every call in order.
    window.styles()->PlaceHairstyle = [&](const QString& path) {
        placed.append(path);
        counts.append(window.state().StyleSelectCount);
    };
    const QPoint centre = list->view()->visualRect(list->model()->index(0)).center();
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(counts, (QList<int>{1, 2}));
    QVERIFY(placed.at(0).endsWith(QStringLiteral("Short and Light/1.GIF")));
    counts.clear();
    QTest::mouseClick(list->view()->viewport(), Qt::RightButton, {}, centre);
    QCOMPARE(counts, (QList<int>{1}));
    counts.clear();
    // In viewport coordinates, (190, 400) lies below the single entry of this 900 by 700 window.
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, QPoint(190, 400)); // below the entries
    QCOMPARE(counts, QList<int>{});
}

QTEST_MAIN(Catalogue)
#include "tst_catalogue.moc"
