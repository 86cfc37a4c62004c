// velmora-scan-helper: lists SANE's devices, or scans one picture, and streams
// the result to the program that started it (see ScanProtocol.h).
//
// SANE runs here rather than in the program because a backend can hang for
// good (the test backend cancels its reader thread asynchronously, and a
// reader cancelled inside malloc leaves the allocator locked) or crash; the
// program then kills this process and carries on. This process keeps to
// plain C++ and SANE so that it starts fast and has little to go wrong.
#include "ScanOptions.h"
#include "ScanProtocol.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
int (*g_setCancelType)(int, int*) = nullptr;
}

// Backends start their reader threads through sanei_thread, which asks for
// asynchronous cancellation; a reader cancelled that way inside malloc (as the
// test backend's is at the end of a frame, or on sane_cancel) leaves the
// allocator locked, and the backend then waits for it for good. The helper
// answers every such request with deferred cancellation, which takes effect
// at the reader's next read, write or sleep. The helper exports this
// definition, so the backends SANE loads call it instead of the C library's.
extern "C" int pthread_setcanceltype(int, int* oldType) {
    return g_setCancelType ? g_setCancelType(PTHREAD_CANCEL_DEFERRED, oldType) : ENOSYS;
}

namespace {

using namespace ScanProtocol;

// A helper whose program has gone away, or asked it to stop, ends itself this
// long after even when SANE does not return.
constexpr int kSelfDestructSeconds = 10;

int g_out = -1; // the protocol's channel; standard output itself goes to stderr
std::atomic_bool g_cancel{false};
std::mutex g_handleMutex; // guards g_handle between the main thread and the watcher
SANE_Handle g_handle = nullptr;
sem_t g_ending;

[[noreturn]] void selfDestruct() {
    while (sem_wait(&g_ending) != 0 && errno == EINTR) {
    }
    timespec wait{kSelfDestructSeconds, 0};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
    _exit(3);
}

// Starts the count-down of selfDestruct(); safe to call more than once.
void ending() {
    sem_post(&g_ending);
}

bool writeAll(const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(g_out, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// A failed write means the program has stopped listening: the scan is over.
bool send(Type type, const unsigned char* payload, size_t size) {
    unsigned char header[kHeaderSize];
    header[0] = static_cast<unsigned char>(type);
    putU32(header + 1, std::uint32_t(size));
    if (!writeAll(header, sizeof header) || !writeAll(payload, size)) {
        g_cancel = true;
        return false;
    }
    return true;
}

class Payload {
public:
    void number(std::int64_t value) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + 4);
        putU32(m_bytes.data() + at, std::uint32_t(value));
    }
    // Longer texts are cut; SANE's are short.
    void text(const char* value) {
        const size_t length = value ? std::min<size_t>(strlen(value), kMaxText) : 0;
        m_bytes.push_back(static_cast<unsigned char>(length & 0xff));
        m_bytes.push_back(static_cast<unsigned char>(length >> 8));
        m_bytes.insert(m_bytes.end(), value, value + length);
    }
    bool send(Type type) const { return ::send(type, m_bytes.data(), m_bytes.size()); }
    std::vector<unsigned char>& bytes() { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
};

void sendFailure(Stage stage, SANE_Status status) {
    Payload p;
    p.number(std::int32_t(stage));
    p.number(status);
    p.text(sane_strstatus(status));
    p.send(Type::Failure);
}

bool sendParameters(const SANE_Parameters& parameters) {
    Payload p;
    p.number(parameters.format);
    p.number(parameters.last_frame ? 1 : 0);
    p.number(parameters.bytes_per_line);
    p.number(parameters.pixels_per_line);
    p.number(parameters.lines);
    p.number(parameters.depth);
    return p.send(Type::Parameters);
}

void requestCancel() {
    g_cancel = true;
    ending();
    // SANE allows sane_cancel from another thread while sane_read blocks; two at
    // once make a backend join its reader thread twice and hang.
    std::lock_guard lock(g_handleMutex);
    if (g_handle)
        sane_cancel(g_handle);
}

#ifdef VELMORA_SCAN_FAULTS
std::atomic_bool g_deaf{false};
#endif

// Any byte but kCancel is ignored; the end of input means the program is gone.
void watchProgram() {
    for (;;) {
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == kCancel)
            break;
    }
#ifdef VELMORA_SCAN_FAULTS
    if (g_deaf)
        return;
#endif
    requestCancel();
}

#ifdef VELMORA_SCAN_FAULTS
// Test builds only: VELMORA_SCAN_FAULT="action@stage" misbehaves on purpose
// when the helper reaches that stage, and VELMORA_SCAN_FAULT_MARK names a file
// created just before, so that a test knows the stage has been reached.
// Stages: devices (before the list is sent), options (device open, before
// its options are described), params (device open, nothing
// started), rows (after the first Rows), eof (the frame's last row sent, not
// its FrameEnd), end (after the last FrameEnd, before Done).
void fault(std::string_view stage, const SANE_Parameters* parameters = nullptr) {
    // Nothing in the helper changes its environment, so reading it is safe on any thread.
    const char* faultRequest = getenv("VELMORA_SCAN_FAULT"); // NOLINT(concurrency-mt-unsafe)
    if (!faultRequest)
        return;
    const std::string_view text(faultRequest);
    const size_t at = text.find('@');
    if (at == std::string_view::npos || text.substr(at + 1) != stage)
        return;
    if (const char* mark = getenv("VELMORA_SCAN_FAULT_MARK")) // NOLINT(concurrency-mt-unsafe)
        close(open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const std::string_view action = text.substr(0, at);
    const std::int32_t bpl = parameters ? parameters->bytes_per_line : 3;
    auto header = [](char type, std::uint32_t length) {
        unsigned char bytes[kHeaderSize];
        bytes[0] = static_cast<unsigned char>(type);
        putU32(bytes + 1, length);
        writeAll(bytes, sizeof bytes);
    };
    if (action == "hang") { // stops answering, the program's cancel included
        g_deaf = true;
        alarm(60); // but never outlives a test run for long
        for (;;)
            pause();
    } else if (action == "wait") { // waits for the program's cancel
        while (!g_cancel)
            usleep(5000);
    } else if (action == "die") {
        raise(SIGKILL);
    } else if (action == "bad-type") {
        header('Q', 0);
    } else if (action == "bad-length") {
        header(char(Type::Rows), kMaxRowsSize + 1);
    } else if (action == "bad-row") {
        const std::vector<unsigned char> row(size_t(bpl - 1), 0x80);
        send(Type::Rows, row.data(), row.size());
    } else if (action == "extra-row" || action == "early-rows") {
        const std::vector<unsigned char> row(size_t(bpl), 0x80);
        send(Type::Rows, row.data(), row.size());
    } else if (action == "bad-params") {
        const unsigned char bytes[kParametersSize - 4] = {};
        send(Type::Parameters, bytes, sizeof bytes);
    } else if (action == "bad-text") {
        Payload p;
        p.number(1);
        p.text("test:0");
        p.bytes().push_back(0xff); // a vendor text said to be 255 bytes long
        p.bytes().push_back(0);
        p.send(Type::Devices);
    } else if (action == "truncated") {
        header(char(Type::Rows), std::uint32_t(bpl));
        const unsigned char half[2] = {};
        writeAll(half, sizeof half);
        _exit(0);
    }
}
#else
void fault(std::string_view, const SANE_Parameters* = nullptr) {}
#endif

#ifdef VELMORA_SCAN_FAULTS
// Test builds only: VELMORA_SCAN_HIDE lists options (by name, comma-separated)
// that the device is made to lack, and VELMORA_SCAN_RESOLUTIONS a list of
// resolutions it is made to offer instead of its own range, so that a test can
// stand for devices unlike the test backend.
bool listed(const char* variable, std::string_view name) {
    const char* value = getenv(variable); // NOLINT(concurrency-mt-unsafe)
    if (!value)
        return false;
    const std::string_view list(value);
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        if (list.substr(at, comma - at) == name)
            return true;
        at = comma + 1;
    }
    return false;
}

const SANE_Option_Descriptor* disguise(const SANE_Option_Descriptor* option) {
    if (!option || !option->name)
        return option;
    if (listed("VELMORA_SCAN_HIDE", option->name))
        return nullptr;
    const char* resolutions = getenv("VELMORA_SCAN_RESOLUTIONS"); // NOLINT(concurrency-mt-unsafe)
    if (!resolutions || strcmp(option->name, SANE_NAME_SCAN_RESOLUTION) != 0 ||
        (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED))
        return option;
    static std::vector<SANE_Word> words;
    static SANE_Option_Descriptor copy;
    words.assign(1, 0);
    for (const char* p = resolutions; *p;) {
        char* end = nullptr;
        const long dpi = strtol(p, &end, 10);
        words.push_back(option->type == SANE_TYPE_FIXED ? SANE_FIX(double(dpi)) : SANE_Word(dpi));
        p = *end == ',' ? end + 1 : end + strlen(end);
    }
    words[0] = SANE_Word(words.size() - 1);
    copy = *option;
    copy.constraint_type = SANE_CONSTRAINT_WORD_LIST;
    copy.constraint.word_list = words.data();
    return &copy;
}
#else
const SANE_Option_Descriptor* disguise(const SANE_Option_Descriptor* option) {
    return option;
}
#endif

// The index of the option of that name, -1 when the device has none. The
// descriptor is valid until the next change of an option.
SANE_Int findOption(SANE_Handle handle, const char* name, const SANE_Option_Descriptor** found) {
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* option = disguise(sane_get_option_descriptor(handle, i));
        if (option && option->name && strcmp(option->name, name) == 0) {
            *found = option;
            return i;
        }
    }
    return -1;
}

