// The help window as a user meets it: F1 opens it on the contents page of the
// current language, the topics and links lead through the pages, and links
// that leave the help folder are not followed blindly. The shipped pages are
// walked too, so that no contents link points at a page that is missing in a
// language.
#include "about/AboutBox.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/UrlOpening.h"
#include "help/HelpPages.h"
#include "help/HelpWindow.h"
#include "support/ProgramFixture.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Copies every file below from into the same relative path under to, making folders as needed.
// file.mid(from.size()) keeps the leading slash, so to needs none. QFile::copy leaves a file that
// already exists at the target as it is.
void copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// The parent folders are made first. A failed QVERIFY here returns only from this helper, so the
// failure is recorded while the caller carries on.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The links and pictures of one page, as the page view reads it.
struct PageRefs {
    QStringList links;
    QStringList pictures;
};
// A page that cannot be opened yields empty lists. A missing file is caught by the caller's own
// isFile check instead.
PageRefs refsOf(const QString& page) {
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    // Parsing with QTextDocument gives the hrefs and image names as the rich text engine reads
    // them.
    document.setHtml(QString::fromUtf8(file.readAll()));
    PageRefs refs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Anchors with an empty href, such as named targets, are skipped.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                refs.links.append(format.anchorHref());
            if (format.isImageFormat())
                refs.pictures.append(format.toImageFormat().name());
        }
    return refs;
}

} // namespace

// Each test gets a fresh ProgramFixture and a recording URL opener, so opened lists what the help
// handed to the desktop.
class Help : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void f1OpensTheContentsPage();
    void followsTheStoredLanguage_data();
    void followsTheStoredLanguage();
    void missingHelpNamesWhereItWasLooked();
    void topicsAndButtonsMoveThroughThePages();
    void linksAreFollowedOnlyInsideTheHelp_data();
    void linksAreFollowedOnlyInsideTheHelp();
    void picturesOutsideTheHelpAreNotLoaded();
    void webAddressNobodyOpensIsReported();
    void everyPageExistsInBothLanguages_data();
    void everyPageExistsInBothLanguages();

private:
    HelpWindow* help() const { return window->help(); }
    [[nodiscard]] bool pressF1();
    void clickLink(const QString& href);
    QString helpDir() const { return ws->path(QStringLiteral("Help")); }

    // Filled by the opener installed in init and emptied at the start of each test.
    QList<QUrl> opened;
};

void Help::init() {
    setUp();
    opened.clear();
    // The opener records the URL and reports success, so a web link counts as opened without
    // starting any program.
    UrlOpening::SetOpener([this](const QUrl& url) {
        opened.append(url);
        return true;
    });
}

void Help::cleanup() {
    // An empty function replaces the lambda that captures this before the fixture is torn down.
    UrlOpening::SetOpener({});
    tearDown();
}

// Starts the window if none runs, makes it active and presses F1 on it. Success means no error was
// shown and the help window got exposed. [[nodiscard]] keeps callers from ignoring a failed
// opening.
bool Help::pressF1() {
    if (!window && !startWindow())
        return false;
    window->activateWindow();
    // The frame counts as active while the help window it owns is; wait for the frame itself.
    if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }))
        return false;
    QTest::keyClick(window.get(), Qt::Key_F1);
    return dialogs->errors.isEmpty() && QTest::qWaitForWindowExposed(help());
}

// Clicks the first link of the shown page with that href, with the mouse.
void Help::clickLink(const QString& href) {
    // Looks for the first fragment whose href matches and puts the cursor in its middle, so the
    // cursor rectangle lies over the link text. It then scrolls there and clicks at that point.
    QTextBrowser* browser = help()->Browser;
    QTextDocument* document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->ensureCursorVisible();
            browser->setTextCursor(cursor);
            // This scroll is to the cursor just set, so that cursorRect gives a point inside the
            // visible viewport.
            browser->ensureCursorVisible();
            const QPoint at = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
            return;
        }
    // Reached only when no fragment matched. The test fails with the href named.
    QFAIL(qPrintable(QStringLiteral("no link to %1 on the page").arg(href)));
}

