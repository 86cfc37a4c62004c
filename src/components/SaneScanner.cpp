#include "components/SaneScanner.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QtEndian>
#include <array>
#include <climits>
#include <cmath>
#include <csignal>
#include <pthread.h>
#include <sane/sane.h>
#include <sane/saneopts.h>
#include <vector>

namespace Sane {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Sane", text);
}

QMutex& sessionMutex() {
    static QMutex mutex;
    return mutex;
}

// sane_init .. sane_exit for one operation, on one thread.
class Session {
public:
    Session() : m_locked(sessionMutex().tryLock()) {
        if (!m_locked) {
            m_error = tr("Another scanner operation is still running.");
            return;
        }
        // Backends pass picture data from a reader thread through a pipe; when a
        // scan ends early the reader's next write raises SIGPIPE, whose default
        // action ends the whole program (and backends reset its handler to the
        // default). Blocked in this thread, and so in the readers it starts, the
        // write fails with EPIPE instead.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        SANE_Int version = 0;
        const SANE_Status status = sane_init(&version, nullptr);
        if (status != SANE_STATUS_GOOD) {
            m_error = tr("The scanner interface (SANE) cannot be started: %1").arg(StatusText(status));
            return;
        }
        m_initialised = true;
    }
    ~Session() {
        if (m_initialised)
            sane_exit();
        if (m_locked)
            sessionMutex().unlock();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const QString& error() const { return m_error; }

private:
    bool m_locked = false;
    bool m_initialised = false;
    QString m_error;
};

// Copies the device list: SANE's own is valid only until the next call or sane_exit.
DeviceList devicesOfSession() {
    DeviceList result;
    const SANE_Device** list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        result.error = tr("The list of scanners cannot be read: %1").arg(StatusText(status));
        return result;
    }
    for (int i = 0; list && list[i]; ++i) {
        const SANE_Device* d = list[i];
        result.devices.append(Device{QString::fromUtf8(d->name), QString::fromUtf8(d->vendor),
                                     QString::fromUtf8(d->model), QString::fromUtf8(d->type)});
    }
    return result;
}

// The option of that name when it is active and can be set by software.
SANE_Int findSettableOption(SANE_Handle handle, const char* name, const SANE_Option_Descriptor** found) {
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, i);
        if (option && option->name && qstrcmp(option->name, name) == 0) {
            if (!SANE_OPTION_IS_ACTIVE(option->cap) || !SANE_OPTION_IS_SETTABLE(option->cap))
                return -1;
            *found = option;
            return i;
        }
    }
    return -1;
}

// The scan mode, when the device lists it; otherwise the device keeps its own.
void setMode(SANE_Handle handle, const QString& mode) {
    const SANE_Option_Descriptor* option = nullptr;
    const SANE_Int index = findSettableOption(handle, SANE_NAME_SCAN_MODE, &option);
    if (index < 0 || option->type != SANE_TYPE_STRING ||
        option->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    for (const SANE_String_Const* s = option->constraint.string_list; *s; ++s) {
        if (QString::fromUtf8(*s).compare(mode, Qt::CaseInsensitive) == 0) {
            std::vector<char> value(size_t(qMax<SANE_Int>(option->size, SANE_Int(qstrlen(*s) + 1))), '\0');
            qstrcpy(value.data(), *s);
            sane_control_option(handle, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            return;
        }
    }
}

// The allowed resolution nearest to the wish.
void setResolution(SANE_Handle handle, int dpi) {
    const SANE_Option_Descriptor* option = nullptr;
    const SANE_Int index = findSettableOption(handle, SANE_NAME_SCAN_RESOLUTION, &option);
    if (index < 0 || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) ||
        option->size != SANE_Int(sizeof(SANE_Word)))
        return;
    const bool fixed = option->type == SANE_TYPE_FIXED;
    auto toDouble = [fixed](SANE_Word w) {
        return fixed ? SANE_UNFIX(w) : double(w);
    };
    auto toWord = [fixed](double d) {
        return fixed ? SANE_FIX(d) : SANE_Word(std::lround(d));
    };
    double chosen = dpi;
    if (option->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range* range = option->constraint.range;
        const double lo = toDouble(range->min), hi = toDouble(range->max), quant = toDouble(range->quant);
        chosen = qBound(lo, chosen, hi);
        if (quant > 0)
            chosen = qBound(lo, lo + std::round((chosen - lo) / quant) * quant, hi);
    } else if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = option->constraint.word_list; // list[0] is the count
        if (list[0] < 1)
            return;
        chosen = toDouble(list[1]);
        for (SANE_Word i = 2; i <= list[0]; ++i)
            if (std::abs(toDouble(list[i]) - dpi) < std::abs(chosen - dpi))
                chosen = toDouble(list[i]);
    }
    SANE_Word value = toWord(chosen);
    sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &value, nullptr);
}