bool isNumber(const SANE_Option_Descriptor* option) {
    return (option->type == SANE_TYPE_INT || option->type == SANE_TYPE_FIXED) &&
           option->size == SANE_Int(sizeof(SANE_Word));
}

bool isText(const SANE_Option_Descriptor* option) {
    return option->type == SANE_TYPE_STRING && option->size > 0;
}

double toDouble(const SANE_Option_Descriptor* option, SANE_Word word) {
    return option->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

SANE_Word toWord(const SANE_Option_Descriptor* option, double value) {
    if (option->type == SANE_TYPE_FIXED)
        return SANE_FIX(std::clamp(value, -32767.0, 32767.0));
    return SANE_Word(std::lround(std::clamp(value, -2147483647.0, 2147483647.0)));
}

// What the device says about the option now, in the program's terms.
ScanOptions::Option describe(SANE_Handle handle, const char* name) {
    using namespace ScanOptions;
    Option result;
    const SANE_Option_Descriptor* option = nullptr;
    const SANE_Int index = findOption(handle, name, &option);
    if (index < 0 || (!isNumber(option) && !isText(option)))
        return result;
    result.text = isText(option);
    result.integer = option->type == SANE_TYPE_INT;
    result.unit = option->unit;
    const bool readable = SANE_OPTION_IS_ACTIVE(option->cap) && (option->cap & SANE_CAP_SOFT_DETECT);
    result.state = readable && SANE_OPTION_IS_SETTABLE(option->cap) ? State::Offered : State::ReadOnly;
    if (result.text) {
        if (option->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            result.constraint = Constraint::List;
            for (const SANE_String_Const* s = option->constraint.string_list;
                 s && *s && result.texts.size() < kMaxListEntries; ++s)
                result.texts.emplace_back(*s);
        }
        std::vector<char> value(size_t(option->size) + 1, '\0');
        if (readable && sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) ==
                            SANE_STATUS_GOOD)
            result.current = value.data();
    } else {
        if (option->constraint_type == SANE_CONSTRAINT_RANGE && option->constraint.range) {
            const SANE_Range* range = option->constraint.range;
            result.constraint = Constraint::Range;
            result.min = toDouble(option, range->min);
            result.max = toDouble(option, range->max);
            result.step = toDouble(option, range->quant);
        } else if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST && option->constraint.word_list) {
            const SANE_Word* list = option->constraint.word_list; // list[0] is the count
            result.constraint = Constraint::List;
            for (SANE_Word i = 1; i <= list[0] && result.numbers.size() < kMaxListEntries; ++i)
                result.numbers.push_back(toDouble(option, list[i]));
        }
        SANE_Word value = 0;
        if (readable &&
            sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &value, nullptr) == SANE_STATUS_GOOD)
            result.number = toDouble(option, value);
    }
    // A device that offers nothing to choose from offers nothing to set.
    if (result.text && result.texts.empty() && result.state == State::Offered)
        result.state = State::ReadOnly;
    return result;
}

