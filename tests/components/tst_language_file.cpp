// The language-file reader: values are kept exactly as written, whatever the
// encoding and line ends, and nothing a file holds can make it misread the rest.
#include "components/platform/IniLang.h"
#include "components/platform/LanguageFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Loads the file on a thread of its own. A load still waiting after a long
// while is stuck in the open of a pipe: a writer is opened to let it go, and
// the answer is "blocked".
enum class Outcome { Refused, Read, Blocked };
Outcome loadWithoutWaiting(const QString& path) {
    std::promise<bool> loaded;
    std::future<bool> done = loaded.get_future();
    // The promise is captured by reference, so the thread must be joined before returning; the
    // join below keeps it alive while set_value runs.
    std::thread loader([&] { loaded.set_value(LanguageFile::Load(path).has_value()); });
    Outcome outcome = Outcome::Blocked;
    // Within ten seconds, a load answers with whether Load gave a value: nullopt is a refusal.
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        outcome = done.get() ? Outcome::Read : Outcome::Refused;
    } else {
        // Opening the write end lets a reader stuck in opening the FIFO go on, so the join cannot
        // hang; O_NONBLOCK keeps this open from waiting itself.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    // Joined on every path, Blocked included, because destroying a joinable std::thread terminates
    // the program.
    loader.join();
    return outcome;
}

// Written to disk by two tests; its IdName is the one the scan test passes to FindLanguages.
const QByteArray kEnglish = "[Ident]\nLanguage=English\nIdName=Velmora9\n";
} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies rows for the slot named
// without the suffix.
class LanguageFileReader : public QObject {
    Q_OBJECT
private slots:
    void readsValuesAsWritten_data();
    void readsValuesAsWritten();
    void skipsWhatItCannotUse();
    void keepsKeysInFileOrder();
    void refusesOversizedFiles();
    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
    void languageScanPassesOverWhatIsNoFile();
};