struct Frame {
    SANE_Parameters parameters{};
    QByteArray data;
    int rows() const {
        int n = int(qMin<qint64>(data.size() / parameters.bytes_per_line, INT_MAX));
        return parameters.lines > 0 ? qMin(n, parameters.lines) : n;
    }
};

int channelsOf(SANE_Frame format) {
    return format == SANE_FRAME_RGB ? 3 : 1;
}

bool isColourPass(SANE_Frame format) {
    return format == SANE_FRAME_RED || format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
}

// Red, green, blue: 0, 1, 2 in an RGB888 pixel.
int channelIndex(SANE_Frame format) {
    return format == SANE_FRAME_GREEN ? 1 : format == SANE_FRAME_BLUE ? 2 : 0;
}

// One sample of a row as 0..255. Depth 1 is gray only (lineart): a set bit is
// black, the leftmost pixel in the most significant bit. 16-bit samples come in
// the machine's byte order.
uchar sampleAt(const uchar* row, int index, int depth) {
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
QString checkParameters(const SANE_Parameters& p) {
    const bool knownFormat = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB ||
                             p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN ||
                             p.format == SANE_FRAME_BLUE;
    if (!knownFormat)
        return tr("The scanner sends its picture in a form this program does not read.");
    if (p.depth != 1 && p.depth != 8 && p.depth != 16)
        return tr("The scanner sends %1 bits per sample; this program reads 1, 8 and 16.").arg(p.depth);
    // Backends disagree on how 1-bit colour is packed; a wrong guess would give
    // a picture of false colours, so it is refused.
    if (p.depth == 1 && p.format != SANE_FRAME_GRAY)
        return tr("The scanner sends colour at 1 bit per sample, which this program does not read; "
                  "choose colour or gray in the scanner's settings.");
    const qint64 bits = qint64(p.pixels_per_line) * channelsOf(p.format) * p.depth;
    if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0 || qint64(p.bytes_per_line) * 8 < bits)
        return tr("The scanner reports a picture of no width.");
    return {};
}