void Help::f1OpensTheContentsPage() {
    // The shipped pages are copied into the workspace's Help folder, which is the folder the
    // window is expected to read.
    copyFolder(QStringLiteral(VELMORA_HELP_DIR), helpDir());
    QVERIFY(startWindow());
    QVERIFY(!help()->isVisible());
    QVERIFY(pressF1());
    QCOMPARE(help()->currentPage(), QUrl::fromLocalFile(helpDir() + QStringLiteral("/English/index.html")));
    QCOMPARE(help()->Browser->documentTitle(), QStringLiteral("Velmora Help"));
    // The topics on the left are the contents page's links, in its order.
    QVERIFY(help()->LB_TOPICOS->count() >= 12);
    QCOMPARE(help()->LB_TOPICOS->item(0)->text(), QStringLiteral("Getting started"));
    // Away from the contents, F1 comes back to them.
    help()->followLink(QUrl(QStringLiteral("file.html")));
    QVERIFY(help()->currentPage().path().endsWith(QLatin1String("/English/file.html")));
    QVERIFY(pressF1());
    QVERIFY(help()->currentPage().path().endsWith(QLatin1String("/English/index.html")));
    // Escape closes the window.
    help()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help()));
    QTest::keyClick(help()->Browser, Qt::Key_Escape);
    QVERIFY(!help()->isVisible());
}

void Help::followsTheStoredLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");
    QTest::newRow("Portuguese") << "Portugues"
                                << "Portugues" << QStringLiteral("Ajuda do Velmora");
    QTest::newRow("English") << "English"
                             << "English" << QStringLiteral("Velmora Help");
    QTest::newRow("nothing stored") << ""
                                    << "English" << QStringLiteral("Velmora Help");
    QTest::newRow("unknown language") << "Deutsch"
                                      << "English" << QStringLiteral("Velmora Help");
}

// The language is read at every opening: a switch made meanwhile shows at the next F1.
void Help::followsTheStoredLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, folder);
    QFETCH(QString, title);
    copyFolder(QStringLiteral(VELMORA_HELP_DIR), helpDir());
    // The other language opens first so that the second F1 must switch, which shows the language
    // is read again. For the English, empty and unknown rows, that first page is Portuguese.
    const QString other =
        folder == QLatin1String("Portugues") ? QStringLiteral("English") : QStringLiteral("Portugues");
    QVERIFY(Registry::WriteValue(QStringLiteral("Language"), other));
    QVERIFY(pressF1());
    QVERIFY(help()->currentPage().path().endsWith(other + QStringLiteral("/index.html")));

    QVERIFY(Registry::WriteValue(QStringLiteral("Language"), language));
    QVERIFY(pressF1());
    QCOMPARE(help()->currentPage(),
             QUrl::fromLocalFile(helpDir() + QLatin1Char('/') + folder + QStringLiteral("/index.html")));
    QCOMPARE(help()->Browser->documentTitle(), title);
    // The topics follow, and the history starts again.
    QVERIFY(help()
                ->LB_TOPICOS->item(0)
                ->data(Qt::UserRole)
                .toUrl()
                .path()
                .contains(QLatin1Char('/') + folder + QLatin1Char('/')));
    QVERIFY(!help()->BT_VOLTAR->isEnabled());
}

void Help::missingHelpNamesWhereItWasLooked() {
    // F1 is pressed directly here, because pressF1 fails on any error. The Help folder was never
    // copied, so the English folder is named, in native separators.
    QVERIFY(startWindow());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    const QString looked = QDir::toNativeSeparators(helpDir() + QStringLiteral("/English"));
    QCOMPARE(dialogs->errors,
             QStringList{QStringLiteral("The help pages were not found in %1.").arg(looked)});
    // The error stops the opening, so the help window stays hidden.
    QVERIFY(!help()->isVisible());

    // A language whose folder is missing names that folder.
    copyFolder(QStringLiteral(VELMORA_HELP_DIR "/English"), helpDir() + QStringLiteral("/English"));
    QVERIFY(Registry::WriteValue(QStringLiteral("Language"), QStringLiteral("Portugues")));
    dialogs->errors.clear();
    QTest::keyClick(window.get(), Qt::Key_F1);
    QCOMPARE(dialogs->errors,
             QStringList{QStringLiteral("The help pages were not found in %1.")
                             .arg(QDir::toNativeSeparators(helpDir() + QStringLiteral("/Portugues")))});
}

