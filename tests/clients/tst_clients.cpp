/*
 * Tests the client store and the client features of the main window. The first group of tests
 * calls ClientStore and ConsultationHandout directly against a temporary root folder. The second
 * group starts the whole window through ProgramFixture and drives it with menu commands and
 * simulated input, answering file pickers and questions through the fixture's dialogs member. init
 * points HOME and XDG_DATA_HOME into a temporary home before setUp, so that trashed clients land
 * there; cleanup restores both and the default locale after tearDown. Window tests call start
 * first, and most of them build a client with a copied photo and one saved look through
 * openPhotoIntoClientWithLook.
 */
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "clients/BeforeAfter.h"
#include "clients/ClientsPanel.h"
#include "clients/LooksComparison.h"
#include "collections/ConsultationHandout.h"
#include "collections/GalleryPanel.h"
#include "collections/PhotosPanel.h"
#include "collections/PictureFolder.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/ThumbnailList.h"
#include "core/ClientStore.h"
#include "core/Document.h"
#include "core/HairstyleDisplayNames.h"
#include "core/HairstyleOverlay.h"
#include "support/FileSizeLimit.h"
#include "support/PdfTools.h"
#include "support/ProgramFixture.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using ClientStore::Entry;
using ClientStore::Record;

namespace {
// Flat fill colour for the generated portrait photos.
const QColor kPhoto(200, 170, 150);

// A record holding only a name, with created and lastVisit set to the same fixed day, so later
// reads can check that created survives a rewrite.
Record named(const QString& name) {
    Record r;
    r.name = name;
    r.created = r.lastVisit = QDate(2026, 12, 1);
    return r;
}

// Lists every entry, hidden and system ones included, sorted by name. A stray temporary or dot
// file left behind by a write therefore shows up in the comparisons.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Runs an external tool through PdfTools and returns what it printed.
QString run(const char* program, const QStringList& arguments) {
    return PdfTools::Run(program, arguments);
}

// The sizes of the pictures a PDF holds, "width x height", as pdfimages lists them.
QStringList pdfPictureSizes(const QString& pdf) {
    return PdfTools::PictureSizes(VELMORA_PDFIMAGES, pdf);
}

// Answers the next modal dialog of type T with fill(dialog), once it is up.
template <typename T> void whenModal(std::function<void(T&)> fill) {
    // The timer is parented to the application rather than held locally, so it keeps polling after
    // this function returns and while the command that opens the dialog runs its modal loop. It
    // checks every 20 ms.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, fill] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer stops and is scheduled for deletion before fill runs, so fill runs at most
            // once per call.
            timer->stop();
            timer->deleteLater();
            fill(*dialog);
        }
    });
    timer->start();
}
} // namespace

class Clients : public QObject, public ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storedUnderSafeFolderAndShownAsTyped_data();
    void storedUnderSafeFolderAndShownAsTyped();
    void search_data();
    void search();
    void renameKeepsTheFolderAndItsFiles();
    void unreadableRecordIsReportedAndNeverWritten_data();
    void unreadableRecordIsReportedAndNeverWritten();
    void recordNeverPointsOutsideTheFolder();
    void fullDiskLosesNothing();
    void importedPhotoNeverReplacesOne();
    void paperFollowsTheLocale_data();
    void paperFollowsTheLocale();

    void newClientFromTheMenu();
    void photoOpensIntoTheClientAndTheLookIsSavedThere();
    void handoutReadsBack_data();
    void handoutReadsBack();
    void deletionNamesTheClientAndCountsTheFiles();
    void beforeAfterDividerFollowsMouseAndKeys();
    void markedLooksSideBySide();

private:
    void start();
    // A client made through File > New Client, typed into its dialog.
    void makeClientFromMenu(const QString& name, const QString& notes);
    Document* openPhotoIntoClientWithLook();

    // Held by pointer so that each test gets fresh folders in init and drops them in cleanup,
    // after the environment has been restored.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QTemporaryDir> root;
    // The values of HOME and XDG_DATA_HOME, and the default locale, as they were before init
    // changed them; cleanup puts them back.
    QByteArray oldHome, oldDataHome;
    QLocale oldLocale;
};

