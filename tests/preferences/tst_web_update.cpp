// Web Update against a small HTTP server of the test's own on 127.0.0.1: the
// answers it gives for newer, equal and older versions, and one clear message
// for every way the check can fail.
#include "components/platform/RegistryStore.h"
#include "preferences/PreferencesDialog.h"
#include "preferences/VersionDocument.h"
#include "preferences/WebUpdate.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>

namespace {

// What the server answers for one path.
struct Route {
    // Status and reason go into the status line as given; the defaults are a plain success, which
    // Json() keeps, so only the failure and redirect rows change them.
    int status = 200;
    QByteArray reason = "OK";
    // Written after the head; with sendLength its byte count becomes the Content-Length, e.g. an
    // empty body gives "Content-Length: 0".
    QByteArray body;
    // Extra header lines, written in list order after the fixed Content-Type and Connection lines;
    // the redirect rows put a Location here.
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool sendLength = true;    // else the body ends when the connection closes
    bool hang = false;         // read the request and never answer
    // -1 turns stalling off; 0 would send the head alone and keep the connection open.
    qsizetype stallAfter = -1; // send the head and this much of the body, then nothing
};

// Answers each connection's first complete request by its exact path and records every path asked,
// in order, including unknown ones and ones that never get an answer.
class LocalServer : public QObject {
public:
    LocalServer() {
        // One newConnection signal may stand for several sockets, so the queue is drained; each
        // socket is parented to the server so it is deleted with it, and is served again on each
        // readyRead because a request may arrive in pieces.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }
    // Without a port argument the system picks a free port; url() reads the chosen one back.
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // Keys are whole paths with their leading slash; a path missing here gets the 404 route built
    // in serve().
    QHash<QString, Route> routes;
    QStringList requested;

private:
    // Bytes are gathered per socket until the blank line that ends the header block; any request
    // body is ignored.
    void serve(QTcpSocket* socket) {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        // No blank line yet: keep what has arrived and wait for the next readyRead.
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // The request line "GET /v.json HTTP/1.1" splits into three words and the second is the
        // path; a line with no space gives an empty path.
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
        // Recorded before the route is looked up, so unknown and hanging paths count in requested
        // too.
        requested.append(path);
        // The buffer is dropped so that bytes arriving later on this socket start a new request.
        m_pending.remove(socket);
        // An unknown path gets 404 Not Found with a body and a length, which the "not found" row
        // expects to see quoted as "answered 404 Not Found".
        const Route route = routes.value(path, Route{404, "Not Found", "no such page", {}, true, false, -1});
        // Nothing is written and the socket stays open, so the client can only stop by its own
        // timeout or a cancel.
        if (route.hang)
            return;
        // e.g. status 301 and reason "Moved Permanently" give "HTTP/1.1 301 Moved
        // Permanently\r\n".
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + route.reason + "\r\n";
        // Connection: close goes out on every answer, so the client does not wait to reuse the
        // connection.
        head += "Content-Type: application/json\r\nConnection: close\r\n";
        // Without a length the client learns the body has ended only when the connection closes,
        // which the "too large, length untold" row relies on.
        if (route.sendLength)
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        for (const auto& [name, value] : route.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        // With stallAfter 10 the head and the first 10 bytes of the body go out and the socket
        // stays open, so the reply never completes.
        if (route.stallAfter >= 0) {
            socket->write(head + route.body.left(route.stallAfter));
            return;
        }
        socket->write(head + route.body);
        // Closes once the written bytes have been sent, which is what ends a body sent without a
        // length.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // Partial requests per socket; an entry goes once its header block is complete.
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// A 200 OK route that sends a Content-Length and the given body.
Route Json(const QByteArray& body) {
    Route route;
    route.body = body;
    return route;
}

// A complete version document in which only the version varies; the notes hold a JSON "\n" escape
// (the raw string keeps the backslash), which parsing turns into the line break the offer text is
// checked for.
QByteArray VersionText(const QByteArray& version) {
    return R"({"version": ")" + version +
           R"(", "released": "2025-05-01", "notes": "Smoother colour mixing.\nFaster sheets.",)"
           R"( "download": "https://velmora.example.org/download"})";
}

} // namespace

// Lets Route be a column type for QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Route)

// Receives the addresses the program hands to the browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler in init(), so it has to stay
    // a slot taking const QUrl&.
    void openUrl(const QUrl& url) { opened.append(url); }

public:
    // Addresses in the order they were opened; cleared in init() so each test starts empty.
    QList<QUrl> opened;
};

class WebUpdateTest : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void versionsCompareByNumber_data();
    void versionsCompareByNumber();
    void onlySafeAddressesAreAsked_data();
    void onlySafeAddressesAreAsked();
    void withoutAddressSaysWhereToSetIt();
    void comparesWithInstalledVersion_data();
    void comparesWithInstalledVersion();
    void newerVersionOffersItsDownloadPage_data();
    void newerVersionOffersItsDownloadPage();
    void addressTypedInPreferencesIsAskedFromToolButton();
    void redirectToAnAllowedAddressIsFollowed();
    void everyFailureGivesOneMessage_data();
    void everyFailureGivesOneMessage();
    void cancelStopsWithoutMessage();

private:
    void check(); // Tools > Web Update, then wait until the check is over
    // Made anew in init(), so each test has a fresh port, no routes and an empty requested list.
    std::unique_ptr<LocalServer> server;
    BrowserStandIn browser;
};