void Help::topicsAndButtonsMoveThroughThePages() {
    copyFolder(QStringLiteral(VELMORA_HELP_DIR), helpDir());
    QVERIFY(pressF1());
    help()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help()));
    QListWidget* topics = help()->LB_TOPICOS;
    QListWidgetItem* colors = nullptr;
    // If two topics had that text, the later row would be used.
    for (int row = 0; row < topics->count(); ++row)
        if (topics->item(row)->text() == QLatin1String("Colors tab"))
            colors = topics->item(row);
    QVERIFY(colors);
    // Clicking the topic row loads its page and makes it the current and selected item.
    QTest::mouseClick(topics->viewport(), Qt::LeftButton, {}, topics->visualItemRect(colors).center());
    QVERIFY(help()->currentPage().path().endsWith(QLatin1String("/colors.html")));
    QCOMPARE(topics->currentItem(), colors);
    QVERIFY(colors->isSelected());

    // A link on the page moves the marked topic along.
    clickLink(QStringLiteral("virtualcolor.html"));
    QVERIFY(help()->currentPage().path().endsWith(QLatin1String("/virtualcolor.html")));
    QCOMPARE(topics->currentItem()->text(), QStringLiteral("Virtual Color menu"));

    // Back returns to colors.html, which leaves virtualcolor.html ahead in the history.
    QTest::mouseClick(help()->BT_VOLTAR, Qt::LeftButton);
    QVERIFY(help()->currentPage().path().endsWith(QLatin1String("/colors.html")));
    // The buttons' letters differ from the main menu's; a mnemonic clicks its button a moment later.
    QTest::keyClick(help(), Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(help()->currentPage().path().endsWith(QLatin1String("/virtualcolor.html")));
    QTest::keyClick(help(), Qt::Key_B, Qt::AltModifier);
    QTRY_VERIFY(help()->currentPage().path().endsWith(QLatin1String("/colors.html")));
    QTest::keyClick(help(), Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(help()->currentPage().path().endsWith(QLatin1String("/index.html")));
    QVERIFY(dialogs->errors.isEmpty());
}

// Pages inside Help are shown. http and https links go to the opener while the contents stay
// shown. Anything else, whether outside Help or missing, leaves the contents shown and gives one
// error.
void Help::linksAreFollowedOnlyInsideTheHelp_data() {
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("shows");   // the page shown afterwards, relative to Help
    QTest::addColumn<QUrl>("external");   // what goes to the desktop
    QTest::addColumn<QString>("message"); // the error shown, %1 the resolved target
    const QUrl none;
    QTest::newRow("page") << "other.html"
                          << "English/other.html" << none << QString();
    QTest::newRow("page in a subfolder with an anchor") << "more/deep.html#part"
                                                        << "English/more/deep.html" << none << QString();
    QTest::newRow("other language") << "../Portugues/index.html"
                                    << "Portugues/index.html" << none << QString();
    QTest::newRow("web") << "https://www.velmora.example/news?a=1"
                         << "English/index.html"
                         << QUrl(QStringLiteral("https://www.velmora.example/news?a=1")) << QString();
    QTest::newRow("plain web") << "http://example.org/"
                               << "English/index.html" << QUrl(QStringLiteral("http://example.org/"))
                               << QString();
    // From Help/English, ../../ leads to the workspace, where outside.html is written.
    QTest::newRow("up out of the folder")
        << "../../outside.html"
        << "English/index.html" << none << "This link leads out of the help and was not opened: %1";
    QTest::newRow("absolute file") << "file:///etc/passwd"
                                   << "English/index.html" << none
                                   << "This link leads out of the help and was not opened: %1";
    // escape is a link on disk to ws->programDir(), so the path names a place under English while
    // the file system leads elsewhere.
    QTest::newRow("through a link on disk")
        << "escape/outside.html"
        << "English/index.html" << none << "This link leads out of the help and was not opened: %1";
    QTest::newRow("e-mail") << "mailto:someone@velmora.example"
                            << "English/index.html" << none
                            << "This link leads out of the help and was not opened: %1";
    QTest::newRow("other scheme") << "ftp://example.org/file"
                                  << "English/index.html" << none
                                  << "This link leads out of the help and was not opened: %1";
    // nowhere.html lies inside the help, but no such file exists.
    QTest::newRow("missing page") << "nowhere.html"
                                  << "English/index.html" << none << "The help page %1 was not found.";
}

void Help::linksAreFollowedOnlyInsideTheHelp() {
    QFETCH(QString, href);
    QFETCH(QString, shows);
    QFETCH(QUrl, external);
    QFETCH(QString, message);
    const QString english = helpDir() + QStringLiteral("/English/");
    // The contents page holds one link with the row's href, escaped so characters such as &
    // survive in the HTML.
    writeFile(
        english + QStringLiteral("index.html"),
        QStringLiteral("<html><head><title>Contents</title></head><body><p><a href=\"%1\">the link</a></p>"
                       "</body></html>")
            .arg(href.toHtmlEscaped())
            .toUtf8());
    // These files, other.html, more/deep.html with its part anchor, a UTF-8 Portuguese contents
    // page and outside.html in the workspace, are the targets the rows need.
    writeFile(english + QStringLiteral("other.html"), "<html><body><p>Other</p></body></html>");
    writeFile(english + QStringLiteral("more/deep.html"),
              "<html><body><p><a name=\"part\">Deep</a></p></body></html>");
    writeFile(helpDir() + QStringLiteral("/Portugues/index.html"), "<html><body><p>Conte\xc3\xba"
                                                                   "do</p></body></html>");
    writeFile(ws->path(QStringLiteral("outside.html")), "<html><body><p>Outside</p></body></html>");
    // QFile::link creates a symbolic link on disk that the escape row goes through.
    QVERIFY(QFile::link(ws->programDir(), english + QStringLiteral("escape")));

    QVERIFY(pressF1());
    clickLink(href);
    // The fragment is dropped before comparing, so #part does not matter.
    QCOMPARE(help()->currentPage().adjusted(QUrl::RemoveFragment),
             QUrl::fromLocalFile(helpDir() + QLatin1Char('/') + shows));
    // Either nothing or exactly the row's URL went to the opener.
    QCOMPARE(opened, external.isEmpty() ? QList<QUrl>{} : QList<QUrl>{external});
    if (message.isEmpty()) {
        QVERIFY(dialogs->errors.isEmpty());
    } else {
        // The expected %1 is the href resolved against the contents page. Local files appear in
        // native separators, anything else in display form, so ../../outside.html gives the
        // workspace's outside.html path.
        const QUrl resolved =
            QUrl::fromLocalFile(english + QStringLiteral("index.html")).resolved(QUrl(href));
        const QString target = resolved.isLocalFile() ? QDir::toNativeSeparators(resolved.toLocalFile())
                                                      : resolved.toDisplayString();
        QCOMPARE(dialogs->errors, QStringList{message.arg(target)});
    }
}

void Help::webAddressNobodyOpensIsReported() {
    // This opener reports failure, so the help must say that no program could open the address.
    UrlOpening::SetOpener([](const QUrl&) { return false; });
    writeFile(helpDir() + QStringLiteral("/English/index.html"),
              "<html><body><p><a href=\"https://velmora.example/\">web</a></p></body></html>");
    QVERIFY(pressF1());
    clickLink(QStringLiteral("https://velmora.example/"));
    QCOMPARE(dialogs->errors,
             QStringList{QStringLiteral("No program was found to open https://velmora.example/.")});
}

void Help::picturesOutsideTheHelpAreNotLoaded() {
    const QString english = helpDir() + QStringLiteral("/English/");
    // in.png lies under Help/images and out.png in the workspace above Help. Both are the same 8 x
    // 8 red picture, so only their place differs.
    QVERIFY(QDir().mkpath(helpDir() + QStringLiteral("/images")));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(helpDir() + QStringLiteral("/images/in.png")));
    QVERIFY(picture.save(ws->path(QStringLiteral("out.png"))));
    writeFile(english + QStringLiteral("index.html"),
              "<html><body><p><img src=\"../images/in.png\"><img src=\"../../out.png\"></p></body></html>");
    QVERIFY(pressF1());
    QTextDocument* document = help()->Browser->document();
    // A picture counts as loaded when the document holds either its bytes or a decoded image under
    // that name.
    const auto loaded = [document](const char* name) {
        const QVariant picture = document->resource(QTextDocument::ImageResource, QUrl(QLatin1String(name)));
        return !picture.toByteArray().isEmpty() || !picture.value<QImage>().isNull();
    };
    QVERIFY(loaded("../images/in.png"));
    // The picture outside Help must be absent from the document's resources.
    QVERIFY(!loaded("../../out.png"));
}

