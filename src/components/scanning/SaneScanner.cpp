/*
 * Runs scanner operations in a separate helper program and turns its messages into device lists,
 * option sets and pictures. ListDevices and Scan::run each take a process-wide lock, start the
 * helper with a socket pair as its standard input and output, and read framed messages through
 * Helper::next. PayloadReader and the decode functions check every field of a payload.
 * Scan::Receiver enforces the order of a scan: devices, options, then per frame Parameters, Rows
 * and FrameEnd, and finally Done, with a Failure accepted at any step. Checked frames are
 * assembled into an RGB888 image, and a self-pipe lets Scan::cancel interrupt a wait.
 */
#include "components/scanning/SaneScanner.h"

#include "components/platform/Wording.h"
#include "components/scanning/ScanProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The process environment handed to posix_spawn, so the helper inherits it.
extern char** environ;

namespace Sane {
namespace {

namespace P = ScanProtocol;

// The most picture data one frame may bring, far beyond any real scan at the
// sizes the program takes.
constexpr qint64 kMaxFrameBytes = qint64(1) << 31;
// Room set aside at once for a frame of known size; a larger one grows as its
// rows come, so that parameters alone cannot claim much memory.
constexpr qint64 kMaxReserve = qint64(64) << 20;

QString busyText() {
    return Wording::Text("Another scanner operation is still running.");
}

// One scanner operation at a time in this process.
class SessionLock {
public:
    // tryLock does not wait. A second operation started while one runs fails at once with
    // busyText, and an object that did not get the lock does not unlock it.
    SessionLock() : m_locked(mutex().tryLock()) {}
    ~SessionLock() {
        if (m_locked)
            mutex().unlock();
    }
    SessionLock(const SessionLock&) = delete;
    SessionLock& operator=(const SessionLock&) = delete;
    bool locked() const { return m_locked; }

private:
    // A function-local static, constructed on first use and shared by every SessionLock.
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    bool m_locked;
};

// g_options is only touched under g_optionsMutex. Each operation copies it when it starts, so a
// change takes effect from the next operation.
QMutex g_optionsMutex;
HelperOptions g_options;

struct Message {
    P::Type type = P::Type::Done;
    QByteArray payload;
};

// A running helper: its process, and the socket that is its standard input
// and output. The destructor ends it.
class Helper {
public:
    // Message means a whole message is ready; Cancelled means the wake descriptor became readable;
    // Silent means no data came within silenceMs; Ended means a read error or end of file;
    // Malformed means an unknown type or an over-long length.
    enum class Read { Message, Cancelled, Silent, Ended, Malformed };

