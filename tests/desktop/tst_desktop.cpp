// The program on the desktop: the handover of files from a second launch to
// the running copy, the packaged program's workspace in the user's home, and
// the scripts that install and remove the desktop entry and the portable copy.
#include "app/MainWindow.h"
#include "app/PackagedWorkspace.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/SingleInstance.h"
#include "core/CommandId.h"
#include "core/Document.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Builds a frame by hand: the eight-byte tag, the length as four big-endian bytes, then the
// payload. The length is its own argument so a row can declare one the payload does not have, as
// the over-limit row does with an empty payload.
QByteArray frame(const QByteArray& payload, quint32 length) {
    char size[4];
    qToBigEndian(length, size);
    return QByteArray("VLM9OPEN") + QByteArray(size, 4) + payload;
}

// Creates the parent folders first; true only when every byte was written.
bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A socket file that nobody listens on, as a copy that crashed leaves behind.
bool leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // sun_path must keep room for the terminating zero that address{} left there, so a name
    // filling it is refused.
    if (size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    // bind creates the socket file; closing without listen leaves the file with nothing behind it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    // True only when the file stayed on disk after the close.
    return bound && QFileInfo::exists(path);
}

// The sending copy runs in another thread: the receiver needs this one's event loop.
QFuture<bool> handOverFromAnotherThread(const QString& name, const QStringList& paths) {
    // Captures by value, since the lambda runs after this function returns; the future tells
    // whether handOver reported success.
    return QtConcurrent::run([name, paths] { return SingleInstance(name).handOver(paths); });
}

// Points the child's home, runtime, config and data folders at test folders, so a started program
// or script leaves the real user's alone, and runs Qt offscreen so no display is needed.
QProcessEnvironment childEnvironment(const QString& home, const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
} // namespace

// QtTest runs each private slot as a case, a _data slot giving rows to its namesake; init and
// cleanup wrap every row.
class Desktop : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void framing_data();
    void framing();
    void encodeRefusesWhatCannotBeSent_data();
    void encodeRefusesWhatCannotBeSent();
    void handedFilesReachTheRunningCopy();
    void listenOverAnExistingName_data();
    void listenOverAnExistingName();
    void secondLaunchHandsItsPhotosOverAndEnds();
    void handedFilesAreReadAsOpenPhotoReadsThem_data();
    void handedFilesAreReadAsOpenPhotoReadsThem();
    void handedPhotosWaitForAnOpenDialog();

    void firstStartLayout_data();
    void firstStartLayout();

    void desktopEntryInstall_data();
    void desktopEntryInstall();
    void uninstall_data();
    void uninstall();

private:
    QTemporaryDir m_runtime; // stands in for $XDG_RUNTIME_DIR
    // Values from before each row, put back by cleanup; HOME is saved because firstStartLayout
    // overwrites it.
    QByteArray m_savedRuntime;
    QByteArray m_savedHome;
};

void Desktop::init() {
    setUp();
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedHome = qgetenv("HOME");
    // Set before any row computes a server name, so every socket ends up under m_runtime.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void Desktop::cleanup() {
    tearDown();
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    qputenv("HOME", m_savedHome);
}