// Keys with a dot are read from [W], others from [Ident], the rule readsValuesAsWritten applies,
// so a new row must place its key to match.
void LanguageFileReader::readsValuesAsWritten_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QByteArray head = "[Ident]\nLanguage=English\n[W]\n";
    QTest::newRow("semicolon") << head + "W.A.Caption=one; two"
                               << "W.A.Caption"
                               << "one; two";
    QTest::newRow("commas") << head + "W.A.Hint=Move, Resize Hairstyle"
                            << "W.A.Hint"
                            << "Move, Resize Hairstyle";
    // The file holds real backslashes before t and n; they must not become a tab or a newline.
    QTest::newRow("backslashes") << head + "W.A.Caption=C:\\Photos\\t\\n"
                                 << "W.A.Caption"
                                 << "C:\\Photos\\t\\n";
    QTest::newRow("hash") << head + "W.A.Caption=#1 # not a comment"
                          << "W.A.Caption"
                          << "#1 # not a comment";
    QTest::newRow("quotes kept") << head + "W.A.Caption=\"quoted\""
                                 << "W.A.Caption"
                                 << "\"quoted\"";
    QTest::newRow("blanks kept") << head + "W.A.Caption=  both sides  "
                                 << "W.A.Caption"
                                 << "  both sides  ";
    QTest::newRow("second equals") << head + "W.A.Caption=a=b"
                                   << "W.A.Caption"
                                   << "a=b";
    // Blanks around a key are trimmed, unlike blanks around a value.
    QTest::newRow("blanks round the key") << head + "  W.A.Caption  =x"
                                          << "W.A.Caption"
                                          << "x";
    QTest::newRow("empty value") << head + "W.A.Caption="
                                 << "W.A.Caption"
                                 << "";
    QTest::newRow("utf-8") << head + "W.A.Caption=Portugu\xC3\xAAs"
                           << "W.A.Caption" << QStringLiteral("Portugu\u00eas");
    QTest::newRow("utf-8 with BOM") << "\xEF\xBB\xBF" + head +
                                           "W.A.Caption=Op\xC3\xA7\xC3\xB5"
                                           "es"
                                    << "W.A.Caption" << QStringLiteral("Op\u00e7\u00f5es");
    QTest::newRow("BOM before the first section")
        << QByteArray("\xEF\xBB\xBF[Ident]\nLanguage=Portugues") << "Language"
        << "Portugues";
    // Not valid UTF-8, so the whole value is expected as windows-1252, bytes from 0x80 to 0x9F
    // included.
    QTest::newRow("windows-1252") << head + "W.A.Caption=Op\xE7\xF5"
                                            "es \x80 \x93x\x94"
                                  << "W.A.Caption" << QStringLiteral("Op\u00e7\u00f5es \u20ac \u201cx\u201d");
    // Only the line end goes: the blank before the CR stays in the value.
    QTest::newRow("CR LF") << QByteArray(
                                  "[Ident]\r\nLanguage=English\r\n[W]\r\nW.A.Caption=x \r\nW.B.Caption=y\r\n")
                           << "W.A.Caption"
                           << "x ";
    QTest::newRow("CR LF, last line") << QByteArray("[W]\r\nW.A.Caption=x\r\n") << "W.A.Caption"
                                      << "x";
    QTest::newRow("no line end at the end") << head + "W.A.Caption=last"
                                            << "W.A.Caption"
                                            << "last";
    QTest::newRow("duplicate: the last wins") << head + "W.A.Caption=first\nW.A.Caption=second"
                                              << "W.A.Caption"
                                              << "second";
    QTest::newRow("section given twice") << head + "W.A.Caption=a\n[X]\nX.B=b\n[W]\nW.C.Caption=c"
                                         << "W.A.Caption"
                                         << "a";
    QTest::newRow("line without equals") << head + "no equals here\nW.A.Caption=after"
                                         << "W.A.Caption"
                                         << "after";
    // A line starting with a semicolon is skipped, leaving the key absent.
    QTest::newRow("comment line") << head + ";W.A.Caption=commented\nW.B.Caption=b"
                                  << "W.A.Caption"
                                  << "";
    QTest::newRow("key before any section") << QByteArray("W.A.Caption=orphan\n[W]\n") << "W.A.Caption"
                                            << "";
    // A value line of 2 << 20 = 2,097,152 bytes is dropped whole rather than cut short.
    QTest::newRow("long value line skipped")
        << head + "W.A.Caption=" + QByteArray(2 << 20, 'v') + "\nW.B.Caption=b"
        << "W.A.Caption"
        << "";
    // W.A.Caption= is 12 characters, so this line is exactly MaxLineLength long and must still be
    // read.
    QTest::newRow("value up to the line limit")
        << head + "W.A.Caption=" + QByteArray(LanguageFile::MaxLineLength - 12, 'v') << "W.A.Caption"
        << QString(LanguageFile::MaxLineLength - 12, QLatin1Char('v'));
    // An over-long header still ends [W]: the key after it must not be filed under W.
    QTest::newRow("keys after an unreadable section")
        << head + "[" + QByteArray(1 << 20, 's') + "]\nW.A.Caption=lost"
        << "W.A.Caption"
        << "";
    // The explicit length 15 keeps the NUL and the b, which a C-string constructor would cut off.
    QTest::newRow("NUL bytes in a value")
        << head + QByteArray("W.A.Caption=a\0b", 15) << "W.A.Caption" << QStringLiteral("a\u0000b");
}

void LanguageFileReader::readsValuesAsWritten() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const LanguageFile file = LanguageFile::Parse(bytes);
    const QString section = key.contains(QLatin1Char('.')) ? QStringLiteral("W") : QStringLiteral("Ident");
    QCOMPARE(file.value(section, key), value);
    // A key counts as present when its value is not empty; the one present-but-empty row is picked
    // out by its tag, so renaming that row breaks this check.
    QCOMPARE(file.contains(section, key),
             !value.isEmpty() || QTest::currentDataTag() == QLatin1String("empty value"));
}

void LanguageFileReader::skipsWhatItCannotUse() {
    QByteArray junk(64 << 10, '\0');
    for (qsizetype i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 2654435761u) >> 13);
    // The newline ends whatever line the junk left open, so [W] starts a line of its own.
    const LanguageFile file = LanguageFile::Parse(junk + "\n[W]\nW.A.Caption=after the junk\n");
    QCOMPARE(file.value(QStringLiteral("W"), QStringLiteral("W.A.Caption")),
             QStringLiteral("after the junk"));
    QCOMPARE(LanguageFile::Parse(QByteArray()).sections(), QStringList());
    // An empty section name, an empty key and an unclosed bracket must yield no entry.
    QCOMPARE(LanguageFile::Parse("[]\n=x\n[").value(QString(), QString()), QString());
}

