/*
 * Implements the one-copy rule with a local socket. A later copy turns its file paths into
 * Handover frames with Encode and sends them, one frame per connection, through handOver to the
 * copy listening on the ServerName socket. The listening copy keeps each connection's bytes on the
 * socket itself, decodes them, answers 'K' or 'E' and passes accepted paths on through
 * filesReceived. listen must succeed before any connection is accepted, while handOver needs no
 * server of its own. Decode applies the same limits and path rules as Encode.
 */
#include "components/platform/SingleInstance.h"

#include "components/platform/Wording.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <unistd.h>

namespace Handover {
namespace {
// The tag is the first 8 bytes of every frame; kTagBytes leaves out the array's terminating zero,
// so only those 8 bytes are sent and compared.
constexpr char kTag[] = "VLM9OPEN";
constexpr qsizetype kTagBytes = 8;
} // namespace

// An empty result means failure: even the frame for no paths is 12 bytes, the header alone.
QByteArray Encode(const QStringList& paths) {
    if (paths.size() > MaxFiles)
        return {};
    QByteArray payload;
    for (const QString& path : paths) {
        // A zero byte ends a path in the payload, so a path must not hold one; an empty path would
        // give an empty part, which Decode refuses.
        if (path.isEmpty() || !path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
            return {};
        payload += path.toUtf8();
        payload += '\0';
        // Checked after each path, so a list fails as soon as its running payload passes 64 KiB.
        if (payload.size() > MaxPayloadBytes)
            return {};
    }
    // Example: {"/a"} gives the 8-byte tag, the length bytes 00 00 00 03 and then "/a" with its
    // zero byte, 15 bytes in all.
    QByteArray frame(kTag, kTagBytes);
    char length[4];
    qToBigEndian(quint32(payload.size()), length);
    frame.append(length, 4);
    frame += payload;
    return frame;
}

Decoded Decode(const QByteArray& data) {
    Decoded result;
    // Only as much of the tag as has arrived is compared: 3 correct bytes so far stay Incomplete,
    // a wrong first byte is refused at once, and empty data compares equal and ends as Incomplete
    // below.
    const qsizetype tagSeen = qMin(data.size(), kTagBytes);
    if (QByteArrayView(data).first(tagSeen) != QByteArrayView(kTag, tagSeen)) {
        result.status = Status::Invalid;
        return result;
    }
    if (data.size() < HeaderBytes)
        return result; // Incomplete
    const quint32 length = qFromBigEndian<quint32>(data.constData() + kTagBytes);
    // More bytes than the length announces make the frame Invalid, because a sender sends only one
    // frame per connection, so surplus bytes are never a next frame.
    if (length > quint32(MaxPayloadBytes) || data.size() > HeaderBytes + qsizetype(length)) {
        result.status = Status::Invalid;
        return result;
    }
    if (data.size() < HeaderBytes + qsizetype(length))
        return result; // Incomplete
    // By now the payload is exactly length bytes long.
    const QByteArrayView payload = QByteArrayView(data).sliced(HeaderBytes);
    // Requiring a final zero byte means every indexOf below finds one, so end is never -1; an
    // empty payload is a valid frame with no paths.
    if (!payload.isEmpty() && payload.back() != '\0') {
        result.status = Status::Invalid;
        return result;
    }
    QStringList paths;
    qsizetype start = 0;
    while (start < payload.size()) {
        const qsizetype end = payload.indexOf('\0', start);
        const QByteArrayView part = payload.sliced(start, end - start);
        // A path is taken as written: a leading byte-order mark is a character of it.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString path = utf8(part);
        // Two zero bytes in a row give an empty part and so an Invalid frame; the count check
        // refuses a 257th path before it is added.
        if (utf8.hasError() || path.isEmpty() || !path.startsWith(QLatin1Char('/')) ||
            paths.size() == MaxFiles) {
            result.status = Status::Invalid;
            return result;
        }
        paths.append(path);
        start = end + 1;
    }
    result.status = Status::Complete;
    result.paths = paths;
    return result;
}

} // namespace Handover

namespace {
// How long a connection may take to send its one frame.
constexpr int kFrameDeadlineMs = 10000;
// Per connection: the bytes received so far, and whether it had its answer.
const char kDataProperty[] = "velmoraHandoverData";
const char kAnsweredProperty[] = "velmoraHandoverAnswered";
} // namespace

QString SingleInstance::ServerName(const QString& programDir) {
    // cleanPath works on the text only, so "/opt/v/../v" and "/opt/v" give the same name, while a
    // folder reached through a symbolic link gives another one.
    const QByteArray folder = QDir::cleanPath(QFileInfo(programDir).absoluteFilePath()).toUtf8();
    // The key is the first 16 hex digits (64 bits) of the SHA-256 hash of that path.
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("velmora9-") + key);
    // This name has no slash, so QLocalServer places it in the temporary folder; the user id keeps
    // two users' copies apart there.
    return QStringLiteral("velmora9-%1-%2").arg(::getuid()).arg(key);
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_name(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOver(const QStringList& paths, int timeoutMs) const {
    // Split into frames that fit; an empty list still goes (it raises the window).
    QList<QStringList> batches{{}};
    // Each path joins the last batch while that batch still encodes, otherwise it starts a new
    // one. Example: 300 short paths give one batch of 256 (MaxFiles) and one of 44.
    for (const QString& path : paths) {
        QStringList grown = batches.back();
        grown.append(path);
        if (Handover::Encode(grown).isEmpty()) {
            // An empty last batch means the path failed on its own, and such a path fits no frame,
            // so the hand-over fails before anything is sent.
            if (batches.back().isEmpty() || Handover::Encode({path}).isEmpty())
                return false; // a path that can never be sent
            batches.append(QStringList{path});
        } else {
            batches.back() = grown;
        }
    }
    // Each batch gets its own connection, since the receiver reads one frame per connection.
    // timeoutMs bounds each wait separately, and a failure on a later batch returns false after
    // earlier batches were already taken.
    for (const QStringList& batch : batches) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (!socket.waitForConnected(timeoutMs))
            return false;
        socket.write(Handover::Encode(batch));
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
        // A timeout, or a connection closed without an answer, counts as a refusal.
        while (socket.bytesAvailable() < 1)
            if (!socket.waitForReadyRead(timeoutMs))
                return false;
        char answer = 0;
        if (!socket.getChar(&answer) || answer != 'K')
            return false;
        socket.disconnectFromServer();
    }
    return true;
}

SingleInstance::Listen SingleInstance::listen() {
    // After an earlier OtherCopyAnswers or Failed, the old server, which never listened, is
    // deleted and a fresh one is made.
    if (m_server && m_server->isListening())
        return Listen::Listening;
    delete m_server;
    m_server = new QLocalServer(this);
    // Is a copy answering on the name? (Listening would not tell: the socket
    // made for one user's access replaces whatever file has the name.)
    QLocalSocket probe;
    probe.connectToServer(m_name);
    // The probe waits up to one second; when a copy answers, m_server stays created but not
    // listening.
    if (probe.waitForConnected(1000)) {
        probe.abort();
        m_error = Wording::Text("Another copy of the program is running (%1).").arg(m_name);
        return Listen::OtherCopyAnswers;
    }
    // Nobody answers: what is left is the socket of a copy that crashed.
    QLocalServer::removeServer(m_name);
    // Only this user may connect: no one else can make us open files.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        m_error = m_server->errorString();
        return Listen::Failed;
    }
    // Connected only after listen succeeds, so each fresh server gets the handler once.
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    m_error.clear();
    return Listen::Listening;
}