// The old locale and environment are saved first, then both variables are redirected, and only
// then is setUp called. This way, whatever the program reads of them sees the test's home. Each
// test also gets one hairstyle, Styles4/Short and Light/1.GIF, at 100 by 80 pixels.
void Clients::init() {
    home = std::make_unique<QTemporaryDir>();
    root = std::make_unique<QTemporaryDir>();
    oldLocale = QLocale();
    oldHome = qgetenv("HOME");
    oldDataHome = qgetenv("XDG_DATA_HOME");
    // Deleted clients go to a trash of the test's own.
    qputenv("HOME", QFile::encodeName(home->path()));
    QVERIFY(QDir(home->path()).mkpath(QStringLiteral("share")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home->filePath(QStringLiteral("share"))));
    setUp();
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     QSize(100, 80));
}

// tearDown runs while the redirected paths still exist. qgetenv returns the same empty value for
// an unset variable and an empty one, so an empty saved XDG_DATA_HOME is unset rather than set to
// empty.
void Clients::cleanup() {
    tearDown();
    qputenv("HOME", oldHome);
    if (oldDataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
    home.reset();
    root.reset();
    QLocale::setDefault(oldLocale);
}

// QTRY_VERIFY polls until FirstActivation clears, so no command reaches the window before its
// first activation has run.
void Clients::start() {
    QVERIFY(startWindow(QSize(1000, 760)));
    QTRY_VERIFY(!window->state().FirstActivation);
}

// Names that try to leave the folder, hide it, or break its name: separators, parent references, a
// dot name, control characters, 300 accented letters, an emoji placed where a length cut could
// split its surrogate pair, and characters that other file systems refuse.
void Clients::storedUnderSafeFolderAndShownAsTyped_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("Ana Souza");
    QTest::newRow("accents") << QStringLiteral("João Araújo");
    QTest::newRow("slashes") << QStringLiteral("a/b\\c");
    QTest::newRow("parent path") << QStringLiteral("../../x");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("hidden") << QStringLiteral(".bashrc");
    QTest::newRow("control characters") << QStringLiteral("Ana\nBea\t\x1b[31m");
    QTest::newRow("very long") << QString(300, QChar(0x00E9));
    QTest::newRow("emoji at the cut") << QString(59, QLatin1Char('a')) + QStringLiteral("\U0001F600 z");
    QTest::newRow("reserved elsewhere") << QStringLiteral("who? <me>: \"x\"|*");
}

void Clients::storedUnderSafeFolderAndShownAsTyped() {
    QFETCH(QString, name);
    QString error;
    // Create returns no value on failure and writes the reason into error.
    const std::optional<Entry> made = ClientStore::Create(root->path(), named(name), &error);
    QVERIFY2(made, qPrintable(error));
    // Directly under the clients' folder, visible, within the length, of characters any system takes.
    const QFileInfo folder(made->folder);
    // Whatever the name held, the folder's parent is the root itself, never a folder above or
    // below it.
    QCOMPARE(folder.absolutePath(), QDir(root->path()).absolutePath());
    const QString folderName = folder.fileName();
    QVERIFY(!folderName.startsWith(QLatin1Char('.')));
    QVERIFY(folderName.size() <= ClientStore::MaxFolderNameLength);
    // Refused characters: both slashes, the other reserved punctuation, the ASCII control
    // characters 0 to 31, and DEL.
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f\\x7f]"));
    QVERIFY2(!folderName.contains(refused), qPrintable(folderName));
    // A trailing high surrogate would mean that shortening the name cut a character in two.
    QVERIFY(!folderName.back().isHighSurrogate());
    QCOMPARE(entriesOf(made->folder), (QStringList{"Gallery", "Photos", "client.json"}));
    // Read back, the name is the one typed.
    const QList<Entry> listed = ClientStore::List(root->path());
    QCOMPARE(listed.size(), 1);
    QVERIFY(listed[0].ok());
    QCOMPARE(listed[0].record.name, name);
    QCOMPARE(listed[0].shownName(), name);
    // The same name again makes a second client, never joins the first.
    const std::optional<Entry> again = ClientStore::Create(root->path(), named(name), &error);
    QVERIFY(again);
    QVERIFY(again->folder != made->folder);
    QCOMPARE(ClientStore::List(root->path()).size(), 2);
}