void Desktop::framing_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("paths");
    // The status column holds ints, so the enum values are cast for both the rows and the
    // comparison in framing.
    const auto complete = int(Handover::Status::Complete);
    const auto incomplete = int(Handover::Status::Incomplete);
    const auto invalid = int(Handover::Status::Invalid);
    // A blank and non-ASCII characters in a path must survive the round trip.
    const QStringList two{QStringLiteral("/home/ana/Fotos/retrato.jpg"), QStringLiteral("/tmp/a b/ção.png")};
    const QByteArray good = Handover::Encode(two);

    QTest::newRow("two paths") << good << complete << two;
    // An empty list still encodes to a complete frame with no paths.
    QTest::newRow("no paths: bring the window forward") << Handover::Encode({}) << complete << QStringList();
    QTest::newRow("nothing yet") << QByteArray() << incomplete << QStringList();
    // Seven bytes end inside the tag, which counts as incomplete, not invalid.
    QTest::newRow("header cut off") << good.left(7) << incomplete << QStringList();
    // Three bytes short of the payload is likewise incomplete.
    QTest::newRow("payload cut off") << good.chopped(3) << incomplete << QStringList();
    // A declared length over the limit is invalid from the header alone, before any payload
    // arrives.
    QTest::newRow("length over the limit")
        << frame(QByteArray(), quint32(Handover::MaxPayloadBytes + 1)) << invalid << QStringList();
    // The data must be exactly one frame; one extra byte makes it invalid.
    QTest::newRow("bytes after the frame") << good + "x" << invalid << QStringList();
    QTest::newRow("garbage") << QByteArray("GET / HTTP/1.1\r\n\r\n") << invalid << QStringList();
    // Same length and payload under another tag.
    QTest::newRow("wrong tag, right length")
        << QByteArray("VLM9SHUT") + good.mid(8) << invalid << QStringList();
    // Each path ends with a NUL byte, counted in the length: photo.jpg plus its NUL is 10.
    QTest::newRow("relative path") << frame(QByteArray("photo.jpg\0", 10), 10) << invalid << QStringList();
    QTest::newRow("empty path") << frame(QByteArray("\0", 1), 1) << invalid << QStringList();
    // 0xFF and 0xFE never occur in UTF-8, so the path cannot be decoded.
    QTest::newRow("not UTF-8") << frame(QByteArray("/\xff\xfe.jpg\0", 8), 8) << invalid << QStringList();
    // Without its closing NUL the last path is not ended.
    QTest::newRow("last path not ended") << frame(QByteArray("/a.jpg"), 6) << invalid << QStringList();
    // A path is taken as written: the mark makes it relative.
    QTest::newRow("byte-order mark before the slash")
        << frame(QByteArray("\xef\xbb\xbf/a.jpg\0", 10), 10) << invalid << QStringList();
    // After the first path and its NUL: 7 + 3 + 6 + 1 = 17 bytes; the mark makes the second path
    // relative.
    QTest::newRow("byte-order mark before the second path")
        << frame(QByteArray("/a.jpg\0\xef\xbb\xbf/b.jpg\0", 17), 17) << invalid << QStringList();
    QByteArray many;
    // Runs MaxFiles + 1 times, one path over the limit.
    for (int i = 0; i <= Handover::MaxFiles; ++i)
        many += "/p.jpg" + QByteArray(1, '\0');
    QTest::newRow("too many paths") << frame(many, quint32(many.size())) << invalid << QStringList();
}

void Desktop::framing() {
    QFETCH(QByteArray, data);
    QFETCH(int, status);
    QFETCH(QStringList, paths);
    const Handover::Decoded decoded = Handover::Decode(data);
    // Every row that is not complete expects no paths.
    QCOMPARE(int(decoded.status), status);
    QCOMPARE(decoded.paths, paths);
}

void Desktop::encodeRefusesWhatCannotBeSent_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("relative") << QStringList{QStringLiteral("photo.jpg")};
    QTest::newRow("zero character") << QStringList{QStringLiteral("/a") + QChar(0) + QStringLiteral("b.jpg")};
    // A slash plus MaxPayloadBytes characters outgrows the payload limit on its own.
    QTest::newRow("too long") << QStringList{QLatin1Char('/') +
                                             QString(Handover::MaxPayloadBytes, QLatin1Char('x'))};
    QTest::newRow("too many") << QStringList(Handover::MaxFiles + 1, QStringLiteral("/p.jpg"));
}

void Desktop::encodeRefusesWhatCannotBeSent() {
    QFETCH(QStringList, paths);
    // An empty frame is Encode's refusal.
    QVERIFY(Handover::Encode(paths).isEmpty());
}

void Desktop::handedFilesReachTheRunningCopy() {
    // More paths than one frame holds go over in several.
    QStringList paths;
    // MaxFiles + 10 paths need two frames, hence two filesReceived signals below.
    for (int i = 0; i < Handover::MaxFiles + 10; ++i)
        paths.append(QStringLiteral("/photos/%1.jpg").arg(i));
    const QString name = SingleInstance::ServerName(ws->programDir());
    SingleInstance running(name);
    QVERIFY2(running.listen() == SingleInstance::Listen::Listening, qPrintable(running.errorString()));
    // Only the user may connect.
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Group and other read and write bits must all be clear on the socket file.
    QCOMPARE(QFileInfo(name).permissions() & others, QFile::Permissions());
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    const QFuture<bool> sent = handOverFromAnotherThread(name, paths);
    // QTRY polls while running this thread's event loop, which the listener needs to accept and
    // read while the sender waits.
    QTRY_VERIFY_WITH_TIMEOUT(sent.isFinished(), 30000);
    QVERIFY(sent.result());
    QTRY_COMPARE(received.size(), 2);
    // Joined in order, the two lists give back every path.
    QCOMPARE(received.at(0).at(0).toStringList() + received.at(1).at(0).toStringList(), paths);
}