void sendOptions(SANE_Handle handle) {
    using namespace ScanOptions;
    Payload p;
    for (const char* name : kNames) {
        const Option o = describe(handle, name);
        p.number(std::int32_t(o.state));
        p.number(o.text ? 1 : 0);
        p.number(o.integer ? 1 : 0);
        p.number(o.unit);
        p.number(std::int32_t(o.constraint));
        if (o.text) {
            p.text(o.current.c_str());
            if (o.constraint == Constraint::List) {
                p.number(std::int32_t(o.texts.size()));
                for (const std::string& t : o.texts)
                    p.text(t.c_str());
            }
        } else {
            p.number(toMilli(o.number));
            if (o.constraint == Constraint::Range) {
                p.number(toMilli(o.min));
                p.number(toMilli(o.max));
                p.number(toMilli(o.step));
            } else if (o.constraint == Constraint::List) {
                p.number(std::int32_t(o.numbers.size()));
                for (double n : o.numbers)
                    p.number(toMilli(n));
            }
        }
    }
    p.send(Type::Options);
}

// What the program asks for; NaN and empty keep the device's own.
struct Wishes {
    std::string mode;
    double values[ScanOptions::Count] = {NAN, NAN, NAN, NAN, NAN, NAN};
};

// Sets one option to the allowed value nearest the wish. An option the device
// lacks, or does not let software set now, keeps its value; a refusal of an
// allowed value fails the scan.
bool setOption(SANE_Handle handle, ScanOptions::Index which, const Wishes& wishes) {
    using namespace ScanOptions;
    const char* name = kNames[which];
    const bool text = which == Mode;
    if (text ? wishes.mode.empty() : std::isnan(wishes.values[which]))
        return true;
    const Option o = describe(handle, name);
    if (!o.offered() || o.text != text)
        return true;
    // The area is set in millimetres only; a device that counts it in pixels keeps its own.
    if (which >= TopLeftX && o.unit != kUnitMm)
        return true;
    const SANE_Option_Descriptor* option = nullptr;
    const SANE_Int index = findOption(handle, name, &option);
    if (index < 0)
        return true;
    SANE_Int info = 0;
    SANE_Status status = SANE_STATUS_GOOD;
    if (text) {
        const std::string chosen = fitText(o, wishes.mode);
        if (chosen.empty())
            return true;
        std::vector<char> value(std::max(size_t(option->size), chosen.size() + 1), '\0');
        std::copy(chosen.begin(), chosen.end(), value.begin());
        status = sane_control_option(handle, index, SANE_ACTION_SET_VALUE, value.data(), &info);
    } else {
        SANE_Word value = toWord(option, fitNumber(o, wishes.values[which]));
        status = sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &value, &info);
    }
    // SANE_INFO_RELOAD_OPTIONS: other options have changed (a new mode may
    // bring other resolutions). Every option is looked up and described afresh
    // before it is set, so the next one is fitted to what the device allows now.
    (void)info;
    if (status == SANE_STATUS_GOOD)
        return true;
    Payload p;
    p.number(std::int32_t(Stage::Setting));
    p.number(status);
    p.text((std::string(name) + ": " + sane_strstatus(status)).c_str());
    p.send(Type::Failure);
    return false;
}