// Search ignores case, matches anywhere in the name, trims spaces from the text, and keeps
// everyone for an empty text. The clients are created as Bruno, Ana Souza, ana maria, yet the rows
// expect case-insensitive alphabetical order.
void Clients::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("everyone") << QString() << QStringList{"ana maria", "Ana Souza", "Bruno"};
    QTest::newRow("any case") << QStringLiteral("ANA") << QStringList{"ana maria", "Ana Souza"};
    QTest::newRow("inside the name") << QStringLiteral("souza") << QStringList{"Ana Souza"};
    QTest::newRow("spaces around") << QStringLiteral("  bruno ") << QStringList{"Bruno"};
    QTest::newRow("nobody") << QStringLiteral("zz") << QStringList{};
}

void Clients::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QString error;
    for (const char* name : {"Bruno", "Ana Souza", "ana maria"})
        QVERIFY(ClientStore::Create(root->path(), named(QString::fromUtf8(name)), &error));
    QStringList names;
    for (const Entry& e : ClientStore::Search(ClientStore::List(root->path()), text))
        names.append(e.shownName());
    QCOMPARE(names, found);
}

// The new name contains a slash, yet the folder and the photo inside it stay where they were. The
// read-back keeps the new name and phone, and the original created day. The folder gains no extra
// entry, such as a leftover temporary file.
void Clients::renameKeepsTheFolderAndItsFiles() {
    QString error;
    std::optional<Entry> client = ClientStore::Create(root->path(), named(QStringLiteral("Ana")), &error);
    QVERIFY(client);
    QVERIFY(writeFile(client->photosFolder() + QStringLiteral("/a.jpg"), "x"));
    client->record.name = QStringLiteral("Ana / Maria");
    client->record.phone = QStringLiteral("+55 11 5555-0000");
    QVERIFY2(ClientStore::Write(*client, &error), qPrintable(error));
    const Entry read = ClientStore::Read(client->folder);
    QVERIFY(read.ok());
    QCOMPARE(read.record.name, QStringLiteral("Ana / Maria"));
    QCOMPARE(read.record.phone, QStringLiteral("+55 11 5555-0000"));
    QCOMPARE(read.record.created, QDate(2026, 12, 1));
    QCOMPARE(readAll(client->photosFolder() + QStringLiteral("/a.jpg")), QByteArray("x"));
    QCOMPARE(entriesOf(client->folder), (QStringList{"Gallery", "Photos", "client.json"}));
}

// Records that must fail to read: cut-off JSON, a non-object top level, non-text bytes, an object
// without the expected kind, a newer version, a name of only spaces, and an empty file.
void Clients::unreadableRecordIsReportedAndNeverWritten_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cut off") << QByteArray("{\"kind\": \"Velmora client\", \"version\": 1, \"na");
    QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
    QTest::newRow("someone else's") << QByteArray("{\"name\": \"Ana\"}");
    QTest::newRow("newer version") << QByteArray(
        "{\"kind\": \"Velmora client\", \"version\": 7, \"name\": \"Ana\"}");
    QTest::newRow("no name") << QByteArray("{\"kind\": \"Velmora client\", \"version\": 1, \"name\": \" \"}");
    QTest::newRow("empty") << QByteArray();
}

void Clients::unreadableRecordIsReportedAndNeverWritten() {
    QFETCH(QByteArray, bytes);
    QString error;
    std::optional<Entry> client = ClientStore::Create(root->path(), named(QStringLiteral("Ana")), &error);
    QVERIFY(client);
    // The record written by Create is overwritten with the row's bytes.
    QVERIFY(writeFile(client->recordPath(), bytes));

    const Entry read = ClientStore::Read(client->folder);
    QVERIFY(!read.ok());
    // The problem text names the record's path.
    QVERIFY2(read.problem.contains(client->recordPath()), qPrintable(read.problem));
    // Listed under its folder's name, so that it can still be found and deleted.
    const QList<Entry> listed = ClientStore::List(root->path());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0].shownName(), QFileInfo(client->folder).fileName());
    // A write, even with a good record in hand, leaves the file as it is.
    client->record.notes = QStringLiteral("new notes");
    // Write looks at the file on disk before replacing it, so a record that cannot be read is kept
    // byte for byte, and the error names the path.
    QVERIFY(!ClientStore::Write(*client, &error));
    QVERIFY(error.contains(client->recordPath()));
    QCOMPARE(readAll(client->recordPath()), bytes);
}