void Desktop::listenOverAnExistingName_data() {
    QTest::addColumn<bool>("running");
    QTest::newRow("socket of a crashed copy") << false;
    QTest::newRow("a running copy") << true;
}

void Desktop::listenOverAnExistingName() {
    QFETCH(bool, running);
    const QString name = SingleInstance::ServerName(ws->programDir());
    // init pointed XDG_RUNTIME_DIR at m_runtime, and the name must follow it.
    QVERIFY(name.startsWith(m_runtime.path()));
    SingleInstance first(name);
    if (running)
        QCOMPARE(first.listen(), SingleInstance::Listen::Listening);
    else
        QVERIFY(leaveStaleSocket(name));

    SingleInstance second(name);
    // A live listener makes the second copy stand down as OtherCopyAnswers; a socket file nobody
    // answers on is taken over, and the second copy listens.
    QCOMPARE(second.listen(),
             running ? SingleInstance::Listen::OtherCopyAnswers : SingleInstance::Listen::Listening);
    // Whichever copy listens now takes the files.
    SingleInstance& listening = running ? first : second;
    QSignalSpy received(&listening, &SingleInstance::filesReceived);
    // Sent to the shared name, so it shows which copy holds it now.
    const QFuture<bool> sent = handOverFromAnotherThread(name, {QStringLiteral("/photos/a.jpg")});
    QTRY_VERIFY_WITH_TIMEOUT(sent.isFinished(), 30000);
    QVERIFY(sent.result());
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/photos/a.jpg")});
}

void Desktop::secondLaunchHandsItsPhotosOverAndEnds() {
    // The program itself, started while "a copy" (this test) runs on its folder.
    const QString programFolder = QFileInfo(QStringLiteral(VELMORA_PROGRAM)).absolutePath();
    SingleInstance running(SingleInstance::ServerName(programFolder));
    QCOMPARE(running.listen(), SingleInstance::Listen::Listening);
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    QTemporaryDir home;
    QProcess second;
    // The same runtime folder as this test, so the child computes and finds this listener.
    second.setProcessEnvironment(childEnvironment(home.path(), m_runtime.path()));
    // The relative one.jpg must be resolved against this working folder before it is sent.
    second.setWorkingDirectory(ws->path(QStringLiteral("Photos")));
    second.start(QStringLiteral(VELMORA_PROGRAM),
                 {QStringLiteral("one.jpg"), ws->path(QStringLiteral("two.png"))});
    QVERIFY(second.waitForStarted());
    // Files arrive first; the second launch must then end on its own with exit code 0.
    QVERIFY(received.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // one.jpg comes out as Photos/one.jpg under the workspace, the absolute two.png unchanged.
    QCOMPARE(received.at(0).at(0).toStringList(),
             (QStringList{ws->path(QStringLiteral("Photos/one.jpg")), ws->path(QStringLiteral("two.png"))}));
}

void Desktop::handedFilesAreReadAsOpenPhotoReadsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: the file is not there
    QTest::addColumn<bool>("opens");
    // A 40 by 50 picture encoded as PNG in memory, the one valid image the rows start from.
    QImage picture(40, 50, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    QTest::newRow("a photo") << QStringLiteral("good.png") << png << true;
    QTest::newRow("missing") << QStringLiteral("gone.jpg") << QByteArray() << false;
    // A suffix alone is not enough: text named .jpg, half a PNG, a PNG named .gif and an unknown
    // suffix must all fail.
    QTest::newRow("text named .jpg") << QStringLiteral("notes.jpg") << QByteArray("not a picture") << false;
    QTest::newRow("cut-off PNG") << QStringLiteral("cut.png") << png.left(png.size() / 2) << false;
    QTest::newRow("PNG named .gif") << QStringLiteral("wrong.gif") << png << false;
    QTest::newRow("unknown format") << QStringLiteral("photo.xyz") << png << false;
}

void Desktop::handedFilesAreReadAsOpenPhotoReadsThem() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    const QString path = ws->path(QStringLiteral("Photos/") + name);
    // Empty content means the file is not written, which is the missing row.
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));
    QVERIFY(startWindow());

    dialogs->nextOpenFile = path;
    window->command(CommandId::OpenPhoto)->trigger();
    // Kept before clearing, to compare the handover's errors with exactly these.
    const QStringList openPhotoErrors = dialogs->errors;
    // Whether OpenPhoto opened the photo and whether it reported errors must both agree with
    // opens.
    QCOMPARE(window->documents().size(), opens ? 1 : 0);
    QCOMPARE(openPhotoErrors.isEmpty(), opens);

    dialogs->errors.clear();
    window->OpenHandedPhotos({path});
    QCOMPARE(dialogs->errors, openPhotoErrors);
    // The same photo opened again gives a second document, not a reuse of the first.
    QCOMPARE(window->documents().size(), opens ? 2 : 0);
    // The newly handed photo becomes the active document.
    if (opens)
        QCOMPARE(window->activeDocument(), window->documents().constLast());
}

