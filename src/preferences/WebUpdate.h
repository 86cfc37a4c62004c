#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class MainContext;
class QNetworkReply;
class QProgressDialog;

// Tools > Web Update: asks the stored update address ("UpdateURL") for the
// version document (see VersionDocument.h), compares the version it names with
// the installed one and says which is newer. A newer version is offered with
// its notes and a button that opens its download page in the browser; nothing
// is ever downloaded to disk or run.
//
// The request runs in the background with a Cancel button beside it: it never
// holds up the window, gives up after the time-out, reads at most
// VersionDocument::MaxSize bytes and follows only redirects to addresses it
// would have asked itself. Every failure ends in one message.
class WebUpdate : public QObject {
    Q_OBJECT
public:
    explicit WebUpdate(MainContext& main, QObject* parent = nullptr);
    ~WebUpdate() override;

    static constexpr int DefaultTimeoutMs = 10000;

    // The handler of AtualizacaoInternet1 and BT_UPDATE.
    void checkWebUpdate();

    bool isRunning() const;
    // Stops a running check without a message, as its Cancel button does.
    void cancel();
    // The progress window of a running check, else nullptr.
    QProgressDialog* progress() const;
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    // The installed version: the stored "Version" when it begins with a version
    // number, else the version this program was built as.
    static QString InstalledVersion();

private:
    enum class Stop { None, Cancelled, TimedOut, TooLarge, RefusedRedirect };

    void start(const QUrl& address);
    void readAvailable();
    void stopWith(Stop reason);
    void finished();
    void fail(const QString& detail);
    void report(const QByteArray& body);
    QString text(const char* label) const;

    MainContext& m_main;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QPointer<QProgressDialog> m_progress;
    QTimer m_deadline;
    QByteArray m_body;
    Stop m_stop = Stop::None;
    QUrl m_refusedRedirect;
    int m_timeoutMs = DefaultTimeoutMs;
};