// Decode keeps only looks whose key is a plain visible file name. "../../x.jpg" and ".hidden.jpg"
// are dropped, while "3.jpg" is kept with its number 4.
void Clients::recordNeverPointsOutsideTheFolder() {
    const QByteArray bytes = "{\"kind\": \"Velmora client\", \"version\": 1, \"name\": \"Ana\", \"looks\": {"
                             "\"../../x.jpg\": {\"folder\": \"Styles1\"}, \".hidden.jpg\": {}, "
                             "\"3.jpg\": {\"folder\": \"Styles2\", \"type\": 1, \"number\": 4}}}";
    QString problem;
    const std::optional<Record> record = ClientStore::Decode(bytes, &problem);
    QVERIFY2(record, qPrintable(problem));
    QCOMPARE(record->looks.size(), 1);
    QCOMPARE(record->looks[0].file, QStringLiteral("3.jpg"));
    QCOMPARE(record->looks[0].number, 4);
}

void Clients::fullDiskLosesNothing() {
    QString error;
    std::optional<Entry> client = ClientStore::Create(root->path(), named(QStringLiteral("Ana")), &error);
    QVERIFY(client);
    const QByteArray before = readAll(client->recordPath());
    const QStringList rootBefore = entriesOf(root->path());
    {
        // The limit is the record's current size plus 64 bytes, which a 20000-character note
        // cannot fit. The braces end the limit's lifetime before the final reads and listings.
        FileSizeLimit limit(before.size() + 64);
        QVERIFY(limit.ok());
        client->record.notes = QString(20000, QLatin1Char('n'));
        // A failed write names the client in quotes and the record's path.
        QVERIFY(!ClientStore::Write(*client, &error));
        QVERIFY2(error.contains(QStringLiteral("\"Ana\"")) && error.contains(client->recordPath()),
                 qPrintable(error));
        // A new client too large for the disk leaves no folder behind.
        Record big = named(QStringLiteral("Bea"));
        big.notes = QString(20000, QLatin1Char('n'));
        QVERIFY(!ClientStore::Create(root->path(), big, &error));
        QVERIFY(!error.isEmpty());
        // Nor does a handout.
        HandoutContent content;
        content.clientName = QStringLiteral("Ana");
        content.before = QImage(400, 300, QImage::Format_RGB32);
        content.before.fill(Qt::darkCyan);
        const QString pdf = root->filePath(QStringLiteral("handout.pdf"));
        QVERIFY(!ConsultationHandout::WritePdf(content, pdf, &error));
        QVERIFY(error.contains(QStringLiteral("handout.pdf")));
    }
    // After the failures, the record, the client's folder and the root are exactly as before, with
    // no partial or temporary files left.
    QCOMPARE(readAll(client->recordPath()), before);
    QCOMPARE(entriesOf(client->folder), (QStringList{"Gallery", "Photos", "client.json"}));
    QCOMPARE(entriesOf(root->path()), rootBefore);
}

// A second import of the same file goes to "portrait (2).png" rather than over the first, even
// though the first was changed in between. The copy is byte for byte the source.
void Clients::importedPhotoNeverReplacesOne() {
    QString error;
    std::optional<Entry> client = ClientStore::Create(root->path(), named(QStringLiteral("Ana")), &error);
    QVERIFY(client);
    const QString source = ws->addPhoto(QStringLiteral("portrait.png"), 30, 20, kPhoto);
    const QString first = ClientStore::ImportPhoto(*client, source, &error);
    QCOMPARE(first, client->photosFolder() + QStringLiteral("/portrait.png"));
    QVERIFY(writeFile(first, "the client's own"));
    const QString second = ClientStore::ImportPhoto(*client, source, &error);
    QCOMPARE(second, client->photosFolder() + QStringLiteral("/portrait (2).png"));
    QCOMPARE(readAll(first), QByteArray("the client's own"));
    QCOMPARE(readAll(second), readAll(source));
}