void Desktop::handedPhotosWaitForAnOpenDialog() {
    QVERIFY(startWindow());
    const QString photo = ws->addPhoto(QStringLiteral("later.png"), 40, 50, Qt::darkRed);
    // A modal dialog over the window; handed photos have to wait until it closes.
    QDialog preferences(window.get());
    preferences.setModal(true);
    preferences.show();
    // Exposed first so the dialog is truly shown when the photos arrive.
    QVERIFY(QTest::qWaitForWindowExposed(&preferences));
    window->OpenHandedPhotos({photo});
    // Pending events run here, and still no photo may open.
    QCoreApplication::processEvents();
    QVERIFY(window->documents().isEmpty());
    preferences.accept();
    // Closing the dialog lets the waiting photo open.
    QTRY_COMPARE(window->documents().size(), 1);
    QCOMPARE(window->documents().at(0)->model().photoFile(), photo);
}

void Desktop::firstStartLayout_data() {
    QTest::addColumn<bool>("packaged");
    QTest::addColumn<QString>("setting");     // the workspace folder setting; empty: none
    QTest::addColumn<QString>("expectedDir"); // relative to the home folder; empty: the program's own folder
    QTest::addColumn<QStringList>("userFiles"); // already in the user's folder, with the content "mine"
    QTest::newRow("portable copy") << false << QString() << QString() << QStringList();
    QTest::newRow("fresh home") << true << QString() << QStringLiteral("Velmora9") << QStringList();
    QTest::newRow("the user's files stay")
        << true << QString() << QStringLiteral("Velmora9")
        << QStringList{QStringLiteral("Photos/sample.jpg"), QStringLiteral("Gallery/1.jpg"),
                       QStringLiteral("User/For Men/1.GIF")};
    // A leading ~ stands for the home folder.
    QTest::newRow("folder from the setting") << true << QStringLiteral("~/Pictures/My Velmora")
                                             << QStringLiteral("Pictures/My Velmora") << QStringList();
    // A relative setting is taken from the home folder: Hair becomes home/Hair.
    QTest::newRow("relative setting")
        << true << QStringLiteral("Hair") << QStringLiteral("Hair") << QStringList();
}