// The server listens before the window starts, and both http and https are routed to browser, so
// an accepted offer is recorded in browser.opened.
void WebUpdateTest::init() {
    setUp();
    server = std::make_unique<LocalServer>();
    QVERIFY(server->listen());
    QVERIFY(startWindow());
    // 700 ms keeps the timeout rows short; it is the figure the failure message shows as "0.7
    // seconds".
    window->webUpdate()->setTimeout(700);
    browser.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "openUrl");
}

// The URL handlers are removed before tearDown, and the server is released only after it.
void WebUpdateTest::cleanup() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    tearDown();
    server.reset();
}

void WebUpdateTest::check() {
    window->command(CommandId::WebUpdate)->trigger();
    // Ten seconds is far above the 700 ms timeout, so a check that never ends fails here rather
    // than hanging.
    QTRY_VERIFY_WITH_TIMEOUT(!window->webUpdate()->isRunning(), 10000);
    // The result is shown once the reply has finished: let it come.
    QTRY_VERIFY(dialogs->errors.size() + dialogs->informations.size() + dialogs->offers.size() > 0);
}

// order is the expected sign of CompareVersions(a, b): -1 when a is older, 0 when equal, 1 when
// newer; "9.9" against "9.10" compares 9 with 10, not the texts.
void WebUpdateTest::versionsCompareByNumber_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("equal") << "9.0"
                           << "9.0" << 0;
    QTest::newRow("missing part is zero") << "9.0"
                                          << "9.0.0" << 0;
    QTest::newRow("third part") << "9.0"
                                << "9.0.1" << -1;
    QTest::newRow("numbers, not text") << "9.9"
                                       << "9.10" << -1;
    QTest::newRow("patch below minor") << "9.0.1"
                                       << "9.10" << -1;
    QTest::newRow("major") << "10"
                           << "9.99.99" << 1;
}

void WebUpdateTest::versionsCompareByNumber() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const int found =
        VersionDocument::CompareVersions(VersionDocument::VersionParts(a), VersionDocument::VersionParts(b));
    // The result may be any int, so it is reduced to its sign: e.g. -7 gives 0 - 1 = -1.
    QCOMPARE((found > 0) - (found < 0), order);
    // Swapping the arguments has to give exactly the negated value, not merely the opposite sign.
    QCOMPARE(
        VersionDocument::CompareVersions(VersionDocument::VersionParts(b), VersionDocument::VersionParts(a)),
        -found);
}

void WebUpdateTest::onlySafeAddressesAreAsked_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://updates.example.org/v.json" << true;
    QTest::newRow("plain http") << "http://updates.example.org/v.json" << false;
    QTest::newRow("http loopback") << "http://127.0.0.1:8080/v.json" << true;
    QTest::newRow("http loopback v6") << "http://[::1]/v.json" << true;
    QTest::newRow("http by a name") << "http://localhost/v.json" << false;
    QTest::newRow("ftp") << "ftp://updates.example.org/v.json" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no host") << "https:///v.json" << false;
}

void WebUpdateTest::onlySafeAddressesAreAsked() {
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    QCOMPARE(VersionDocument::IsAllowedAddress(QUrl(address, QUrl::StrictMode)), allowed);
}