    explicit Helper(HelperOptions options) : m_options(std::move(options)) {}
    ~Helper() { finish(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool start(const QStringList& arguments);
    const QString& error() const { return m_error; }

    // The next whole message, its header checked. Waits at most the silence
    // time for each piece of data; returns Cancelled as soon as wakeFd (-1 for
    // none) becomes readable.
    Read next(Message* out, int wakeFd);

    // Asks the helper to stop and waits for its end; kills it when the grace
    // period is over.
    void finish();

private:
    Read fill(qsizetype need, int wakeFd);

    const HelperOptions m_options;
    QString m_error;
    // -1 marks no process or no socket; finish and next test for this.
    pid_t m_pid = -1;
    int m_socket = -1;
    // Bytes already read but not yet consumed; fill discards the consumed part before its next
    // read.
    QByteArray m_buffer;
    qsizetype m_pos = 0; // where the unread part of m_buffer begins
};

bool Helper::start(const QStringList& arguments) {
    // Without a configured program, the helper is looked up next to the application's executable.
    const QString program =
        m_options.program.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(P::kHelperName))
            : m_options.program;
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        m_error = Wording::Text("The scanner helper %1 is missing.").arg(QDir::toNativeSeparators(program));
        return false;
    }
    int pair[2];
    // SOCK_CLOEXEC keeps both ends out of any other child. dup2 in the child gives descriptors 0
    // and 1 without that flag, so only the helper keeps its end across exec.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        m_error = Wording::Text("The scanner helper cannot be started: %1").arg(qt_error_string(errno));
        return false;
    }
    // argv points into words, so words must stay alive until posix_spawn returns. The program path
    // is in file-name encoding and the arguments are in UTF-8.
    std::vector<QByteArray> words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.push_back(argument.toUtf8());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The helper's standard input and output are the socket's other end; it
    // starts with no signal blocked and the usual ones at their defaults,
    // whatever this thread has set.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // These signals are reset to their default action in the helper.
    for (int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGALRM, SIGCHLD, SIGUSR1, SIGUSR2})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int failure = posix_spawn(&m_pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the helper's end right away. Once the helper exits, reads on pair[0] then
    // see end of file instead of waiting for the silence time.
    close(pair[1]);
    // posix_spawn returns its error number rather than setting errno.
    if (failure != 0) {
        close(pair[0]);
        m_pid = -1;
        m_error = Wording::Text("The scanner helper cannot be started: %1").arg(qt_error_string(failure));
        return false;
    }
    m_socket = pair[0];
    return true;
}

// Reads until at least need unread bytes are buffered. Each poll waits up to silenceMs. The wake
// descriptor is tested before the socket, so a cancel wins even when data is waiting. Reads are at
// least 64 KiB: with need 5 and nothing buffered, 65536 bytes are asked for.
Helper::Read Helper::fill(qsizetype need, int wakeFd) {
    while (m_buffer.size() - m_pos < need) {
        pollfd fds[2] = {{m_socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, m_options.silenceMs);
        // A poll interrupted by a signal is restarted with the full timeout.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Read::Ended;
        if (ready == 0)
            return Read::Silent;
        if (wakeFd >= 0 && fds[1].revents != 0)
            return Read::Cancelled;
        if (m_pos > 0) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        const qsizetype had = m_buffer.size();
        const qsizetype want = qMax<qsizetype>(need - had, 64 * 1024);
        m_buffer.resize(had + want);
        const ssize_t got = read(m_socket, m_buffer.data() + had, size_t(want));
        // The buffer shrinks back to the bytes actually read, so no unread garbage stays at its
        // end.
        m_buffer.resize(had + qMax<qsizetype>(got, 0));
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A read of 0 means the helper closed its end.
        if (got <= 0)
            return Read::Ended;
    }
    return Read::Message;
}

// Works in two steps. First the header: a type byte followed by a 32-bit length. An unknown type,
// or a length over that type's limit, is rejected before any payload is awaited, so a bad length
// cannot make the buffer grow. Then the payload is copied out and m_pos moves past the message.
Helper::Read Helper::next(Message* out, int wakeFd) {
    if (m_socket < 0)
        return Read::Ended;
    if (const Read r = fill(P::kHeaderSize, wakeFd); r != Read::Message)
        return r;
    const auto* header = reinterpret_cast<const uchar*>(m_buffer.constData() + m_pos);
    const uchar type = header[0];
    const quint32 length = P::getU32(header + 1);
    bool known = false;
    const quint32 limit = P::maxPayload(type, &known);
    if (!known || length > limit)
        return Read::Malformed;
    if (const Read r = fill(P::kHeaderSize + qsizetype(length), wakeFd); r != Read::Message)
        return r;
    out->type = P::Type(type);
    out->payload = m_buffer.mid(m_pos + P::kHeaderSize, length);
    m_pos += P::kHeaderSize + length;
    return Read::Message;
}

// Sends a single cancel byte without blocking. MSG_NOSIGNAL keeps a helper that is already gone
// from raising SIGPIPE here. Closing the socket then gives the helper end of file. Its exit is
// polled every 2 ms for up to graceMs; after that it is killed and reaped with a blocking wait, so
// no zombie is left. A second call, as from the destructor, does nothing.
void Helper::finish() {
    if (m_socket >= 0) {
        const char cancel = P::kCancel;
        (void)!send(m_socket, &cancel, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        close(m_socket);
        m_socket = -1;
    }
    if (m_pid <= 0)
        return;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const pid_t ended = waitpid(m_pid, nullptr, WNOHANG);
        // An error other than EINTR, such as no child left, is also taken as the helper being
        // gone.
        if (ended == m_pid || (ended < 0 && errno != EINTR)) {
            m_pid = -1;
            return;
        }
        if (clock.elapsed() >= m_options.graceMs)
            break;
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
    kill(m_pid, SIGKILL);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

// Ended, and any other value, give the "ended unexpectedly" text.
QString readProblem(Helper::Read read) {
    switch (read) {
    case Helper::Read::Silent:
        return Wording::Text("The scanner helper stopped answering.");
    case Helper::Read::Malformed:
        return Wording::Text("The scanner helper sent data this program does not read.");
    default:
        return Wording::Text("The scanner helper ended unexpectedly.");
    }
}

// Reads the numbers and texts of a payload; any read past its end, or a
// payload longer than what was read, makes it invalid.
class PayloadReader {
public:
    // Keeps a reference, so the payload must outlive the reader. After the first failed take every
    // later read returns 0 or an empty text, and ok stays false. Numbers are 4 bytes read with
    // getU32 and taken as signed; a text is a 16-bit length followed by that many bytes of UTF-8.
    explicit PayloadReader(const QByteArray& payload) : m_payload(payload) {}
    qint32 number() {
        if (!take(4))
            return 0;
        return qint32(P::getU32(bytes() + m_pos - 4));
    }
    QString text() {
        if (!take(2))
            return {};
        const quint16 length = P::getU16(bytes() + m_pos - 2);
        if (length > P::kMaxText || !take(length))
            return {};
        return QString::fromUtf8(m_payload.constData() + m_pos - length, length);
    }
    bool complete() const { return m_ok && m_pos == m_payload.size(); }
    bool ok() const { return m_ok; }

private:
    const uchar* bytes() const { return reinterpret_cast<const uchar*>(m_payload.constData()); }
    bool take(qsizetype n) {
        if (!m_ok || m_payload.size() - m_pos < n)
            return m_ok = false;
        m_pos += n;
        return true;
    }
    const QByteArray& m_payload;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

// count is checked against kMaxDevices before the loop, so it cannot drive a long loop. The loop
// stops at the first failed read, and complete() also rejects trailing bytes. On false, devices
// may already hold partial entries.
bool decodeDevices(const QByteArray& payload, QList<Device>* devices) {
    PayloadReader in(payload);
    const qint32 count = in.number();
    if (!in.ok() || count < 0 || quint32(count) > P::kMaxDevices)
        return false;
    for (qint32 i = 0; i < count && in.ok(); ++i) {
        Device d;
        d.name = in.text();
        d.vendor = in.text();
        d.model = in.text();
        d.type = in.text();
        devices->append(d);
    }
    return in.complete();
}

struct Failure {
    P::Stage stage = P::Stage::Scan;
    qint32 status = 0;
    QString text;
};

// All three fields are read first; the result is true only when the payload is exact and the stage
// lies between Init and Setting.
bool decodeFailure(const QByteArray& payload, Failure* failure) {
    PayloadReader in(payload);
    const qint32 stage = in.number();
    failure->status = in.number();
    failure->text = in.text();
    failure->stage = P::Stage(stage);
    return in.complete() && stage >= qint32(P::Stage::Init) && stage <= qint32(P::Stage::Setting);
}

// What the helper's Failure means; the caller names the device.
QString failureText(const Failure& f) {
    // Scan, and any stage not listed, give "The scanner stopped".
    switch (f.stage) {
    case P::Stage::Init:
        return Wording::Text("The scanner interface (SANE) cannot be started: %1").arg(f.text);
    case P::Stage::List:
        return Wording::Text("The list of scanners cannot be read: %1").arg(f.text);
    case P::Stage::Open:
        return Wording::Text("The device cannot be opened: %1").arg(f.text);
    case P::Stage::Setting:
        return Wording::Text("The scanner refused a setting: %1").arg(f.text);
    case P::Stage::Scan:
        break;
    }
    return Wording::Text("The scanner stopped: %1").arg(f.text);
}

// No count is sent: one record is read for each entry of options->options, in order. A record
// holds state, text flag, integer flag, unit and constraint, then either a current text (with its
// list) or a number in thousandths (with a range or a list). State and constraint are
// range-checked before the casts, and list counts are bounded by kMaxListEntries. The lists are
// appended to, not replaced.
bool decodeOptions(const QByteArray& payload, DeviceOptions* options) {
    using namespace ScanOptions;
    PayloadReader in(payload);
    for (ScanOptions::Option& o : options->options) {
        const qint32 state = in.number();
        o.text = in.number() != 0;
        o.integer = in.number() != 0;
        o.unit = in.number();
        const qint32 constraint = in.number();
        if (state < 0 || state > qint32(State::ReadOnly) || constraint < 0 ||
            constraint > qint32(Constraint::List))
            return false;
        o.state = State(state);
        o.constraint = Constraint(constraint);
        if (o.text) {
            o.current = in.text().toStdString();
            if (o.constraint == Constraint::List) {
                const qint32 count = in.number();
                if (count < 0 || quint32(count) > kMaxListEntries)
                    return false;
                for (qint32 i = 0; i < count && in.ok(); ++i)
                    o.texts.push_back(in.text().toStdString());
            }
        } else {
            o.number = P::fromMilli(in.number());
            if (o.constraint == Constraint::Range) {
                o.min = P::fromMilli(in.number());
                o.max = P::fromMilli(in.number());
                o.step = P::fromMilli(in.number());
            } else if (o.constraint == Constraint::List) {
                const qint32 count = in.number();
                if (count < 0 || quint32(count) > kMaxListEntries)
                    return false;
                for (qint32 i = 0; i < count && in.ok(); ++i)
                    o.numbers.push_back(P::fromMilli(in.number()));
            }
        }
        // A short record stops decoding at once instead of reading the next option from a broken
        // position.
        if (!in.ok())
            return false;
    }
    return in.complete();
}

struct Parameters {
    qint32 format = 0;
    bool lastFrame = false;
    qint32 bytesPerLine = 0;
    qint32 pixelsPerLine = 0;
    qint32 lines = 0; // 0 or less: not known before the end (hand scanners)
    qint32 depth = 0;
};

// Exactly six numbers, in this order; trailing bytes make the payload invalid.
bool decodeParameters(const QByteArray& payload, Parameters* p) {
    PayloadReader in(payload);
    p->format = in.number();
    p->lastFrame = in.number() != 0;
    p->bytesPerLine = in.number();
    p->pixelsPerLine = in.number();
    p->lines = in.number();
    p->depth = in.number();
    return in.complete();
}

struct Frame {
    Parameters parameters;
    QByteArray data; // whole rows only, never more than parameters.lines
    // Only whole rows count. This relies on bytesPerLine > 0, which checkParameters ensures before
    // a frame is kept.
    int rows() const { return int(qMin<qint64>(data.size() / parameters.bytesPerLine, INT_MAX)); }
};

int channelsOf(qint32 format) {
    return format == P::Rgb ? 3 : 1;
}

bool isColourPass(qint32 format) {
    return format == P::Red || format == P::Green || format == P::Blue;
}

// Red, green, blue: 0, 1, 2 in an RGB888 pixel.
int channelIndex(qint32 format) {
    // Gray and Rgb also map to 0, but buildImage uses this index only for colour passes.
    return format == P::Green ? 1 : format == P::Blue ? 2 : 0;
}

// One sample of a row as 0..255. Depth 1 is gray only (lineart): a set bit is
// black, the leftmost pixel in the most significant bit. 16-bit samples come in
// the machine's byte order (the helper runs on this machine).
uchar sampleAt(const uchar* row, int index, int depth) {
    // Example at depth 1: pixel 10 is bit 7 - 2 = 5 of byte 1. Sixteen-bit samples keep their high
    // byte, so 0x1234 becomes 0x12. Only depths 1, 8 and 16 reach here, after checkParameters.
    switch (depth) {
    case 1:
        return (row[index >> 3] >> (7 - (index & 7))) & 1 ? 0 : 255;
    case 8:
        return row[index];
    default:
        return uchar(qFromUnaligned<quint16>(row + 2 * index) >> 8);
    }
}

// Whether the parameters describe a frame we can turn into pixels.
QString checkParameters(const Parameters& p) {
    const bool knownFormat = p.format == P::Gray || p.format == P::Rgb || isColourPass(p.format);
    if (!knownFormat)
        return Wording::Text("The scanner sends its picture in a form this program does not read.");
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return Wording::Text("The scanner sends %1 bits per sample; this program reads 1, 8 and 16.")
            .arg(p.depth);
    // Backends disagree on how 1-bit colour is packed; a wrong guess would give
    // a picture of false colours, so it is refused.
    if (p.depth == 1 && p.format != P::Gray)
        return Wording::Text(
            "The scanner sends colour at 1 bit per sample, which this program does not read; "
            "choose colour or gray in the scanner's settings.");
    // The announced bytes per line must hold every sample, though padding beyond them is allowed.
    // Example: 100 RGB pixels at depth 16 need 4800 bits, so bytesPerLine must be at least 600.
    const qint64 bits = qint64(p.pixelsPerLine) * channelsOf(p.format) * p.depth;
    if (p.pixelsPerLine <= 0 || p.bytesPerLine <= 0 || qint64(p.bytesPerLine) * 8 < bits)
        return Wording::Text("The scanner reports a picture of no width.");
    if (p.bytesPerLine > P::kMaxBytesPerLine)
        return Wording::Text("The scanner reports a picture wider than this program reads.");
    return {};
}

// The width comes from the first frame; passes of another width are rejected earlier. The height
// is the shortest frame's row count. Gray copies its sample into all three channels, RGB copies
// interleaved samples, and a colour pass writes only its own channel. A null image means the
// allocation failed.
QImage buildImage(const std::vector<Frame>& frames) {
    const Parameters& first = frames.front().parameters;
    const int width = first.pixelsPerLine;
    int height = INT_MAX;
    for (const Frame& f : frames)
        height = qMin(height, f.rows());
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    for (const Frame& f : frames) {
        const Parameters& p = f.parameters;
        const bool gray = p.format == P::Gray;
        const int channels = channelsOf(p.format);
        const int target = channelIndex(p.format);
        for (int y = 0; y < height; ++y) {
            // The offset is computed in 64 bits, so y * bytesPerLine cannot overflow an int on a
            // tall, wide picture.
            const auto* in = reinterpret_cast<const uchar*>(f.data.constData()) + qint64(y) * p.bytesPerLine;
            uchar* out = image.scanLine(y);
            for (int x = 0; x < width; ++x) {
                if (gray) {
                    out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = sampleAt(in, x, p.depth);
                } else if (channels == 3) {
                    for (int c = 0; c < 3; ++c)
                        out[3 * x + c] = sampleAt(in, 3 * x + c, p.depth);
                } else {
                    out[3 * x + target] = sampleAt(in, x, p.depth);
                }
            }
        }
    }
    return image;
}

} // namespace

// Empty when the device does not offer the mode option or the option is not text.
QString DeviceOptions::mode(ScanOptions::ModeKind kind) const {
    const ScanOptions::Option& m = (*this)[ScanOptions::Mode];
    if (!m.offered() || !m.text)
        return {};
    return QString::fromStdString(ScanOptions::modeOfKind(m, kind));
}

// True only when all four corners are offered as numbers in millimetres with a range, which is
// what bed() reads.
bool DeviceOptions::offersArea() const {
    using namespace ScanOptions;
    for (const Index i : {TopLeftX, TopLeftY, BottomRightX, BottomRightY}) {
        const Option& o = (*this)[i];
        if (!o.offered() || o.text || o.unit != kUnitMm || o.constraint != Constraint::Range)
            return false;
    }
    return true;
}

// The bed runs from the corners' smallest top-left values to their largest bottom-right values; a
// reversed result gives a null rectangle.
QRectF DeviceOptions::bed() const {
    using namespace ScanOptions;
    if (!offersArea())
        return {};
    const QRectF bed(QPointF((*this)[TopLeftX].min, (*this)[TopLeftY].min),
                     QPointF((*this)[BottomRightX].max, (*this)[BottomRightY].max));
    return bed.isValid() ? bed : QRectF();
}

// Needs less than offersArea: the corners must be present, numeric and in millimetres, and their
// current values are read, not their ranges.
QRectF DeviceOptions::area() const {
    using namespace ScanOptions;
    for (const Index i : {TopLeftX, TopLeftY, BottomRightX, BottomRightY})
        if ((*this)[i].state == State::Absent || (*this)[i].text || (*this)[i].unit != kUnitMm)
            return {};
    const QRectF area(QPointF((*this)[TopLeftX].number, (*this)[TopLeftY].number),
                      QPointF((*this)[BottomRightX].number, (*this)[BottomRightY].number));
    return area.isValid() ? area : QRectF();
}

QString Device::displayName() const {
    // Example: with vendor and model both empty the device name is used, and a type such as
    // "flatbed" is added in parentheses.
    QString text = (vendor + QLatin1Char(' ') + model).trimmed();
    if (text.isEmpty())
        text = name;
    if (!type.isEmpty())
        text += QStringLiteral(" (%1)").arg(type);
    return text;
}

void SetHelperOptions(const HelperOptions& options) {
    QMutexLocker lock(&g_optionsMutex);
    g_options = options;
}

HelperOptions CurrentHelperOptions() {
    QMutexLocker lock(&g_optionsMutex);
    return g_options;
}

// Expects exactly one message: Devices, or a Failure from the Init or List stage; anything else is
// reported as malformed. There is no wake descriptor, so only the silence time ends a wait.
DeviceList ListDevices() {
    const SessionLock session;
    if (!session.locked())
        return DeviceList{{}, busyText()};
    Helper helper(CurrentHelperOptions());
    if (!helper.start({QStringLiteral("list")}))
        return DeviceList{{}, helper.error()};
    DeviceList result;
    Message message;
    if (const Helper::Read read = helper.next(&message, -1); read != Helper::Read::Message) {
        result.error = readProblem(read);
    } else if (message.type == P::Type::Devices) {
        if (!decodeDevices(message.payload, &result.devices)) {
            result.devices.clear();
            result.error = readProblem(Helper::Read::Malformed);
        }
    } else if (Failure f; message.type == P::Type::Failure && decodeFailure(message.payload, &f) &&
                          f.stage <= P::Stage::List) {
        result.error = failureText(f);
    } else {
        result.error = readProblem(Helper::Read::Malformed);
    }
    helper.finish();
    return result;
}

// Turns the helper's messages into a picture, checking each on the way.
class Scan::Receiver {
public:
    Receiver(Scan& scan, Helper& helper) : m_scan(scan), m_helper(helper) {}
    ScanResult run();

private:
    bool next(Message* message);
    // Every outcome is written into m_result, which run returns, so a failure also keeps the
    // device and options already read.
    ScanResult& fail(const QString& error) {
        m_result.outcome = ScanResult::Outcome::Failed;
        m_result.error = error;
        return m_result;
    }
    ScanResult& malformed() { return fail(readProblem(Helper::Read::Malformed)); }
    ScanResult& failure(const QByteArray& payload);
    bool tooLarge(const Parameters& p, qint64 rows);

    Scan& m_scan;
    Helper& m_helper;
    ScanResult m_result;
    QString m_device;
};

bool Scan::Receiver::next(Message* message) {
    // m_cancel is checked before each read, so a cancel is seen between messages even when the
    // wake pipe could not be made (m_wake[0] is then -1).
    const Helper::Read read =
        m_scan.m_cancel ? Helper::Read::Cancelled : m_helper.next(message, m_scan.m_wake[0]);
    if (read == Helper::Read::Message)
        return true;
    if (read == Helper::Read::Cancelled)
        m_result.outcome = ScanResult::Outcome::Cancelled;
    else
        fail(readProblem(read));
    return false;
}

ScanResult& Scan::Receiver::failure(const QByteArray& payload) {
    Failure f;
    if (!decodeFailure(payload, &f))
        return malformed();
    // A scan the device reports as cancelled ends as Cancelled, not as an error.
    if (f.stage == P::Stage::Scan && f.status == P::kStatusCancelled) {
        m_result.outcome = ScanResult::Outcome::Cancelled;
        return m_result;
    }
    return fail(failureText(f));
}

bool Scan::Receiver::tooLarge(const Parameters& p, qint64 rows) {
    const qint64 maxPixels = m_scan.m_request.maxPixels;
    // A maxPixels of 0 or less means no limit. Example: a limit of 10,000,000 against 5000 pixels
    // by 2500 rows (12.5 million) gives TooLarge with a size of 5000x2500.
    if (maxPixels <= 0 || qint64(p.pixelsPerLine) * rows <= maxPixels)
        return false;
    m_result.outcome = ScanResult::Outcome::TooLarge;
    m_result.size = QSize(p.pixelsPerLine, int(qMin<qint64>(rows, INT_MAX)));
    return true;
}

ScanResult Scan::Receiver::run() {
    Message message;
    if (!next(&message))
        return m_result;
    if (message.type == P::Type::Failure)
        return failure(message.payload);
    QList<Device> devices;
    if (message.type != P::Type::Devices || !decodeDevices(message.payload, &devices))
        return malformed();
    if (devices.isEmpty()) {
        m_result.outcome = ScanResult::Outcome::NoDevice;
        m_result.error = Wording::Text("No scanner or camera was found.");
        return m_result;
    }
    const QString& requested = m_scan.m_request.deviceName;
    // An empty request means the first device the helper listed.
    m_device = requested.isEmpty() ? devices.front().name : requested;
    m_result.device = m_device;

    // The options the device offers, or took for this scan.
    if (!next(&message))
        return m_result;
    if (message.type == P::Type::Failure)
        return failure(message.payload);
    if (message.type != P::Type::Options || !decodeOptions(message.payload, &m_result.options))
        return malformed();
    // An options-only request must end with Done directly after the options.
    if (m_scan.m_request.optionsOnly) {
        if (!next(&message))
            return m_result;
        if (message.type == P::Type::Failure)
            return failure(message.payload);
        if (message.type != P::Type::Done)
            return malformed();
        m_result.outcome = ScanResult::Outcome::Options;
        return m_result;
    }

    // done counts the bytes of all frames together. expected is set only from a first frame whose
    // line count is known, times 3 for a colour pass.
    std::vector<Frame> frames;
    qint64 done = 0;
    qint64 expected = 0;
    int lastShare = -1;
    for (;;) {
        if (!next(&message))
            return m_result;
        if (message.type == P::Type::Failure)
            return failure(message.payload);
        if (message.type == P::Type::Done)
            break;
        // One frame, or up to three colour passes.
        if (message.type != P::Type::Parameters || frames.size() >= 3 ||
            (!frames.empty() && !isColourPass(frames.front().parameters.format)))
            return malformed();
        Frame frame;
        if (!decodeParameters(message.payload, &frame.parameters))
            return malformed();
        const Parameters& p = frame.parameters;
        if (const QString problem = checkParameters(p); !problem.isEmpty())
            return fail(problem);
        // A later frame must be a colour pass of the first frame's width.
        if (!frames.empty() &&
            (!isColourPass(p.format) || frames.front().parameters.pixelsPerLine != p.pixelsPerLine))
            return fail(Wording::Text("The scanner sends colour passes that do not fit together."));
        // With a known line count the size is checked before any rows arrive; with an unknown
        // count it is checked on each Rows message below.
        if (p.lines > 0 && tooLarge(p, p.lines))
            return m_result;
        // An unknown line count counts as 0 here, so such a frame reserves nothing and grows as
        // rows come.
        const qint64 frameBytes = qint64(p.bytesPerLine) * qMax(p.lines, 0);
        if (frameBytes > kMaxFrameBytes)
            return fail(Wording::Text("There is not enough memory for the scanned picture."));
        if (frames.empty() && p.lines > 0) {
            const int passes = isColourPass(p.format) ? 3 : 1;
            expected = frameBytes * passes;
            frame.data.reserve(qsizetype(qMin(frameBytes, kMaxReserve)));
        }
        for (;;) {
            if (!next(&message))
                return m_result;
            if (message.type == P::Type::Failure)
                return failure(message.payload);
            if (message.type == P::Type::FrameEnd)
                break;
            const qsizetype length = message.payload.size();
            // A Rows payload must be non-empty and hold whole rows.
            if (message.type != P::Type::Rows || length == 0 || length % p.bytesPerLine != 0)
                return malformed();
            const qint64 rows = (frame.data.size() + length) / p.bytesPerLine;
            if (p.lines > 0 && rows > p.lines)
                return malformed();
            if (frame.data.size() + length > kMaxFrameBytes)
                return fail(Wording::Text("There is not enough memory for the scanned picture."));
            frame.data.append(message.payload);
            done += length;
            if (p.lines <= 0 && tooLarge(p, rows))
                return m_result;
            // Progress is emitted only when this share changes. With a known total it moves in
            // half-percent steps from 0 to 200: 5,000 of 1,000,000 bytes gives 1. With no known
            // total it moves once per 256 KiB.
            const int share = expected > 0 ? int(qMin<qint64>(done * 200 / expected, 200)) : int(done >> 18);
            if (share != lastShare) {
                lastShare = share;
                emit m_scan.progress(done, expected);
            }
        }
        frames.push_back(std::move(frame));
    }
    // Done with no frame at all is malformed.
    if (frames.empty())
        return malformed();
    if (isColourPass(frames.front().parameters.format)) {
        // A three-pass device sends one frame per colour; all three must have come.
        int seen = 0;
        for (const Frame& f : frames)
            seen |= 1 << channelIndex(f.parameters.format);
        if (seen != 7)
            return fail(Wording::Text("The scanner sends colour passes that do not fit together."));
    }
    // Only the first frame is checked for whole rows here.
    if (frames.front().rows() <= 0)
        return fail(Wording::Text("The scanner delivered no picture."));
    m_result.gray = frames.front().parameters.format == P::Gray;
    m_result.image = buildImage(frames);
    if (m_result.image.isNull())
        return fail(Wording::Text("There is not enough memory for the scanned picture."));
    m_result.outcome = ScanResult::Outcome::Picture;
    return m_result;
}

Scan::Scan(ScanRequest request, QObject* parent) : QObject(parent), m_request(std::move(request)) {
    // The self-pipe that cancel writes to. It is non-blocking, so cancel's write never waits. If
    // it cannot be made, both ends are -1 and only m_cancel is left.
    if (pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

Scan::~Scan() {
    for (int fd : m_wake)
        if (fd >= 0)
            close(fd);
}

// Sets the flag and writes one byte, making the wake end readable so a waiting poll returns
// Cancelled. Nothing reads the byte back, so the wake end stays readable for the rest of the scan.
void Scan::cancel() {
    m_cancel = true;
    if (m_wake[1] >= 0) {
        const char wake = 1;
        (void)!write(m_wake[1], &wake, 1);
    }
}

// Takes the session lock before anything else. A cancel made before the start ends the scan
// without starting the helper.
ScanResult Scan::run() {
    ScanResult result;
    const SessionLock session;
    if (!session.locked()) {
        result.error = busyText();
        return result;
    }
    if (m_cancel) {
        result.outcome = ScanResult::Outcome::Cancelled;
        return result;
    }
    Helper helper(CurrentHelperOptions());
    QStringList arguments;
    if (m_request.optionsOnly) {
        arguments = QStringList{QStringLiteral("options"), m_request.deviceName};
    } else {
        // Resolution is bounded to 0..100,000. Corners are bounded to 0..10,000 mm and sent in
        // micrometres: 210.5 mm becomes "210500". With no valid area, four empty arguments keep
        // the argument positions fixed.
        arguments = QStringList{QStringLiteral("scan"), m_request.deviceName, m_request.mode,
                                QString::number(qBound(0, m_request.resolution, 100'000))};
        // Corners in micrometres, as the helper takes them.
        const auto micrometres = [](double mm) {
            return QString::number(qRound64(qBound(0.0, mm, 10'000.0) * 1000.0));
        };
        const std::optional<QRectF>& area = m_request.area;
        if (area && area->isValid())
            arguments << micrometres(area->left()) << micrometres(area->top()) << micrometres(area->right())
                      << micrometres(area->bottom());
        else
            arguments << QString() << QString() << QString() << QString();
    }
    if (!helper.start(arguments)) {
        result.error = helper.error();
        return result;
    }
    result = Receiver(*this, helper).run();
    // The helper is always stopped and reaped here, even after a complete picture.
    helper.finish();
    return result;
}

} // namespace Sane