// Letter for the United States and Canada, and A4 for Brazil, Portugal and the United Kingdom. The
// paper size is compared as an int.
void Clients::paperFollowsTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("paper");
    QTest::newRow("en_US") << QStringLiteral("en_US") << int(QPageSize::Letter);
    QTest::newRow("en_CA") << QStringLiteral("en_CA") << int(QPageSize::Letter);
    QTest::newRow("pt_BR") << QStringLiteral("pt_BR") << int(QPageSize::A4);
    QTest::newRow("pt_PT") << QStringLiteral("pt_PT") << int(QPageSize::A4);
    QTest::newRow("en_GB") << QStringLiteral("en_GB") << int(QPageSize::A4);
}

void Clients::paperFollowsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(int, paper);
    QCOMPARE(int(ConsultationHandout::PaperFor(QLocale(locale))), paper);
}

void Clients::makeClientFromMenu(const QString& name, const QString& notes) {
    // The answer is armed before the command, so the timer is already polling when the modal
    // dialog opens. Tab moves on from the name, and the notes field is given focus directly.
    whenModal<ClientDialog>([name, notes](ClientDialog& dialog) {
        QTest::keyClicks(dialog.EditNome, name);
        QTest::keyClick(&dialog, Qt::Key_Tab);
        QTest::keyClicks(dialog.EditTelefone, QStringLiteral("555-0100"));
        dialog.MemoNotas->setFocus();
        QTest::keyClicks(dialog.MemoNotas, notes);
        QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    });
    clickCommand(CommandId::NewClient);
}

// The client named "../../x" must be made inside Clients, and no "x" may appear beside the
// workspace. The new client is chosen at once, and the photo and gallery lists switch to its
// folders.
void Clients::newClientFromTheMenu() {
    start();
    ClientsPanel* clients = window->clients();
    QCOMPARE(clients->CB_CLIENTE->currentText(), QStringLiteral("All photos"));
    makeClientFromMenu(QStringLiteral("../../x"), QStringLiteral("Likes it short"));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));

    // Made under Clients/, chosen at once, and the lists show its folders.
    const std::optional<Entry> client = clients->currentClient();
    QVERIFY(client);
    QCOMPARE(QFileInfo(client->folder).absolutePath(),
             QDir(ws->path(QStringLiteral("Clients"))).absolutePath());
    QCOMPARE(client->record.name, QStringLiteral("../../x"));
    QCOMPARE(client->record.phone, QStringLiteral("555-0100"));
    QCOMPARE(client->record.notes, QStringLiteral("Likes it short"));
    QCOMPARE(client->record.created, QDate::currentDate());
    QCOMPARE(clients->CB_CLIENTE->currentText(), QStringLiteral("../../x"));
    QCOMPARE(window->photos()->folder(), client->photosFolder());
    QCOMPARE(window->gallery()->folder(), client->galleryFolder());
    QVERIFY(!QFileInfo::exists(ws->path(QStringLiteral("x"))));

    // The search narrows the list; "All photos" stays first and brings the workspace back.
    QTest::keyClicks(clients->ED_BUSCACLIENTE, QStringLiteral("zz"));
    QCOMPARE(clients->CB_CLIENTE->itemText(0), QStringLiteral("All photos"));
    clients->CB_CLIENTE->setFocus();
    // Home selects item 0, which clears the current client and brings the photo list back to the
    // workspace's Photos folder with every picture in it.
    QTest::keyClick(clients->CB_CLIENTE, Qt::Key_Home);
    QVERIFY(!clients->currentClient());
    QCOMPARE(window->photos()->folder(), ws->path(QStringLiteral("Photos")));
    QCOMPARE(window->photos()->photoList->count(),
             int(ListPictureFolder(ws->path(QStringLiteral("Photos"))).size()));
}