// No UpdateURL is stored here, so the command answers at once: the message is counted straight
// after trigger() without waiting, and no request reaches the server.
void WebUpdateTest::withoutAddressSaysWhereToSetIt() {
    window->command(CommandId::WebUpdate)->trigger();
    QCOMPARE(dialogs->informations.size(), 1);
    QVERIFY(dialogs->informations.constFirst().contains(QLatin1String("Preferences")));
    QVERIFY(dialogs->informations.constFirst().contains(QLatin1String("Update address")));
    QVERIFY(!window->webUpdate()->isRunning());
    QVERIFY(server->requested.isEmpty());
}

void WebUpdateTest::comparesWithInstalledVersion_data() {
    QTest::addColumn<QString>("installed"); // empty: nothing stored, the built version counts
    QTest::addColumn<QByteArray>("published");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << "9.0" << QByteArray("9.0") << false;
    QTest::newRow("same, longer") << "9.0" << QByteArray("9.0.0") << false;
    QTest::newRow("older") << "9.0" << QByteArray("8.9.9") << false;
    QTest::newRow("patch") << "9.0" << QByteArray("9.0.1") << true;
    QTest::newRow("9.10 after 9.9") << "9.9" << QByteArray("9.10") << true;
    QTest::newRow("9.9 before 9.10") << "9.10" << QByteArray("9.9") << false;
    // Text after the numbers in the stored version must not count: "9.0 (build 12)" ranks equal to
    // "9.0".
    QTest::newRow("installed with words") << "9.0 (build 12)" << QByteArray("9.0") << false;
    QTest::newRow("nothing stored") << "" << QByteArray("9.1") << true;
}

void WebUpdateTest::comparesWithInstalledVersion() {
    QFETCH(QString, installed);
    QFETCH(QByteArray, published);
    QFETCH(bool, newer);
    // Version is written only when a row gives one; otherwise nothing is stored under it.
    if (!installed.isEmpty())
        QVERIFY(Registry::WriteValue(QStringLiteral("Version"), installed));
    server->routes.insert(QStringLiteral("/version.json"), Json(VersionText(published)));
    QVERIFY(Registry::WriteValue(QStringLiteral("UpdateURL"), server->url(QStringLiteral("/version.json"))));
    check();
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('\n'))));
    // Exactly one message either way: an offer when the published version is newer, otherwise the
    // information saying this is the latest version.
    QCOMPARE(dialogs->offers.size(), newer ? 1 : 0);
    QCOMPARE(dialogs->informations.size(), newer ? 0 : 1);
    if (newer)
        QVERIFY(dialogs->offers.constFirst().contains(QString::fromLatin1(published)));
    else
        QVERIFY(dialogs->informations.constFirst().contains(QLatin1String("latest version")));
    // No page is opened in any of these rows.
    QVERIFY(browser.opened.isEmpty());
}

void WebUpdateTest::newerVersionOffersItsDownloadPage_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("open the page") << true;
    QTest::newRow("close") << false;
}

void WebUpdateTest::newerVersionOffersItsDownloadPage() {
    QFETCH(bool, accept);
    // The answer the dialogs give to the offer: true opens the download page through the URL
    // handler, false closes it.
    dialogs->acceptOffer = accept;
    server->routes.insert(QStringLiteral("/v.json"), Json(VersionText("9.2")));
    QVERIFY(Registry::WriteValue(QStringLiteral("UpdateURL"), server->url(QStringLiteral("/v.json"))));
    check();
    QCOMPARE(dialogs->offers.size(), 1);
    const QString offer = dialogs->offers.constFirst();
    // The offer names the published and the installed version, followed by the release date and
    // the notes from the document.
    QVERIFY2(offer.contains(QLatin1String("Version 9.2 is available; you have 9.0.")), qPrintable(offer));
    QVERIFY(offer.contains(QLatin1String("2025-05-01")));
    QVERIFY(offer.contains(QLatin1String("Smoother colour mixing.\nFaster sheets.")));
    QCOMPARE(browser.opened, accept
                                 ? QList<QUrl>{QUrl(QStringLiteral("https://velmora.example.org/download"))}
                                 : QList<QUrl>{});
    // Only the version document was asked for; the page is the browser's business.
    QCOMPARE(server->requested, QStringList{QStringLiteral("/v.json")});
}

