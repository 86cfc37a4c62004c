#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <atomic>
#include <optional>

#include "components/scanning/ScanOptions.h"

// Stand-in for the TWAIN layer on SANE: the scanners and cameras SANE knows,
// and the acquisition of one picture from one of them.
//
// SANE itself runs in velmora-scan-helper, a program of ours beside this one,
// started afresh for every operation (so that a scanner plugged in meanwhile is
// found, and SANE's configuration, SANE_CONFIG_DIR, is read anew). A backend
// that hangs or crashes takes only the helper with it: a helper that stops
// answering is killed, and everything it sends is checked before use. One
// operation at a time per process, as a scanner serves one at a time: a second
// operation started meanwhile fails with a message instead of waiting.
namespace Sane {

struct Device {
    QString name; // what sane_open takes, e.g. "test:0"
    QString vendor;
    QString model;
    QString type; // "flatbed scanner", "virtual device" ...
    // "Vendor Model (type)", for lists.
    QString displayName() const;
};

struct DeviceList {
    QList<Device> devices;
    QString error; // set when SANE itself cannot be used
    bool ok() const { return error.isEmpty(); }
};

// The devices SANE finds, local and networked. Blocks; SANE's device discovery
// can take seconds, so callers on the UI thread run it on a worker.
DeviceList ListDevices();

// How the helper is found and watched; the same for every operation.
struct HelperOptions {
    QString program;        // empty: velmora-scan-helper beside the running program
    int silenceMs = 60'000; // a helper quiet for longer is taken as hung (warming lamps are slow)
    int graceMs = 2'000;    // a helper asked to stop that has not ended by then is killed
};
void SetHelperOptions(const HelperOptions& options);
HelperOptions CurrentHelperOptions();

// The options of one device the program sets, as the device describes them.
struct DeviceOptions {
    std::array<ScanOptions::Option, ScanOptions::Count> options;

    const ScanOptions::Option& operator[](ScanOptions::Index i) const { return options[size_t(i)]; }
    ScanOptions::Option& operator[](ScanOptions::Index i) { return options[size_t(i)]; }
    // The device's colour or gray mode; empty when it lists none of that kind.
    QString mode(ScanOptions::ModeKind kind) const;
    // Whether all four corners of the area can be set, in millimetres.
    bool offersArea() const;
    // The largest area the corners allow, in millimetres; empty when unknown.
    QRectF bed() const;
    // The area set now, in millimetres; empty when unknown.
    QRectF area() const;
};

struct ScanRequest {
    QString deviceName;                     // empty: the first device found
    QString mode = QStringLiteral("Color"); // scan mode when the device offers it; empty keeps its own
    int resolution = 150;                   // dpi, the nearest the device allows; 0 keeps its own
    std::optional<QRectF> area;             // millimetres from the bed's top left corner; none keeps its own
    qint64 maxPixels = 0;                   // larger pictures are refused; 0 for no limit
    bool optionsOnly = false;               // only read the device's options, scan nothing
};

struct ScanResult {
    enum class Outcome { Picture, Options, NoDevice, Cancelled, TooLarge, Failed };
    Outcome outcome = Outcome::Failed;
    QImage image;          // Format_RGB888 when outcome is Picture
    bool gray = false;     // the device sent gray frames (the image's three channels are equal)
    QSize size;            // the refused size when outcome is TooLarge
    QString error;         // the reason when outcome is Failed or NoDevice
    QString device;        // the device used, once known
    DeviceOptions options; // as the device described them (for a scan: the values it took)
    bool ok() const { return outcome == Outcome::Picture || outcome == Outcome::Options; }
};

// One acquisition, or the reading of a device's options. run() blocks the thread it runs on (a worker);
// cancel() may be called from any other thread meanwhile, and progress() is emitted from the worker. run()
// returns once the helper has ended.
class Scan : public QObject {
    Q_OBJECT
public:
    explicit Scan(ScanRequest request, QObject* parent = nullptr);
    ~Scan() override;

    ScanResult run();
    // Stops the scan: run() returns Cancelled once the helper has ended, at
    // once when it obeys, after the grace period when it has to be killed.
    // Safe to call before, during or after run().
    void cancel();
    bool cancelRequested() const { return m_cancel.load(); }

signals:
    // Bytes read so far of the bytes expected; expected is 0 when the device
    // does not know the picture's height (hand scanners). Emitted only when the
    // share done changes noticeably, so a slow UI is not flooded.
    void progress(qint64 done, qint64 expected);

private:
    class Receiver;

    const ScanRequest m_request;
    std::atomic_bool m_cancel{false};
    int m_wake[2] = {-1, -1}; // cancel() writes, run() waits on the read end
};

} // namespace Sane