void Desktop::firstStartLayout() {
    QFETCH(bool, packaged);
    QFETCH(QString, setting);
    QFETCH(QString, expectedDir);
    QFETCH(QStringList, userFiles);
    QTemporaryDir root; // the package's root: usr/lib/velmora9 and usr/share/velmora9
    QTemporaryDir home;
    // cleanup restores HOME after the row.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString program = root.filePath(QStringLiteral("usr/lib/velmora9"));
    const QString shipped = root.filePath(QStringLiteral("usr/share/velmora9"));
    QVERIFY(QDir().mkpath(program));
    // The marker's relative path, taken from program, leads two folders up and into share, which
    // is shipped; without the marker the folder is a portable copy.
    if (packaged)
        QVERIFY(writeFile(program + QStringLiteral("/velmora9-package"), "../../share/velmora9\n"));
    const QStringList shippedFiles{QStringLiteral("Photos/sample.jpg"),
                                   QStringLiteral("Styles4/Short and Light/1.GIF"),
                                   QStringLiteral("English.ini"), QStringLiteral("Help/English/index.html")};
    for (const QString& file : shippedFiles)
        QVERIFY(writeFile(shipped + QLatin1Char('/') + file, "shipped " + file.toUtf8()));
    // Empty shipped folders must appear in the user's folder too.
    for (const char* folder : {"Gallery", "Temp", "User/For Men"})
        QVERIFY(QDir().mkpath(shipped + QLatin1Char('/') + QLatin1String(folder)));
    if (!setting.isEmpty())
        QVERIFY(Registry::WriteValue(QLatin1String(PackagedWorkspace::FolderSetting), setting));
    // The portable row still fills the default folder, yet must resolve to the program folder.
    const QString user = home.filePath(expectedDir.isEmpty() ? QStringLiteral("Velmora9") : expectedDir);
    for (const QString& file : userFiles)
        QVERIFY(writeFile(user + QLatin1Char('/') + file, "mine"));
    // Older language and help files are put there in every row; being shipped files not in
    // userFiles, they must be replaced by the shipped copies, while the user's own files stay.
    QVERIFY(writeFile(user + QStringLiteral("/English.ini"), "older language file"));
    QVERIFY(writeFile(user + QStringLiteral("/Help/English/index.html"), "older help page"));

    const PackagedWorkspace::Resolution resolved = PackagedWorkspace::ResolveProgramDir(program);
    // An empty error string means resolution succeeded.
    QCOMPARE(resolved.error, QString());
    QCOMPARE(resolved.packaged, packaged);
    if (!packaged) {
        // A portable copy uses its own folder, given with a trailing slash.
        QCOMPARE(resolved.programDir, program + QLatin1Char('/'));
        return;
    }
    QCOMPARE(resolved.programDir, user + QLatin1Char('/'));
    for (const QString& file : shippedFiles)
        QCOMPARE(readFile(user + QLatin1Char('/') + file),
                 userFiles.contains(file) ? QByteArray("mine") : "shipped " + file.toUtf8());
    for (const QString& file : userFiles)
        QCOMPARE(readFile(user + QLatin1Char('/') + file), QByteArray("mine"));
    for (const char* folder : {"Gallery", "Temp", "User/For Men"})
        QVERIFY(QFileInfo(user + QLatin1Char('/') + QLatin1String(folder)).isDir());
    // The copies are the user's to change.
    QVERIFY(QFileInfo(user + QStringLiteral("/Photos/sample.jpg")).permissions() & QFile::WriteOwner);
    // With a setting, the default folder gets no Photos.
    if (!setting.isEmpty())
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Velmora9/Photos"))));
}

void Desktop::desktopEntryInstall_data() {
    QTest::addColumn<bool>("writable");
    QTest::newRow("a writable home") << true;
    QTest::newRow("a data folder that cannot be made") << false;
}