// F3 opens the preferences in this window; the window must be active for the key to reach it.
void WebUpdateTest::addressTypedInPreferencesIsAskedFromToolButton() {
    server->routes.insert(QStringLiteral("/typed.json"), Json(VersionText("9.0")));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F3);
    PreferencesDialog* preferences = window->preferences();
    QVERIFY(QTest::qWaitForWindowExposed(preferences));
    // Focus first, so the typed characters land in the field.
    preferences->EditUpdateURL->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(preferences->EditUpdateURL, server->url(QStringLiteral("/typed.json")));
    // BT_GRAVAR stores the typed address and closes the dialog, as the next check confirms.
    QTest::mouseClick(preferences->BT_GRAVAR, Qt::LeftButton);
    QVERIFY(!preferences->isVisible());

    auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    // The tool button is the widget the toolbar made for the WebUpdateButton action; clicking it
    // runs the same check as the menu command.
    QWidget* button = toolBar->widgetForAction(window->command(CommandId::WebUpdateButton));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The reply comes asynchronously; "9.0" matches the installed version, hence one information
    // and no offer.
    QTRY_COMPARE(dialogs->informations.size(), 1);
    QCOMPARE(server->requested, QStringList{QStringLiteral("/typed.json")});
}

// A 301 to another loopback http path passes the address rules, so it is followed, and the server
// sees the old path and then the new one.
void WebUpdateTest::redirectToAnAllowedAddressIsFollowed() {
    Route moved;
    moved.status = 301;
    moved.reason = "Moved Permanently";
    moved.headers = {{"Location", server->url(QStringLiteral("/new.json")).toLatin1()}};
    server->routes.insert(QStringLiteral("/old.json"), moved);
    server->routes.insert(QStringLiteral("/new.json"), Json(VersionText("9.0")));
    QVERIFY(Registry::WriteValue(QStringLiteral("UpdateURL"), server->url(QStringLiteral("/old.json"))));
    check();
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('\n'))));
    QCOMPARE(dialogs->informations.size(), 1);
    QCOMPARE(server->requested, (QStringList{QStringLiteral("/old.json"), QStringLiteral("/new.json")}));
}

