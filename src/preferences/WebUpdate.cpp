/*
 * Runs the update check. checkWebUpdate reads and vets the stored address, and start sends one GET
 * and opens a non-modal progress window. The reply's signals then feed the redirect and header
 * checks and readAvailable. Every early stop (Cancel, the deadline timer, an oversized body, a
 * refused redirect) goes through stopWith, which records the reason in m_stop and aborts the
 * reply. finished then runs once from the event loop, tears down the reply, timer and progress
 * window, and turns m_stop, the HTTP status or the network error into one message. A clean body
 * goes to report, which parses it, compares versions and either informs or offers the download
 * page.
 */
#include "preferences/WebUpdate.h"

#include "components/platform/Dialogs.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/Wording.h"
#include "core/MainContext.h"
#include "preferences/VersionDocument.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QWidget>

#ifndef VELMORA_VERSION
// Used by InstalledVersion when the stored "Version" holds no leading version number; the #ifndef
// lets the build define it instead.
#define VELMORA_VERSION "9.0"
#endif

WebUpdate::WebUpdate(MainContext& main, QObject* parent) : QObject(parent), m_main(main) {
    // UserVerifiedRedirectPolicy holds each redirect until the redirected handler emits
    // redirectAllowed, which lets start vet every target with IsAllowedAddress.
    m_network.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    m_deadline.setSingleShot(true);
    // The timer runs from start until finished stops it, so it covers redirects and the body too;
    // if it fires while a reply runs, stopWith aborts it with TimedOut.
    connect(&m_deadline, &QTimer::timeout, this, [this] { stopWith(Stop::TimedOut); });
}

WebUpdate::~WebUpdate() {
    if (m_reply) {
        // Disconnected first, so the abort of a reply still running cannot reach finished or the
        // lambdas of an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    delete m_progress;
}

bool WebUpdate::isRunning() const {
    // m_reply is cleared in finished, so a check counts as running from start until its finished
    // handler has begun.
    return !m_reply.isNull();
}

QProgressDialog* WebUpdate::progress() const {
    return m_progress.data();
}

QString WebUpdate::text(const char* label) const {
    return m_main.MessageText(QLatin1String(label));
}

QString WebUpdate::InstalledVersion() {
    const QString stored = Registry::ReadValue(QStringLiteral("Version"));
    // leadingOnly accepts a stored value with trailing words, and the parts are rejoined as plain
    // numbers: "9.0 beta" gives "9.0" and "09.1" gives "9.1".
    const QList<quint32> parts = VersionDocument::VersionParts(stored, true);
    if (parts.isEmpty())
        return QStringLiteral(VELMORA_VERSION);
    QStringList numbers;
    for (quint32 part : parts)
        numbers.append(QString::number(part));
    return numbers.join(QLatin1Char('.'));
}

void WebUpdate::checkWebUpdate() {
    // A second request while one runs starts nothing new; it only brings the existing progress
    // window forward.
    if (isRunning()) {
        if (m_progress)
            m_progress->raise();
        return;
    }
    const QString address = Registry::ReadValue(QStringLiteral("UpdateURL")).trimmed();
    // An empty address gets an information box rather than the error box fail shows.
    if (address.isEmpty()) {
        Dialogs::ShowInformation(m_main.mainWidget(), text("Label19"));
        return;
    }
    const QUrl url(address, QUrl::StrictMode);
    // Vetted before any request is made; the same test is applied to every redirect target later.
    if (!VersionDocument::IsAllowedAddress(url)) {
        fail(text("Label24"));
        return;
    }
    start(url);
}

void WebUpdate::start(const QUrl& address) {
    QNetworkRequest request(address);
    request.setMaximumRedirectsAllowed(5);
    // AlwaysNetwork bypasses any cache, so an old copy of the document never answers the check.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Velmora9-WebUpdate"));
    request.setRawHeader("Accept", "application/json");
    // The same object serves every check, so the per-request state is reset before each one.
    m_body.clear();
    m_stop = Stop::None;
    m_refusedRedirect.clear();

    QNetworkReply* reply = m_network.get(request);
    m_reply = reply;
    // A refused target is kept in m_refusedRedirect for the message, and the reply is aborted. An
    // allowed one is released through redirectAllowed.
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (VersionDocument::IsAllowedAddress(target)) {
            emit reply->redirectAllowed();
        } else {
            m_refusedRedirect = target;
            stopWith(Stop::RefusedRedirect);
        }
    });
    // A declared Content-Length above MaxSize is refused as soon as the headers arrive, before any
    // body is read. A missing or wrong length is still caught by the byte count in readAvailable.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > VersionDocument::MaxSize)
            stopWith(Stop::TooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, &WebUpdate::readAvailable);
    // Reported from the event loop, not from inside the network code that
    // finished the reply (an abort finishes it at once).
    connect(reply, &QNetworkReply::finished, this, &WebUpdate::finished, Qt::QueuedConnection);
    // m_timeoutMs is read at each start, so setTimeout affects the next check, not one already
    // running.
    m_deadline.start(m_timeoutMs);

    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    m_progress = new QProgressDialog(text("Label34"), Wording::Text("Cancel"), 0, 0, m_main.mainWidget());
    m_progress->setObjectName(QStringLiteral("WebUpdateProgress"));
    m_progress->setWindowTitle(Wording::Text("Web Update"));
    m_progress->setAccessibleName(text("Label34"));
    m_progress->setWindowModality(Qt::NonModal); // the window stays usable meanwhile
    // With autoClose and autoReset off, the window stays until finished hides it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, this, &WebUpdate::cancel);
    m_progress->show();
}