// The area's corners in an order in which the top left never passes the
// bottom right, which some devices refuse.
bool setOptions(SANE_Handle handle, const Wishes& wishes) {
    using namespace ScanOptions;
    if (!setOption(handle, Mode, wishes) || !setOption(handle, Resolution, wishes))
        return false;
    for (const auto& [low, high] : {std::pair{TopLeftX, BottomRightX}, std::pair{TopLeftY, BottomRightY}}) {
        const Option end = describe(handle, kNames[high]);
        const bool highFirst =
            !std::isnan(wishes.values[low]) && end.offered() && wishes.values[low] >= end.number;
        const Index order[2] = {highFirst ? high : low, highFirst ? low : high};
        for (const Index which : order)
            if (!setOption(handle, which, wishes))
                return false;
    }
    return true;
}

bool isColourPass(SANE_Frame format) {
    return format == SANE_FRAME_RED || format == SANE_FRAME_GREEN || format == SANE_FRAME_BLUE;
}

// The devices, or a Failure; false when there is no device. *first is the
// first device's name.
bool sendDevices(std::string* first = nullptr) {
    const SANE_Device** list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD) {
        sendFailure(Stage::List, status);
        return false;
    }
    std::uint32_t count = 0;
    while (list && list[count] && count < kMaxDevices)
        ++count;
    Payload p;
    p.number(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        p.text(list[i]->name);
        p.text(list[i]->vendor);
        p.text(list[i]->model);
        p.text(list[i]->type);
    }
    fault("devices");
    if (!p.send(Type::Devices) || count == 0)
        return false;
    if (first)
        *first = list[0]->name ? list[0]->name : "";
    return true;
}