// Each row names the address, the route served at /v.json and a phrase the one error message must
// contain.
void WebUpdateTest::everyFailureGivesOneMessage_data() {
    QTest::addColumn<QString>("address"); // a path on the local server, or a whole address
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("says");

    const QByteArray download = R"("download": "https://velmora.example.org/")";
    // The three unreadable bodies: cut-off JSON, an array where an object is needed, and nothing
    // at all.
    QTest::newRow("malformed") << "/v.json" << Json(R"({"version": "9.1", )") << "cannot be read";
    QTest::newRow("not an object") << "/v.json" << Json("[\"9.1\"]") << "cannot be read";
    QTest::newRow("empty") << "/v.json" << Json("") << "cannot be read";
    QTest::newRow("no version") << "/v.json" << Json("{" + download + "}") << "no valid \"version\"";
    QTest::newRow("version not numbers")
        << "/v.json" << Json(R"({"version": "nine", )" + download + "}") << "no valid \"version\"";
    // A number in place of the version text is refused like "nine": the version has to be a string
    // of numbers.
    QTest::newRow("version as a number")
        << "/v.json" << Json(R"({"version": 9.1, )" + download + "}") << "no valid \"version\"";
    QTest::newRow("no download page")
        << "/v.json" << Json(R"({"version": "9.1"})") << "no valid \"download\"";
    // The download page must itself be https, even though the document was fetched over loopback
    // http.
    QTest::newRow("download page not https")
        << "/v.json" << Json(R"({"version": "9.1", "download": "http://velmora.example.org/"})")
        << "no valid \"download\"";

    // 70 KB of spaces after a valid document keep it valid JSON, so only the size can fail it;
    // with a length the header alone shows more than 64 KB, without one the bytes received have to
    // be counted.
    Route large = Json(VersionText("9.1") + QByteArray(70 * 1024, ' '));
    QTest::newRow("too large, length told") << "/v.json" << large << "larger than 64 KB";
    large.sendLength = false;
    QTest::newRow("too large, length untold") << "/v.json" << large << "larger than 64 KB";
    // The route goes in under /v.json but the address asks for /elsewhere.json, so the server's
    // built-in 404 answers.
    QTest::newRow("not found") << "/elsewhere.json" << Json("") << "answered 404 Not Found";
    Route serverError = Json("{}");
    serverError.status = 500;
    serverError.reason = "Internal Server Error";
    QTest::newRow("server error") << "/v.json" << serverError << "answered 500 Internal Server Error";

    Route hang;
    hang.hang = true;
    // Both stop after 0.7 seconds: one with no answer at all, the other with a head and 10 bytes
    // of body and then silence.
    QTest::newRow("no answer") << "/v.json" << hang << "did not answer within 0.7 seconds";
    Route stall = Json(VersionText("9.1"));
    stall.stallAfter = 10;
    QTest::newRow("answer stops") << "/v.json" << stall << "did not answer within 0.7 seconds";

    Route away;
    away.status = 302;
    away.reason = "Found";
    away.headers = {{"Location", "http://updates.example.org/v.json"}};
    // The message names the address the redirect pointed to.
    QTest::newRow("redirect to plain http") << "/v.json" << away << "http://updates.example.org/v.json";
    // Refused before any request is made, so the empty Route is never served.
    QTest::newRow("plain http address")
        << "http://updates.example.org/v.json" << Route{} << "must start with https://";
    // Port 1 on the loopback address, where nothing is expected to listen, so the connection
    // itself fails.
    QTest::newRow("nobody listening") << "http://127.0.0.1:1/v.json" << Route{} << "could not be reached";
}

void WebUpdateTest::everyFailureGivesOneMessage() {
    QFETCH(QString, address);
    QFETCH(Route, route);
    QFETCH(QString, says);
    const bool local = address.startsWith(QLatin1Char('/'));
    if (local)
        server->routes.insert(QStringLiteral("/v.json"), route);
    QVERIFY(Registry::WriteValue(QStringLiteral("UpdateURL"), local ? server->url(address) : address));
    check();
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors.constFirst().startsWith(QLatin1String("The update check failed: ")),
             qPrintable(dialogs->errors.constFirst()));
    QVERIFY2(dialogs->errors.constFirst().contains(says), qPrintable(dialogs->errors.constFirst()));
    QVERIFY(dialogs->informations.isEmpty());
    QVERIFY(dialogs->offers.isEmpty());
    QVERIFY(browser.opened.isEmpty());
    // The progress dialog is gone once the check has failed.
    QVERIFY(window->webUpdate()->progress() == nullptr);
    // Nothing comes after the one message.
    QTest::qWait(100);
    QCOMPARE(dialogs->errors.size(), 1);
    // At most one request: a refused redirect is not followed, and addresses refused outright or
    // not on this server never reach it.
    QVERIFY(server->requested.size() <= 1);
}

// The server hangs and the default timeout is restored, so only the cancel ends this check.
void WebUpdateTest::cancelStopsWithoutMessage() {
    Route hang;
    hang.hang = true;
    server->routes.insert(QStringLiteral("/v.json"), hang);
    window->webUpdate()->setTimeout(WebUpdate::DefaultTimeoutMs);
    QVERIFY(Registry::WriteValue(QStringLiteral("UpdateURL"), server->url(QStringLiteral("/v.json"))));
    window->command(CommandId::WebUpdate)->trigger();
    // trigger() returns while the request is still out, so the check runs alongside the window.
    QVERIFY(window->webUpdate()->isRunning());
    QProgressDialog* progress = window->webUpdate()->progress();
    QVERIFY(progress);
    QTRY_VERIFY(progress->isVisible());
    // Waiting for the request to arrive means the cancel aborts a request in flight, not one still
    // to be sent.
    QTRY_COMPARE(server->requested.size(), 1);
    // The main window goes on meanwhile: the preferences open and close.
    window->command(CommandId::Preferences)->trigger();
    QTRY_VERIFY(window->preferences()->isVisible());
    // The click on LbSpeedButton1 is what closes the preferences here.
    QTest::mouseClick(window->preferences()->LbSpeedButton1, Qt::LeftButton);

    // The first push button under the progress dialog is taken as its cancel button.
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!window->webUpdate()->isRunning());
    // 200 ms for any late message to show up; after a cancel none may.
    QTest::qWait(200);
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(dialogs->informations.isEmpty());
    QVERIFY(window->webUpdate()->progress() == nullptr);
}

QTEST_MAIN(WebUpdateTest)
#include "tst_web_update.moc"