void LanguageFileReader::keepsKeysInFileOrder() {
    const LanguageFile file = LanguageFile::Parse("[B]\nz=1\na=2\nz=3\n[A]\nk=v\n[B]\nm=4\n");
    // Sections come in order of first appearance; reopening B adds no second entry.
    QCOMPARE(file.sections(), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // A repeated key keeps its first position while taking its last value; keys of a reopened
    // section follow the earlier ones.
    QCOMPARE(file.keys(QStringLiteral("B")),
             (QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")}));
    QCOMPARE(file.value(QStringLiteral("B"), QStringLiteral("z")), QStringLiteral("3"));
    QCOMPARE(file.keys(QStringLiteral("none")), QStringList());
}

void LanguageFileReader::refusesOversizedFiles() {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.ini"));
    QFile out(big);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("[Ident]\nLanguage=Big\n");
    QVERIFY(out.resize(50 << 20)); // sparse: no 50 MB written
    out.close();
    // The size alone, 50 << 20 = 52,428,800 bytes, must be enough to refuse the file, since only
    // the header was written; a missing file gives an empty optional too.
    QVERIFY(!LanguageFile::Load(big));
    QVERIFY(!LanguageFile::Load(dir.filePath(QStringLiteral("missing.ini"))));

    const QString fits = dir.filePath(QStringLiteral("fits.ini"));
    QFile small(fits);
    QVERIFY(small.open(QIODevice::WriteOnly));
    // CR LF line ends within the limit: the value comes back without the CR.
    small.write("[Ident]\r\nLanguage=Small\r\n");
    small.close();
    const std::optional<LanguageFile> file = LanguageFile::Load(fits);
    QVERIFY(file);
    QCOMPARE(file->value(QStringLiteral("Ident"), QStringLiteral("Language")), QStringLiteral("Small"));
}

// Only a regular file, directly or through a symlink, is expected to load.
void LanguageFileReader::readsOnlyRegularFiles_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("read");
    QTest::newRow("regular file") << "file" << true;
    QTest::newRow("link to a regular file") << "link to file" << true;
    QTest::newRow("pipe") << "pipe" << false;
    QTest::newRow("link to a pipe") << "link to pipe" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("link to a device") << "link to device" << false;
}

void LanguageFileReader::readsOnlyRegularFiles() {
    QFETCH(QString, kind);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("English.ini.real"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(kEnglish);
    out.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // Opening a named pipe for reading waits for a writer, the wait loadWithoutWaiting guards
    // against.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString path = dir.filePath(QStringLiteral("X.ini"));
    // The links are symlinks, so Load must judge what a link points to.
    if (kind == QLatin1String("file"))
        QVERIFY(QFile::rename(file, path));
    else if (kind == QLatin1String("link to file"))
        QVERIFY(QFile::link(file, path));
    else if (kind == QLatin1String("pipe"))
        QVERIFY(QFile::rename(pipe, path));
    else if (kind == QLatin1String("link to pipe"))
        QVERIFY(QFile::link(pipe, path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("X.ini")));
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    // Blocked matches neither expected outcome, so a load waiting on a pipe fails the row rather
    // than hanging the run.
    QCOMPARE(loadWithoutWaiting(path), read ? Outcome::Read : Outcome::Refused);
}

void LanguageFileReader::languageScanPassesOverWhatIsNoFile() {
    QTemporaryDir dir;
    QFile english(dir.filePath(QStringLiteral("English.ini")));
    QVERIFY(english.open(QIODevice::WriteOnly));
    english.write(kEnglish);
    english.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The pipe link and the folder both end in .ini, next to English.ini.
    QVERIFY(QFile::link(pipe, dir.filePath(QStringLiteral("Waiting.ini"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Folder.ini")));
    // The scan runs on a thread of its own, so that a wait in it fails the test instead of hanging it.
    IniLang languages(nullptr);
    std::promise<void> scanned;
    std::future<void> done = scanned.get_future();
    std::thread scanner([&] {
        languages.FindLanguages(dir.path(), QStringLiteral("Velmora9"));
        scanned.set_value();
    });
    const bool finished = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!finished) {
        // A writer releases a scan stuck opening the pipe, so the join below returns.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    scanner.join();
    // Checked after the join, so the scanner thread never outlives the test.
    QVERIFY2(finished, "the scan waited on the pipe");
    // Of the three .ini entries only the regular file yields a language.
    QCOMPARE(languages.languages().size(), 1);
    QCOMPARE(languages.languages().front().name, QStringLiteral("English"));
}

QTEST_GUILESS_MAIN(LanguageFileReader)
#include "tst_language_file.moc"