// Makes a client, answers the open dialog with a generated 243 by 315 portrait, places hairstyle
// 1, applies Yellow, and presses the gallery button that saves the look. It returns null when no
// document opened, so callers fail on QVERIFY instead of dereferencing.
Document* Clients::openPhotoIntoClientWithLook() {
    makeClientFromMenu(QStringLiteral("Ana Souza"), QStringLiteral("Trim every six weeks."));
    dialogs->nextOpenFile = ws->addPhoto(QStringLiteral("portrait.png"), 243, 315, kPhoto);
    clickCommand(CommandId::OpenPhoto);
    Document* doc = window->activeDocument();
    if (!doc)
        return nullptr;
    window->placement()->PlaceHairstyle(ws->path(QStringLiteral("Styles4/Short and Light/1.GIF")));
    clickCommand(CommandId::Yellow);
    clickCommand(CommandId::GalleryPageButton);
    return doc;
}

void Clients::photoOpensIntoTheClientAndTheLookIsSavedThere() {
    start();
    Document* doc = openPhotoIntoClientWithLook();
    QVERIFY(doc);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    const std::optional<Entry> client = window->clients()->currentClient();
    QVERIFY(client);

    // The photo was copied into the client's folder and opened from there; the original stays.
    const QString copy = client->photosFolder() + QStringLiteral("/portrait.png");
    QCOMPARE(doc->model().photoFile(), copy);
    QVERIFY(QFileInfo::exists(ws->path(QStringLiteral("Photos/portrait.png"))));
    QCOMPARE(readAll(copy), readAll(ws->path(QStringLiteral("Photos/portrait.png"))));
    QCOMPARE(window->photos()->photoList->count(), 1);

    // The look went to the client's gallery at the photo's full size, not the workspace's.
    QCOMPARE(entriesOf(client->galleryFolder()), QStringList{"1.jpg"});
    QVERIFY(entriesOf(ws->path(QStringLiteral("Gallery"))).isEmpty());
    QCOMPARE(QImage(client->galleryFolder() + QStringLiteral("/1.jpg")).size(), QSize(243, 315));
    QCOMPARE(window->gallery()->ImageEnMView3->count(), 1);

    // The record says which hairstyle and colour it shows.
    const Entry read = ClientStore::Read(client->folder);
    QVERIFY(read.ok());
    const std::optional<ClientStore::Look> look = read.record.look(QStringLiteral("1.jpg"));
    QVERIFY(look);
    QCOMPARE(look->styleFolder, QStringLiteral("Styles4"));
    QCOMPARE(look->typeIndex, 0);
    QCOMPARE(look->number, 1);
    QCOMPARE(look->colourNote, QStringLiteral("Virtual colour: yellow"));
    QCOMPARE(look->photo, copy);
}

void Clients::handoutReadsBack_data() {
    QTest::addColumn<bool>("portuguese");
    QTest::newRow("English") << false;
    QTest::newRow("Portuguese") << true;
}