// Frames of whole rows until the device has sent its picture: Parameters,
// Rows..., FrameEnd per frame, then Done; or a Failure.
void acquire(SANE_Handle handle) {
    auto fail = [](SANE_Status status) {
        sendFailure(Stage::Scan, status);
    };
    std::vector<unsigned char> buffer;
    for (int frames = 0;;) {
        if (g_cancel)
            return fail(SANE_STATUS_CANCELLED);
        SANE_Status status = sane_start(handle);
        if (status != SANE_STATUS_GOOD)
            return fail(status);
        // A cancel that came while the device was starting did not reach it.
        if (g_cancel)
            return fail(SANE_STATUS_CANCELLED);
        SANE_Parameters p{};
        status = sane_get_parameters(handle, &p);
        if (status != SANE_STATUS_GOOD)
            return fail(status);
        if (!sendParameters(p))
            return;
        // The program refuses such frames on seeing the parameters.
        if (p.bytes_per_line <= 0 || p.bytes_per_line > kMaxBytesPerLine)
            return;
        const size_t row = size_t(p.bytes_per_line);
        const size_t chunk = 64 * 1024;
        buffer.resize(row + chunk);
        size_t filled = 0; // bytes of a row not yet sent
        bool first = true;
        for (;;) {
            SANE_Int length = 0;
            status = sane_read(handle, buffer.data() + filled, SANE_Int(chunk), &length);
            // After sane_cancel some backends end the frame early instead of
            // reporting the cancel.
            if (g_cancel)
                return fail(SANE_STATUS_CANCELLED);
            if (status == SANE_STATUS_EOF)
                break;
            if (status != SANE_STATUS_GOOD)
                return fail(status);
            filled += size_t(std::clamp<SANE_Int>(length, 0, SANE_Int(chunk)));
            const size_t whole = filled / row * row;
            if (whole == 0)
                continue;
            if (!send(Type::Rows, buffer.data(), whole))
                return;
            memmove(buffer.data(), buffer.data() + whole, filled - whole);
            filled -= whole;
            if (first) {
                first = false;
                fault("rows", &p);
            }
        }
        fault("eof", &p);
        // A partial last row is dropped.
        if (!send(Type::FrameEnd, nullptr, 0))
            return;
        ++frames;
        if (p.last_frame || !isColourPass(p.format) || frames >= 3) {
            fault("end", &p);
            send(Type::Done, nullptr, 0);
            return;
        }
    }
}

// Opens the device; null after sending a Failure.
SANE_Handle openDevice(const char* device, std::string name) {
    if (*device)
        name = device;
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.c_str(), &handle);
    if (status != SANE_STATUS_GOOD) {
        sendFailure(Stage::Open, status);
        return nullptr;
    }
    return handle;
}

