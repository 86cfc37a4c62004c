#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// The message a second copy of the program sends the running one: the files it
// was asked to open. A frame is the 8-byte tag "VLM9OPEN", the payload length
// as a 32-bit big-endian number and the payload: absolute paths in UTF-8, each
// ended by a zero byte. One frame per connection; the receiver answers with one
// byte, 'K' when it took the files, 'E' when it refused the frame.
namespace Handover {

inline constexpr qsizetype MaxPayloadBytes = 64 * 1024;
inline constexpr qsizetype MaxFiles = 256;
inline constexpr qsizetype HeaderBytes = 12;

// The frame for these paths; empty when they do not fit in one frame (too many,
// too long, or a path that is not absolute or holds a zero character).
QByteArray Encode(const QStringList& paths);

enum class Status { Complete, Incomplete, Invalid };
struct Decoded {
    Status status = Status::Incomplete;
    QStringList paths; // when Complete
};
// Reads a whole connection's bytes so far: Incomplete while more may come,
// Invalid for anything but one well-formed frame.
Decoded Decode(const QByteArray& data);

} // namespace Handover

// One running copy per user and program folder: the first copy listens on a
// local socket that only its user can reach; a later copy hands its files over
// and ends. A socket left by a copy that crashed is found and replaced.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name for this user and program folder. Under $XDG_RUNTIME_DIR
    // (the user's private folder) when there is one, else a per-user name in
    // the temporary folder.
    static QString ServerName(const QString& programDir);

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Gives the paths to a running copy. True when one took them all; false when
    // none is running (or it refused them).
    bool handOver(const QStringList& paths, int timeoutMs = 10000) const;

    // Becomes the running copy, unless another copy answers on the name. Failed
    // when the socket cannot be made (errorString says why).
    enum class Listen { Listening, OtherCopyAnswers, Failed };
    Listen listen();
    QString errorString() const { return m_error; }
    const QString& serverName() const { return m_name; }

signals:
    // Emitted from the event loop after the sender has had its answer, so the
    // receiver may show dialogs.
    void filesReceived(const QStringList& paths);

private:
    void acceptConnection();
    void readFrom(QLocalSocket* socket);

    QString m_name;
    QString m_error;
    QLocalServer* m_server = nullptr;
};