void Desktop::desktopEntryInstall() {
    QFETCH(bool, writable);
    QTemporaryDir home;
    QProcess install;
    QProcessEnvironment env = childEnvironment(home.path(), m_runtime.path());
    const QString data = writable ? home.filePath(QStringLiteral(".local/share"))
                                  : home.filePath(QStringLiteral("a-file/share")); // below a plain file
    // Written in both rows; in the second the data folder lies below this plain file, so it cannot
    // be created.
    QVERIFY(writeFile(home.filePath(QStringLiteral("a-file")), "in the way"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), data);
    install.setProcessEnvironment(env);
    // A blank in the program's path checks the quoting in Exec.
    const QString program = home.filePath(QStringLiteral("Velmora 9/Velmora9"));
    install.start(QStringLiteral("bash"),
                  {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/install-desktop.sh"), program});
    QVERIFY(install.waitForFinished(60000));
    QCOMPARE(install.exitCode(), 0); // the program stays installed either way
    const QString said = QString::fromUtf8(install.readAllStandardError());
    const QString entry = data + QStringLiteral("/applications/velmora9.desktop");
    if (!writable) {
        // The failure is reported on standard error, and no entry is left.
        QVERIFY(said.contains(QStringLiteral("cannot be written")));
        QVERIFY(!QFileInfo::exists(entry));
        return;
    }
    // Nothing on standard error when all goes well.
    QCOMPARE(said, QString());
    const QByteArray text = readFile(entry);
    // %F is the desktop-entry field code that passes a list of local files.
    QVERIFY(text.contains("Exec=\"" + QFile::encodeName(program) + "\" %F\n"));
    QVERIFY(text.contains(
        "MimeType=image/jpeg;image/png;image/gif;image/tiff;image/bmp;image/heic;image/heif;\n"));
    // A Portuguese name and comment must be present.
    QVERIFY(text.contains("Name[pt]=") && text.contains("Comment[pt]="));
    // Every PNG icon size must be a readable image.
    for (const char* size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        QVERIFY2(
            !QImage(data + QStringLiteral("/icons/hicolor/%1/apps/velmora9.png").arg(QLatin1String(size)))
                 .isNull(),
            size);
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/icons/hicolor/scalable/apps/velmora9.svg")));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Skipped rather than failed when the validator is not on PATH.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (desktop-file-utils)");
    QProcess validate;
    validate.start(validator, {entry});
    QVERIFY(validate.waitForFinished(60000));
    // The validator's output is shown on failure.
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
}

void Desktop::uninstall_data() {
    QTest::addColumn<bool>("removeUserData");
    QTest::newRow("keeps the user's files") << false;
    QTest::newRow("--remove-user-data") << true;
}

void Desktop::uninstall() {
    QFETCH(bool, removeUserData);
    QTemporaryDir home;
    const QString installed = home.filePath(QStringLiteral("Velmora9"));
    const QString data = home.filePath(QStringLiteral(".local/share"));
    const QStringList program{QStringLiteral("Velmora9"), QStringLiteral("velmora-scan-helper"),
                              QStringLiteral("English.ini"), QStringLiteral("Styles4/Short and Light/1.GIF"),
                              QStringLiteral("Temp/1.JPG")};
    const QStringList own{QStringLiteral("Photos/me.jpg"), QStringLiteral("Gallery/1.jpg"),
                          QStringLiteral("User/For Men/1.GIF")};
    // The program's files and the user's own files side by side in one folder.
    for (const QString& file : program + own)
        QVERIFY(writeFile(installed + QLatin1Char('/') + file, "x"));
    QVERIFY(writeFile(data + QStringLiteral("/applications/velmora9.desktop"), "x"));
    // Another program's entry, which must survive.
    QVERIFY(writeFile(data + QStringLiteral("/applications/other.desktop"), "x"));
    QVERIFY(writeFile(data + QStringLiteral("/icons/hicolor/48x48/apps/velmora9.png"), "x"));
    // The settings file is user data: removed only with --remove-user-data.
    QVERIFY(writeFile(home.filePath(QStringLiteral(".config/Velmora9/Velmora9.conf")), "x"));

    QProcess uninstall;
    uninstall.setProcessEnvironment(childEnvironment(home.path(), m_runtime.path()));
    QStringList arguments{QStringLiteral(VELMORA_SOURCE_DIR "/scripts/uninstall.sh")};
    if (removeUserData)
        arguments.append(QStringLiteral("--remove-user-data"));
    uninstall.start(QStringLiteral("bash"), arguments);
    QVERIFY(uninstall.waitForFinished(60000));
    QCOMPARE(uninstall.exitCode(), 0);
    const QString said = QString::fromUtf8(uninstall.readAllStandardOutput());

    // The program's files go in both rows.
    for (const QString& file : program)
        QVERIFY2(!QFileInfo::exists(installed + QLatin1Char('/') + file), qPrintable(file));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/applications/velmora9.desktop")));
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("/icons/hicolor/48x48/apps/velmora9.png")));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/applications/other.desktop")));
    for (const QString& file : own)
        QCOMPARE(QFileInfo::exists(installed + QLatin1Char('/') + file), !removeUserData);
    QCOMPARE(QFileInfo::exists(home.filePath(QStringLiteral(".config/Velmora9/Velmora9.conf"))),
             !removeUserData);
    // The install folder itself remains only while it still holds the user's files.
    QCOMPARE(QFileInfo::exists(installed), !removeUserData);
    QCOMPARE(said.contains(QStringLiteral("Kept your own files")), !removeUserData);
    if (!removeUserData)
        QVERIFY(said.contains(installed + QStringLiteral("/Gallery (1 files)")));
}

// A QApplication is created, since some tests open windows and dialogs.
QTEST_MAIN(Desktop)
#include "tst_desktop.moc"