void WebUpdate::cancel() {
    if (isRunning())
        stopWith(Stop::Cancelled);
}

void WebUpdate::readAvailable() {
    if (!m_reply || m_stop != Stop::None)
        return;
    // One byte beyond the limit is enough to know the document is too large.
    m_body += m_reply->read(VersionDocument::MaxSize + 1 - m_body.size());
    if (m_body.size() > VersionDocument::MaxSize)
        stopWith(Stop::TooLarge);
}

void WebUpdate::stopWith(Stop reason) {
    // Only the first reason counts: a timeout or cancel arriving after a refused redirect keeps
    // RefusedRedirect.
    if (!m_reply || m_stop != Stop::None)
        return;
    m_stop = reason;
    m_reply->abort(); // finishes the reply, which reports the reason
}

void WebUpdate::finished() {
    // Taking and clearing m_reply first makes this handler run once, and makes isRunning false
    // before any message box opens.
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    // deleteLater rather than delete, because the reply is still read further down in this call.
    reply->deleteLater();
    m_deadline.stop();
    if (m_progress) {
        // Disconnected before hiding, so its canceled signal cannot reach cancel during teardown.
        m_progress->disconnect(this);
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }

    // The reasons set by stopWith are handled before the reply's own error, which after an abort
    // would read as a cancelled operation.
    switch (m_stop) {
    case Stop::Cancelled:
        // Cancel ends the check with no message at all.
        return;
    case Stop::TimedOut:
        // The timeout is shown in seconds as a decimal, so 10000 ms shows as 10.
        fail(text("Label28").arg(m_timeoutMs / 1000.0));
        return;
    case Stop::TooLarge:
        fail(text("Label30").arg(VersionDocument::MaxSize / 1024));
        return;
    case Stop::RefusedRedirect:
        fail(text("Label33").arg(m_refusedRedirect.toDisplayString()));
        return;
    case Stop::None:
        break;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // Checked before error(). A non-2xx answer reports its code and reason phrase, e.g. "404 Not
    // Found", and trimming drops the trailing space when the phrase is empty. With no HTTP answer
    // the status is invalid and the network error decides.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        fail(text("Label29").arg(QStringLiteral("%1 %2").arg(status.toInt()).arg(reason).trimmed()));
        return;
    }
    switch (reply->error()) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::HostNotFoundError:
        fail(text("Label25").arg(reply->url().host()));
        return;
    case QNetworkReply::SslHandshakeFailedError:
        fail(text("Label27").arg(reply->errorString()));
        return;
    case QNetworkReply::TimeoutError:
    // Here m_stop is None, so a cancelled operation came from the network code rather than from
    // stopWith; it is reported with the time-out message.
    case QNetworkReply::OperationCanceledError:
        fail(text("Label28").arg(m_timeoutMs / 1000.0));
        return;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        fail(text("Label33").arg(reply->url().toDisplayString()));
        return;
    default:
        fail(text("Label26").arg(reply->errorString()));
        return;
    }
    // Bytes still buffered after the last readyRead are read here under the same MaxSize + 1
    // limit.
    m_body += reply->read(VersionDocument::MaxSize + 1 - m_body.size());
    if (m_body.size() > VersionDocument::MaxSize) {
        fail(text("Label30").arg(VersionDocument::MaxSize / 1024));
        return;
    }
    report(m_body);
}

void WebUpdate::report(const QByteArray& body) {
    const VersionDocument::Result result = VersionDocument::Parse(body);
    // Parse sets exactly one of malformed, missingField or contents, so these tests cover every
    // outcome.
    if (!result.malformed.isEmpty()) {
        fail(text("Label31").arg(result.malformed));
        return;
    }
    if (!result.contents) {
        fail(text("Label32").arg(result.missingField));
        return;
    }
    const VersionDocument::Contents& published = *result.contents;
    const QString installed = InstalledVersion();
    // A published version equal to or older than the installed one gets the information box; 9.0
    // and 9.0.0 count as equal.
    if (VersionDocument::CompareVersions(VersionDocument::VersionParts(published.version),
                                         VersionDocument::VersionParts(installed)) <= 0) {
        Dialogs::ShowInformation(m_main.mainWidget(), text("Label20").arg(installed));
        return;
    }
    QString message = text("Label21").arg(published.version, installed);
    if (!published.released.isEmpty())
        message += QLatin1Char('\n') + text("Label35").arg(published.released);
    if (!published.notes.isEmpty())
        message += QStringLiteral("\n\n") + published.notes;
    // The download page opens in the browser only when the user accepts the offered action.
    if (Dialogs::OfferAction(m_main.mainWidget(), message, text("Label22")))
        QDesktopServices::openUrl(published.download);
}

void WebUpdate::fail(const QString& detail) {
    // Every failure shares one wrapping message with its own detail filled in.
    Dialogs::ShowError(m_main.mainWidget(), text("Label23").arg(detail));
}