QImage buildImage(const std::vector<Frame>& frames) {
    const SANE_Parameters& first = frames.front().parameters;
    const int width = first.pixels_per_line;
    int height = INT_MAX;
    for (const Frame& f : frames)
        height = qMin(height, f.rows());
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    for (const Frame& f : frames) {
        const SANE_Parameters& p = f.parameters;
        const bool gray = p.format == SANE_FRAME_GRAY;
        const int channels = channelsOf(p.format);
        const int target = channelIndex(p.format);
        for (int y = 0; y < height; ++y) {
            const auto* in =
                reinterpret_cast<const uchar*>(f.data.constData()) + qint64(y) * p.bytes_per_line;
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

QString Device::displayName() const {
    QString text = (vendor + QLatin1Char(' ') + model).trimmed();
    if (text.isEmpty())
        text = name;
    if (!type.isEmpty())
        text += QStringLiteral(" (%1)").arg(type);
    return text;
}

QString StatusText(int status) {
    return QString::fromUtf8(sane_strstatus(SANE_Status(status)));
}

DeviceList ListDevices() {
    Session session;
    if (!session.error().isEmpty())
        return DeviceList{{}, session.error()};
    return devicesOfSession();
}

Scan::Scan(ScanRequest request, QObject* parent) : QObject(parent), m_request(std::move(request)) {}

Scan::~Scan() = default;

void Scan::cancel() {
    m_cancel = true;
    // SANE allows sane_cancel from another thread while sane_read blocks.
    QMutexLocker lock(&m_handleMutex);
    if (m_handle)
        sane_cancel(static_cast<SANE_Handle>(m_handle));
}

void Scan::setHandle(void* handle) {
    QMutexLocker lock(&m_handleMutex);
    m_handle = handle;
}

ScanResult Scan::run() {
    ScanResult result;
    Session session;
    if (!session.error().isEmpty()) {
        result.error = session.error();
        return result;
    }
    const DeviceList list = devicesOfSession();
    if (!list.ok()) {
        result.error = list.error;
        return result;
    }
    if (list.devices.isEmpty()) {
        result.outcome = ScanResult::Outcome::NoDevice;
        result.error = tr("No scanner or camera was found.");
        return result;
    }
    if (m_cancel) {
        result.outcome = ScanResult::Outcome::Cancelled;
        return result;
    }
    const QString name = m_request.deviceName.isEmpty() ? list.devices.front().name : m_request.deviceName;
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.toUtf8().constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        result.error = tr("The scanner \"%1\" cannot be opened: %2").arg(name, StatusText(status));
        return result;
    }
    setHandle(handle);
    result = acquire(handle);
    if (result.outcome == ScanResult::Outcome::Failed || result.outcome == ScanResult::Outcome::TooLarge) {
        // A device that fails at once leaves the backend's reader thread just
        // starting. Some backends end that thread by asynchronous cancellation,
        // which, striking inside the reader's memory allocation, hangs it for
        // good; give it a moment to reach its first wait.
        QThread::msleep(150);
    }
    {
        // Ends the scan in every case (the standard asks for it after the last
        // frame too), under the same lock as cancel(): two sane_cancel calls at
        // once make a backend join its reader thread twice and hang.
        QMutexLocker lock(&m_handleMutex);
        sane_cancel(handle);
        m_handle = nullptr;
    }
    sane_close(handle);
    return result;
}

ScanResult Scan::acquire(void* rawHandle) {
    const auto handle = static_cast<SANE_Handle>(rawHandle);
    ScanResult result;
    auto fail = [&result](SANE_Status status) {
        if (status == SANE_STATUS_CANCELLED) {
            result.outcome = ScanResult::Outcome::Cancelled;
        } else {
            result.outcome = ScanResult::Outcome::Failed;
            result.error = tr("The scanner stopped: %1").arg(StatusText(status));
        }
        return result;
    };
    if (!m_request.mode.isEmpty())
        setMode(handle, m_request.mode);
    if (m_request.resolution > 0)
        setResolution(handle, m_request.resolution);

    std::vector<Frame> frames;
    std::array<char, 64 * 1024> buffer{};
    qint64 done = 0;
    qint64 expected = 0;
    int lastShare = -1;
    for (;;) {
        if (m_cancel)
            return fail(SANE_STATUS_CANCELLED);
        SANE_Status status = sane_start(handle);
        if (status != SANE_STATUS_GOOD)
            return fail(status);
        // A cancel that came while the device was starting did not reach it.
        if (m_cancel)
            return fail(SANE_STATUS_CANCELLED);
        Frame frame;
        status = sane_get_parameters(handle, &frame.parameters);
        if (status != SANE_STATUS_GOOD)
            return fail(status);
        const SANE_Parameters& p = frame.parameters;
        if (const QString problem = checkParameters(p); !problem.isEmpty()) {
            result.error = problem;
            return result;
        }
        if (!frames.empty() &&
            (!isColourPass(p.format) || frames.front().parameters.pixels_per_line != p.pixels_per_line)) {
            result.error = tr("The scanner sends colour passes that do not fit together.");
            return result;
        }
        auto tooLarge = [&](qint64 rows) {
            if (m_request.maxPixels <= 0 || qint64(p.pixels_per_line) * rows <= m_request.maxPixels)
                return false;
            result.outcome = ScanResult::Outcome::TooLarge;
            result.size = QSize(p.pixels_per_line, int(qMin<qint64>(rows, INT_MAX)));
            return true;
        };
        if (p.lines > 0 && tooLarge(p.lines))
            return result;
        if (frames.empty() && p.lines > 0) {
            const int passes = (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) ? 1 : 3;
            expected = qint64(p.bytes_per_line) * p.lines * passes;
            frame.data.reserve(qsizetype(qint64(p.bytes_per_line) * p.lines));
        }
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(handle, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()),
                               &length);
            // After sane_cancel some backends end the frame early instead of
            // reporting the cancel.
            if (m_cancel)
                return fail(SANE_STATUS_CANCELLED);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return fail(status);
            frame.data.append(buffer.data(), length);
            done += length;
            if (p.lines <= 0 && tooLarge(frame.data.size() / p.bytes_per_line))
                return result;
            const int share = expected > 0 ? int(qMin<qint64>(done * 200 / expected, 200)) : int(done >> 18);
            if (share != lastShare) {
                lastShare = share;
                emit progress(done, expected);
            }
        }
        const bool last = p.last_frame || !isColourPass(p.format);
        frames.push_back(std::move(frame));
        if (last || frames.size() >= 3)
            break;
    }
    if (isColourPass(frames.front().parameters.format)) {
        // A three-pass device sends one frame per colour; all three must have come.
        int seen = 0;
        for (const Frame& f : frames)
            seen |= 1 << channelIndex(f.parameters.format);
        if (seen != 7) {
            result.error = tr("The scanner sends colour passes that do not fit together.");
            return result;
        }
    }
    if (frames.front().rows() <= 0) {
        result.error = tr("The scanner delivered no picture.");
        return result;
    }
    result.image = buildImage(frames);
    if (result.image.isNull()) {
        result.error = tr("There is not enough memory for the scanned picture.");
        return result;
    }
    result.outcome = ScanResult::Outcome::Picture;
    return result;
}

} // namespace Sane