void options(const char* device) {
    std::string name;
    if (!sendDevices(&name))
        return;
    SANE_Handle handle = openDevice(device, name);
    if (!handle)
        return;
    {
        std::lock_guard lock(g_handleMutex);
        g_handle = handle;
    }
    fault("options");
    sendOptions(handle);
    send(Type::Done, nullptr, 0);
    ending();
    {
        std::lock_guard lock(g_handleMutex);
        g_handle = nullptr;
    }
    sane_close(handle);
}

void scan(const char* device, const Wishes& wishes) {
    std::string name;
    if (!sendDevices(&name))
        return;
    if (g_cancel) {
        sendFailure(Stage::Scan, SANE_STATUS_CANCELLED);
        return;
    }
    SANE_Handle handle = openDevice(device, name);
    if (!handle)
        return;
    {
        std::lock_guard lock(g_handleMutex);
        g_handle = handle;
    }
    if (setOptions(handle, wishes)) {
        fault("params");
        sendOptions(handle);
        acquire(handle);
    }
    ending();
    {
        // Ends the scan in every case: the standard asks for it after the last frame too.
        std::lock_guard lock(g_handleMutex);
        sane_cancel(handle);
        g_handle = nullptr;
    }
    sane_close(handle);
}

[[noreturn]] void usage() {
    static const char text[] = "usage: velmora-scan-helper list\n"
                               "       velmora-scan-helper options DEVICE\n"
                               "       velmora-scan-helper scan DEVICE MODE DPI LEFT TOP RIGHT BOTTOM\n"
                               "Started by Velmora; it speaks a binary protocol on its standard output.\n";
    (void)!write(STDERR_FILENO, text, sizeof text - 1);
    _exit(2);
}

// A whole number within the bounds; empty gives NaN when allowEmpty.
bool parseNumber(const char* text, long lo, long hi, bool allowEmpty, double* out) {
    if (!*text) {
        *out = NAN;
        return allowEmpty;
    }
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (*end || errno != 0 || value < lo || value > hi)
        return false;
    *out = double(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool list = argc == 2 && strcmp(argv[1], "list") == 0;
    const bool describing = argc == 3 && strcmp(argv[1], "options") == 0;
    const bool scanning = argc == 9 && strcmp(argv[1], "scan") == 0;
    if (!list && !describing && !scanning)
        usage();
    Wishes wishes;
    if (scanning) {
        double dpi = 0;
        if (!parseNumber(argv[4], 0, 100000, false, &dpi))
            usage();
        wishes.mode = argv[3];
        wishes.values[ScanOptions::Resolution] = dpi > 0 ? dpi : NAN;
        for (int i = 0; i < 4; ++i) {
            double micrometres = 0;
            if (!parseNumber(argv[5 + i], 0, 10'000'000, true, &micrometres))
                usage();
            wishes.values[ScanOptions::TopLeftX + i] = micrometres / 1000.0;
        }
    }
    g_setCancelType = reinterpret_cast<int (*)(int, int*)>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    if (!g_setCancelType)
        return 2;

    // Frames go out on a private copy of standard output, and standard output
    // itself to stderr, so that nothing a backend prints can get into them.
    g_out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (g_out < 0)
        return 2;
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDOUT_FILENO);
    }
    // Backends pass picture data from a reader thread through a pipe, and a
    // reader's write after an early end raises SIGPIPE, which ends the process
    // (backends reset its handler to the default). Blocked here, before any
    // thread starts, it is blocked in every thread: such writes, ours to a
    // program that has gone included, fail with EPIPE instead.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    sem_init(&g_ending, 0, 0);
    std::thread(selfDestruct).detach();
    std::thread(watchProgram).detach();

    SANE_Int version = 0;
    const SANE_Status status = sane_init(&version, nullptr);
    if (status != SANE_STATUS_GOOD) {
        sendFailure(Stage::Init, status);
        _exit(0);
    }
    if (list)
        sendDevices();
    else if (describing)
        options(argv[2]);
    else
        scan(argv[2], wishes);
    ending();
    sane_exit();
    _exit(0);
}