void Clients::handoutReadsBack() {
    QFETCH(bool, portuguese);
    // The salon's name, address and logo are written to the settings before the window starts, so
    // the handout can print them. Both language files are copied in so that either language
    // command can load its texts.
    QVERIFY(Registry::WriteValue(QStringLiteral("SalonName"), QStringLiteral("Salão Bela Vista")));
    QVERIFY(
        Registry::WriteValue(QStringLiteral("SalonAddress"), QStringLiteral("Rua das Flores 12, São Paulo")));
    QVERIFY(Registry::WriteValue(QStringLiteral("SalonLogo"),
                                 ws->addPhoto(QStringLiteral("logo.png"), 90, 45, QColor(30, 60, 200))));
    for (const char* name : {"English.ini", "Portugues.ini"})
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + QLatin1String(name),
                            ws->path(QLatin1String(name))));
    start();
    clickCommand(portuguese ? CommandId::Portuguese : CommandId::English);
    QVERIFY(openPhotoIntoClientWithLook());
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("handout.pdf"));
    // The save dialog is answered with a path in a fresh folder. That folder must end up holding
    // only the PDF.
    dialogs->nextSaveFile = pdf;
    dialogs->acceptOffer = false;
    clickCommand(CommandId::ConsultationHandout);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(entriesOf(out.path()), QStringList{"handout.pdf"});

    // The text is collapsed by simplified so that line breaks in the layout do not split the
    // phrases searched for.
    const QString text = run(VELMORA_PDFTOTEXT, {pdf, QStringLiteral("-")}).simplified();
    // The look line is built from the display names, with the word for "number" in the chosen
    // language.
    const QString lookName = QStringLiteral("%1, %2, %3 1")
                                 .arg(HairstyleLibrary::FolderDisplayName(QStringLiteral("Styles4")),
                                      HairstyleLibrary::TypeDisplayName(0),
                                      portuguese ? QStringLiteral("número") : QStringLiteral("number"));
    for (const QString& wanted :
         {QStringLiteral("Salão Bela Vista"), QStringLiteral("Rua das Flores 12, São Paulo"),
          QStringLiteral("Ana Souza"), lookName, QStringLiteral("Trim every six weeks."),
          portuguese ? QStringLiteral("Cor virtual: amarelo") : QStringLiteral("Virtual colour: yellow"),
          portuguese ? QStringLiteral("Consulta de Ana Souza") : QStringLiteral("Consultation for Ana Souza"),
          portuguese ? QStringLiteral("Observações do cabeleireiro") : QStringLiteral("Stylist's notes")})
        QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral(" not in: ") + text));
    // Paper by the language's locale: Letter in the United States, A4 in Brazil.
    const QString info = run("pdfinfo", {pdf});
    QVERIFY2(info.contains(portuguese ? QStringLiteral("(A4)") : QStringLiteral("(letter)")),
             qPrintable(info));
    // The logo, the photo before and the look, each with every pixel of its file.
    const QStringList sizes = pdfPictureSizes(pdf);
    QCOMPARE(sizes.count(QStringLiteral("90 x 45")), 1);
    QCOMPARE(sizes.count(QStringLiteral("243 x 315")), 2);
    // The fonts travel with the file.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    // Checked only when pdffonts runs and succeeds. Its first two lines are headers, and each font
    // row must show " yes ".
    if (fonts.waitForFinished(30000) && fonts.exitCode() == 0) {
        const QStringList rows = QString::fromUtf8(fonts.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& row : rows.mid(2))
            if (!row.trimmed().isEmpty())
                QVERIFY2(row.contains(QStringLiteral(" yes ")), qPrintable(row));
    }
}

// Before deleting, the files are counted: the record, the photo and the look.
void Clients::deletionNamesTheClientAndCountsTheFiles() {
    start();
    QVERIFY(openPhotoIntoClientWithLook());
    const std::optional<Entry> client = window->clients()->currentClient();
    QVERIFY(client);
    const qsizetype files = ClientStore::FilesOf(client->folder).size();
    QCOMPARE(files, 3); // the record, the photo and the look

    // No keeps everything.
    dialogs->answerYes = false;
    // Answered no, the one question names the client in quotes and the count of 3, and nothing is
    // removed.
    QTest::mouseClick(window->clients()->BT_APAGARCLIENTE, Qt::LeftButton);
    QCOMPARE(dialogs->questions.size(), 1);
    QVERIFY(dialogs->questions.last().contains(QStringLiteral("\"Ana Souza\"")));
    QVERIFY(dialogs->questions.last().contains(QStringLiteral(" 3 ")));
    QVERIFY(QFileInfo::exists(client->recordPath()));

    dialogs->answerYes = true;
    // Answered yes, the folder moves into the trash under the test's own home, keeping its name
    // and all three files. The window then drops back to no client and the workspace photos, and
    // the combo holds only "All photos".
    QTest::mouseClick(window->clients()->BT_APAGARCLIENTE, Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(client->folder));
    const QString trashed =
        home->filePath(QStringLiteral("share/Trash/files/")) + QFileInfo(client->folder).fileName();
    QCOMPARE(ClientStore::FilesOf(trashed).size(), files);
    QVERIFY(!window->clients()->currentClient());
    QCOMPARE(window->photos()->folder(), ws->path(QStringLiteral("Photos")));
    QCOMPARE(window->clients()->CB_CLIENTE->count(), 1);
}