void SingleInstance::acceptConnection() {
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Once the sender or readFrom disconnects, the socket deletes itself, and its readyRead
        // handler and deadline timer, which use it as context, go with it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A sender that never finishes its frame is let go.
        QTimer::singleShot(kFrameDeadlineMs, socket, [socket] { socket->abort(); });
        // Bytes that arrived before readyRead was connected would raise no signal, so they are
        // read at once.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    // Once the socket has been answered, later data on it is ignored, so a second frame on the
    // same connection is never handled.
    if (socket->property(kAnsweredProperty).toBool())
        return; // answered already
    // The bytes so far live in a dynamic property of the socket, so they are freed with it and
    // need no table of connections.
    QByteArray buffer = socket->property(kDataProperty).toByteArray();
    // Reads until the buffer is one byte past the largest frame, 12 + 65536 + 1 = 65549 bytes, so
    // an oversize stream ends as Invalid and the buffer stops growing.
    buffer += socket->read(Handover::HeaderBytes + Handover::MaxPayloadBytes + 1 - buffer.size());
    const Handover::Decoded decoded = Handover::Decode(buffer);
    if (decoded.status == Handover::Status::Incomplete) {
        socket->setProperty(kDataProperty, buffer);
        return;
    }
    socket->setProperty(kAnsweredProperty, true);
    socket->setProperty(kDataProperty, QVariant());
    // Complete and Invalid both end the connection with one answer byte; only Complete hands paths
    // on.
    const bool taken = decoded.status == Handover::Status::Complete;
    socket->write(taken ? "K" : "E", 1);
    socket->flush();
    socket->disconnectFromServer();
    if (taken) {
        const QStringList paths = decoded.paths;
        // Queued, so filesReceived runs from the event loop only after this call has answered and
        // disconnected the sender.
        QMetaObject::invokeMethod(
            this, [this, paths] { emit filesReceived(paths); }, Qt::QueuedConnection);
    }
}