void Help::everyPageExistsInBothLanguages_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Portuguese") << "Portugues";
}

// Walks every page reachable from the contents page: each local link and picture
// exists, in this language and in the other, and stays inside the help folder.
void Help::everyPageExistsInBothLanguages() {
    QFETCH(QString, language);
    // The paths are made absolute so they match the local files of resolved URLs and the
    // iterator's results.
    const QString root = QDir(QStringLiteral(VELMORA_HELP_DIR)).absolutePath();
    const QString folder = root + QLatin1Char('/') + language;
    const QString other = root + (language == QLatin1String("English") ? QStringLiteral("/Portugues")
                                                                       : QStringLiteral("/English"));
    // pending is the queue of pages to read, and seen holds every page ever queued, so each page
    // is read once even when many pages link to it.
    QStringList pending{folder + QStringLiteral("/index.html")};
    QSet<QString> seen(pending.cbegin(), pending.cend());
    // The contents page must list at least 12 topics.
    QVERIFY(HelpPages::ContentsTopics(pending.first()).size() >= 12);
    while (!pending.isEmpty()) {
        const QString page = pending.takeFirst();
        QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));
        const QUrl base = QUrl::fromLocalFile(page);
        const PageRefs refs = refsOf(page);
        for (const QString& picture : refs.pictures) {
            const QUrl target = base.resolved(QUrl(picture));
            // Every picture must classify as a page inside the root.
            QCOMPARE(HelpPages::Classify(target, root), HelpPages::LinkKind::Page);
        }
        for (const QString& link : refs.links) {
            const QUrl target = base.resolved(QUrl(link)).adjusted(QUrl::RemoveFragment);
            const HelpPages::LinkKind kind = HelpPages::Classify(target, root);
            QVERIFY2(kind == HelpPages::LinkKind::Page || kind == HelpPages::LinkKind::External,
                     qPrintable(page + QStringLiteral(" -> ") + link));
            // External links are allowed but not followed.
            if (kind != HelpPages::LinkKind::Page)
                continue;
            const QString file = target.toLocalFile();
            // Only files inside this language's folder need a twin, found by moving the path below
            // the folder under the other language: root/English/colors.html becomes
            // root/Portugues/colors.html.
            if (file.startsWith(folder + QLatin1Char('/'))) {
                const QString twin = other + file.mid(folder.size());
                QVERIFY2(QFileInfo(twin).isFile(), qPrintable(twin));
            }
            // Only html pages are queued for reading. Other linked files were checked above but
            // are not parsed.
            if (!seen.contains(file) && file.endsWith(QLatin1String(".html"))) {
                seen.insert(file);
                pending.append(file);
            }
        }
    }
    // Every page of the folder is reachable from the contents.
    QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files);
    // QDirIterator runs without the Subdirectories flag, so only pages directly in the language
    // folder must be reachable.
    while (it.hasNext()) {
        const QString page = it.next();
        QVERIFY2(seen.contains(page), qPrintable(page));
    }
}

QTEST_MAIN(Help)
#include "tst_help.moc"