void Clients::beforeAfterDividerFollowsMouseAndKeys() {
    start();
    QVERIFY(openPhotoIntoClientWithLook());
    Document* doc = window->activeDocument();
    QVERIFY(doc);
    // The document's snapshot is the "after" picture that the split view is compared against.
    const QImage after = doc->WindowSnapshot();
    clickCommand(CommandId::BeforeAfter);
    BeforeAfterWindow* shown = window->beforeAfter();
    QTRY_VERIFY(shown->isVisible());
    BeforeAfterView* view = shown->View;
    QTRY_VERIFY(view->hasFocus());
    // The divider starts at 500. Right adds 10 (510), and Shift+Left takes away 100 (410).
    QCOMPARE(view->divider(), 500);
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(view->divider(), 510);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(view->divider(), 410);

    // Dragged to the left edge, all of it is the composition; to the right edge, none of it.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->height() / 2));
    QTest::mouseMove(view, QPoint(0, view->height() / 2));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(0, view->height() / 2));
    QCOMPARE(view->divider(), 0);
    QImage composed = view->composed();
    QCOMPARE(composed.size(), after.size());
    // The hairstyle overlay's centre, mapped into the document's coordinates, which are those of
    // the snapshot.
    const QPoint hair = doc->hairstyleOverlay->mapTo(doc, doc->hairstyleOverlay->rect().center());
    // Both sides are compared as RGB32 pixels. At divider 0, the pixel under the hairstyle is the
    // one from the snapshot.
    QCOMPARE(composed.pixel(hair), after.convertToFormat(QImage::Format_RGB32).pixel(hair));
    // End moves the divider to the other edge, where the same pixel no longer matches.
    QTest::keyClick(view, Qt::Key_End);
    composed = view->composed();
    QVERIFY(composed.pixel(hair) != after.convertToFormat(QImage::Format_RGB32).pixel(hair));

    // Exported as shown.
    QTemporaryDir out;
    dialogs->nextSaveFile = out.filePath(QStringLiteral("split.png"));
    QTest::mouseClick(shown->BtnExportar, Qt::LeftButton);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    // The exported PNG, read back as RGB32, equals what the view composed.
    QCOMPARE(QImage(out.filePath(QStringLiteral("split.png"))).convertToFormat(QImage::Format_RGB32),
             composed);
}

// Three looks are saved from one photo: yellow, black, and the hairstyle's own colour after
// BackToNormal.
void Clients::markedLooksSideBySide() {
    start();
    QVERIFY(openPhotoIntoClientWithLook());
    clickCommand(CommandId::Black);
    clickCommand(CommandId::GalleryPageButton);
    clickCommand(CommandId::BackToNormal);
    clickCommand(CommandId::GalleryPageButton);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    ThumbnailList* list = window->gallery()->ImageEnMView3;
    QCOMPARE(list->count(), 3);

    // Nothing marked: the user is told how.
    QTest::mouseClick(window->clients()->BT_COMPARARCLIENTE, Qt::LeftButton);
    QCOMPARE(dialogs->informations.size(), 1);
    QVERIFY(!window->comparison()->isVisible());

    for (int row = 0; row < list->count(); ++row) {
        const QPoint centre = list->view()->visualRect(list->model()->index(row)).center();
        // Ctrl-clicking each row marks all three without unmarking the others.
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, Qt::ControlModifier, centre);
    }
    QCOMPARE(list->selectedRows().size(), 3);
    QTest::mouseClick(window->clients()->BT_COMPARARCLIENTE, Qt::LeftButton);
    QTRY_VERIFY(window->comparison()->isVisible());
    QStringList captions = window->comparison()->captions();
    // Sorted, because only the set of captions is checked, not the order of the panes. Each
    // caption is the hairstyle line followed by its colour note.
    captions.sort();
    const QString name = QStringLiteral("Styles4, Short and Light, number 1\n");
    QCOMPARE(captions, (QStringList{name + QStringLiteral("The hairstyle's own colour"),
                                    name + QStringLiteral("Virtual colour: black"),
                                    name + QStringLiteral("Virtual colour: yellow")}));
}

QTEST_MAIN(Clients)
#include "tst_clients.moc"
