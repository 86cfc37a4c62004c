// Select Twain Source and Twain Acquire on SANE's test backend: documents made
// from scans, the numbering of their temporary files, failures and cancelling,
// the source dialog, the scan dialog and the options it sets, and the reading
// of every frame format the backend sends.
// SANE runs in the scanner helper; a test build of it that misbehaves on
// request (VELMORA_SCAN_FAULT, see ScanHelper.cpp) stands for helpers that
// crash, hang or send malformed frames, and every case checks that no helper
// process is left behind.
#include "app/MainWindow.h"
#include "components/platform/RegistryStore.h"
#include "components/scanning/SaneScanner.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "document/PhotoDocument.h"
#include "support/ProgramFixture.h"
#include "tools/Acquisition.h"
#include "tools/ScanDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <csignal>
#include <functional>
#include <limits>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The test picture at 150 dpi: 20 x 30 mm.
const QSize kScanSize(118, 177);
// A device that pauses after every block it sends: about a second for the
// small picture.
const QStringList kSlowish{QStringLiteral("read-delay true"), QStringLiteral("read-delay-duration 200000")};
// ... and some seconds for a large one, so a document from it means a cancel
// did not stop it.
const QStringList kSlow = kSlowish + QStringList{QStringLiteral("br_x 200.0"), QStringLiteral("br_y 200.0")};
// The first line of every acquisition failure the window reports; a cancel, or Esc in the scan
// dialog, reports it with no second line, as cancelRightAfterStart, paperSizes and
// previewStopsAndDialogStays expect.
const QString kFailed = QStringLiteral("Twain acquire failed.");
// The failure followed by what went wrong with which device.
QString failedWith(const QString& device, const QString& reason) {
    // Joins the failure, the device name and the reason: failedWith("test:0", "X") gives "Twain
    // acquire failed.\nScanner test:0: X".
    return QStringLiteral("%1\nScanner %2: %3").arg(kFailed, device, reason);
}

// Expected when the helper process dies: the die@ faults, a SIGKILL in helperKilledMidScan, and a
// message cut short.
const QString kEnded = QStringLiteral("The scanner helper ended unexpectedly.");
// Expected for the hang@ faults, which useHelper lets run only a second of silence before giving
// up.
const QString kSilent = QStringLiteral("The scanner helper stopped answering.");
// Expected for every fault that sends bytes the reader refuses: bad text, an unknown type, short
// parameters, rows before parameters, an oversized message, part of a row or an extra row.
const QString kMalformed = QStringLiteral("The scanner helper sent data this program does not read.");
// Stands for a helper that is not installed.
const QString kMissing = QStringLiteral("missing");

// The processes this test has started and not yet reaped, zombies included.
QList<pid_t> childProcesses() {
    // The helper is started by this process, so any helper left running or unreaped shows up here
    // with this process as its parent.
    QList<pid_t> result;
    // Kept as text, so it can be compared with the parent field of each stat line without parsing
    // a number.
    const QByteArray self = QByteArray::number(getpid());
    // Only directories; non-numeric ones such as "self" are dropped by the toInt check below.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        // Parsed before the open so that the check below can skip names that are not process ids.
        const pid_t pid = entry.toInt(&numeric);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process may exit between the listing and the open; its entry is then skipped rather
        // than treated as an error.
        if (!numeric || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...", where the name may hold spaces and parentheses.
        const QByteArray text = stat.readAll();
        // Cutting after the last ')' plus its following space leaves "state ppid ...", so
        // fields[1] is the parent id even when the name holds ')' or spaces: "1234 (a) b) S 99
        // ..." gives "S", "99".
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // A zombie keeps its /proc entry and its parent until reaped, so it is counted too, which
        // is what cleanup needs.
        if (fields.size() > 1 && fields[1] == self)
            result << pid;
    }
    // An empty list is what cleanup compares against after every case.
    return result;
}

// Polls while a modal loop runs, and acts once on the widget that find()
// returns. Gives up after a generous while by closing the modal widget, so that
// a broken handler fails the test instead of hanging it.
class ModalDriver : public QObject {
public:
    // Must be built before the call that enters the modal loop: its timer then keeps firing inside
    // that nested loop, and find and act run on the GUI thread.
    ModalDriver(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
        : m_find(std::move(find)), m_act(std::move(act)) {
        // Starts the 30 second allowance checked by poll.
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        // Polls every 5 ms until find answers or the allowance runs out.
        m_timer.start(5);
    }
    // False after the modal call returns means find never matched: either the loop ended on its
    // own or the driver gave up and closed it.
    bool acted() const { return m_acted; }

private:
    // Acts at most once: the timer stops before act or before giving up, so poll never fires
    // again.
    void poll() {
        if (QWidget* w = m_find()) {
            // Stopped before acting because act may spin its own event loop (QTRY macros, key
            // clicks); a running timer would then call poll and act again.
            m_timer.stop();
            // Set before act so that acted() answers true even when act closes the dialog and ends
            // the modal loop.
            m_acted = true;
            m_act(w);
            return;
        }
        // Closing the modal widget ends the loop that the test is blocked in, so the case goes on
        // and fails on its checks instead of hanging.
        if (m_clock.elapsed() > 30'000) {
            m_timer.stop();
            // Null when no modal widget is left; nothing is closed then, and the timer is already
            // stopped.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    }
    // Asked on each tick; answers the widget to act on, or null to wait.
    std::function<QWidget*()> m_find;
    // Called once with what find answered.
    std::function<void(QWidget*)> m_act;
    // Parented by membership, so it stops firing when the driver goes out of scope at the end of
    // the case.
    QTimer m_timer;
    // Measures the allowance from construction.
    QElapsedTimer m_clock;
    // Read by the case after the modal call returns.
    bool m_acted = false;
};

} // namespace

// QObject lets QTest find the slots; window, ws, dialogs, setUp, tearDown, startWindow and
// clickCommand come from ProgramFixture, since this class does not declare them.
class AcquisitionTest : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    // Runs once before all cases; init and cleanup run around each case and each data row.
    void initTestCase();
    // Puts the program's helper and a one-device configuration back and opens a fresh window.
    void init();
    // Closes the window and then requires that no helper process is left.
    void cleanup();

    // The cases from here on go through the window's commands or Sane::Scan directly, covering
    // results, failures, cancels and helper faults.
    void acquiredPhotosNumberWithPasted();
    // Each _data slot fills the table of rows QTest runs the slot of the same name with.
    void failureLeavesClipboard_data();
    void failureLeavesClipboard();
    void cancelRightAfterStart_data();
    void cancelRightAfterStart();
    void acquireEntersMoveResize();
    void sourceDialog_data();
    void sourceDialog();
    void chosenSourceSurvivesRestart();
    void frameFormats_data();
    void frameFormats();
    void sixteenBitSamplesInMachineOrder_data();
    void sixteenBitSamplesInMachineOrder();
    void oneBitColourIsRefused();
    void handScanner();
    void tooLargeIsRefused_data();
    void tooLargeIsRefused();
    void oneOperationAtATime();
    void helperFaults_data();
    void helperFaults();
    void helperKilledMidScan();
    void cancelAtEachStage_data();
    void cancelAtEachStage();
    void sourceDialogShowsHelperFailure_data();
    void sourceDialogShowsHelperFailure();

    // The cases from here on cover how requested values are fitted to the device's options and how
    // the scan dialog sets them.
    void optionFitting_data();
    void optionFitting();
    void modeKinds_data();
    void modeKinds();
    void optionsReachTheDevice_data();
    void optionsReachTheDevice();
    void deviceOptionsAreRead();
    void scanDialogByMouseAndKeys();
    void deviceWithoutOptions_data();
    void deviceWithoutOptions();
    void resolutionList();
    void paperSizes_data();
    void paperSizes();
    void previewStopsAndDialogStays();
    void storedChoiceThatCannotBeRead_data();
    void storedChoiceThatCannotBeRead();

private:
    // The test backend reads its configuration at every sane_init, so each
    // case writes its own: the base of the test tree plus extra lines.
    void configure(const QStringList& extra, bool withDevice = true);
    // Adds lines to the current test.conf without rewriting it, so a case's own extra lines stay
    // in force.
    void appendConfig(const QStringList& extra);
    // Scans on the calling thread with no window involved; full, when given, receives the whole
    // result, and the image alone is returned.
    QImage scan(const QStringList& extra, const QString& mode, qint64 maxPixels = 0,
                Sane::ScanResult* full = nullptr);
    // The window's acquisition progress dialog, found by object name, or null while it does not
    // exist or is hidden.
    QProgressDialog* visibleProgress() const;
    // Acquires through the window with a slowed device and returns the progress dialog's label, or
    // an empty string if it never showed.
    QString progressLabelDuringAcquire();
    // The program's helper for an empty fault; otherwise the test build that
    // commits that fault, or no helper at all for kMissing. A helper that hangs
    // is given up on after a second.
    void useHelper(const QString& fault);
    // The helper's test build standing for a device that lacks the named
    // options, or lists these resolutions instead of its range.
    void useFakeDevice(const QString& hidden, const QString& resolutions = {});
    // The scan dialog once the device's options are in; null before.
    static ScanDialog* readyScanDialog();
    // Twain Acquire, with act run on the scan dialog once it is ready.
    bool acquireWith(const std::function<void(ScanDialog*)>& act);

    // The directory SANE_CONFIG_DIR points at; it also holds the fault mark file of
    // cancelAtEachStage.
    QTemporaryDir m_config;
    // Every acquisition opens the scan dialog; unless a case drives it, it is
    // answered with its Scan button as soon as it is ready.
    QTimer m_scanAnswer;
    // Cleared by acquireWith while a case drives the scan dialog itself, so the timer does not
    // press Scan first.
    bool m_autoScan = true;
    // The test tree's dll.conf and test.conf, read once and written back by configure with each
    // case's extra lines.
    QByteArray m_baseDll;
    QByteArray m_baseTest;
};

// Any failed check here stops every case, since all of them need the configuration and both helper
// builds.
void AcquisitionTest::initTestCase() {
    // QFINDTESTDATA answers an empty string when the file is not found, which the next check turns
    // into a clear message.
    const QString tree = QFINDTESTDATA("sane/test.conf");
    QVERIFY2(!tree.isEmpty(), "sane/test.conf of the test tree not found");
    // dll.conf is read from the same directory as test.conf.
    QFile dll(QFileInfo(tree).dir().filePath(QStringLiteral("dll.conf")));
    QFile test(tree);
    QVERIFY(dll.open(QIODevice::ReadOnly) && test.open(QIODevice::ReadOnly));
    m_baseDll = dll.readAll();
    m_baseTest = test.readAll();
    // Checked before its path is exported, so SANE is never pointed at a directory that does not
    // exist.
    QVERIFY(m_config.isValid());
    // SANE reads the variable once per process, before its first use.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_config.path()));
    // Both builds must be there: cases switch between the program's helper and the faulty one
    // through useHelper and useFakeDevice.
    QVERIFY(QFileInfo(QStringLiteral(VELMORA_SCAN_HELPER)).isExecutable());
    QVERIFY(QFileInfo(QStringLiteral(VELMORA_SCAN_HELPER_FAULTY)).isExecutable());
    // The scan dialog opens on every acquisition; this answers it for the cases that do not drive
    // it. It runs for the whole run, firing every 5 ms.
    connect(&m_scanAnswer, &QTimer::timeout, this, [this] {
        if (ScanDialog* dialog = m_autoScan ? readyScanDialog() : nullptr)
            dialog->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
    });
    // Started here once; it clicks only when m_autoScan is set and a ready ScanDialog is the
    // active modal widget.
    m_scanAnswer.start(5);
}

// Ready means the active modal widget is a visible ScanDialog whose Scan button is enabled; the
// button is off while a preview runs, as previewStopsAndDialogStays checks.
ScanDialog* AcquisitionTest::readyScanDialog() {
    auto* dialog = qobject_cast<ScanDialog*>(QApplication::activeModalWidget());
    auto* ok = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("BtnOK")) : nullptr;
    // ok is non-null only when dialog is, so the dereference of dialog is guarded.
    return ok && ok->isEnabled() && dialog->isVisible() ? dialog : nullptr;
}

// Returns whether act ran; false means no ready scan dialog appeared within the driver's 30
// seconds.
bool AcquisitionTest::acquireWith(const std::function<void(ScanDialog*)>& act) {
    // Switched off before the command, or the auto-answer timer could press Scan before act gets
    // the dialog.
    m_autoScan = false;
    ModalDriver driver([] { return readyScanDialog(); },
                       [&act](QWidget* w) {
                           // The driver's find only returns a ScanDialog, so the static cast
                           // holds.
                           act(static_cast<ScanDialog*>(w));
                           // A check that failed inside left the dialog open.
                           if (QTest::currentTestFailed() && w->isVisible())
                               static_cast<ScanDialog*>(w)->done(QDialog::Rejected);
                       });
    // Returns once the acquisition is over, as the checks after each acquireWith rely on; act runs
    // inside its modal loop.
    clickCommand(CommandId::TwainAcquire);
    // Restored for the acquisitions later in the same case, such as the one after a window
    // restart.
    m_autoScan = true;
    return driver.acted();
}

// Uses the faulty build with no fault set, so it behaves as a device whose option list is cut
// down.
void AcquisitionTest::useFakeDevice(const QString& hidden, const QString& resolutions) {
    Sane::HelperOptions options;
    options.program = QStringLiteral(VELMORA_SCAN_HELPER_FAULTY);
    // Set before the environment, ahead of the acquisition that starts the helper.
    Sane::SetHelperOptions(options);
    // Cleared so a fault from an earlier call cannot carry over into the fake device.
    qunsetenv("VELMORA_SCAN_FAULT");
    // Comma-separated option names, as deviceWithoutOptions splits them; an empty string hides
    // nothing.
    qputenv("VELMORA_SCAN_HIDE", hidden.toUtf8());
    // A list such as "75,150,300,600" replaces the device's resolution range with those entries.
    qputenv("VELMORA_SCAN_RESOLUTIONS", resolutions.toUtf8());
    // An empty list is removed rather than left set to nothing, so the device keeps its range.
    if (resolutions.isEmpty())
        qunsetenv("VELMORA_SCAN_RESOLUTIONS");
}

// Options start from their defaults on every call, so a silence limit set by an earlier row or
// case never carries over.
void AcquisitionTest::useHelper(const QString& fault) {
    Sane::HelperOptions options;
    // The empty fault: the program's own helper with no fault variable.
    if (fault.isEmpty()) {
        options.program = QStringLiteral(VELMORA_SCAN_HELPER);
        qunsetenv("VELMORA_SCAN_FAULT");
    } else if (fault != kMissing) {
        // Any other fault string, such as "die@rows", names the action and the stage at which the
        // faulty build commits it.
        options.program = QStringLiteral(VELMORA_SCAN_HELPER_FAULTY);
        qputenv("VELMORA_SCAN_FAULT", fault.toUtf8());
        // Both limits are a second for faulty helpers, so a hang is reported as silence quickly;
        // cancelAtEachStage raises the silence limit again.
        options.silenceMs = 1'000;
        options.graceMs = 1'000;
    }
    // kMissing: the default, beside the test program, where there is none.
    Sane::SetHelperOptions(options);
}

// Rewrites both files from the stored base, so nothing from an earlier case or an earlier scan in
// the same case survives.
void AcquisitionTest::configure(const QStringList& extra, bool withDevice) {
    QFile dll(m_config.filePath(QStringLiteral("dll.conf")));
    // Truncated, so a shorter file never keeps the tail of the last one.
    QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Without the device, dll.conf is left empty and the acquisition finds no scanner, as the "no
    // device" row expects.
    if (withDevice)
        dll.write(m_baseDll);
    // test.conf is written whether or not the device is listed.
    QFile test(m_config.filePath(QStringLiteral("test.conf")));
    QVERIFY(test.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Later lines override earlier ones.
    test.write(m_baseTest + '\n' + extra.join(QLatin1Char('\n')).toUtf8() + '\n');
}

// Used after init's configure, so a case can add lines such as kSlowish without losing its own.
void AcquisitionTest::appendConfig(const QStringList& extra) {
    QFile test(m_config.filePath(QStringLiteral("test.conf")));
    QVERIFY(test.open(QIODevice::Append));
    // Each line ends with a newline, and configure ends its file with one, so appended lines
    // always start on a new line.
    test.write(extra.join(QLatin1Char('\n')).toUtf8() + '\n');
}

// Resets all helper settings and fault variables before the window starts, so a case that changes
// them cannot affect the next.
void AcquisitionTest::init() {
    useHelper({});
    m_autoScan = true;
    qunsetenv("VELMORA_SCAN_FAULT_MARK");
    qunsetenv("VELMORA_SCAN_HIDE");
    qunsetenv("VELMORA_SCAN_RESOLUTIONS");
    // One device with the test tree's settings: the 20 x 30 mm picture that gives kScanSize.
    configure({});
    // setUp comes before startWindow, which opens a 1000 x 800 window.
    setUp();
    QVERIFY(startWindow(QSize(1000, 800)));
}

// tearDown first, so the window and any helper it holds are gone before the check.
void AcquisitionTest::cleanup() {
    tearDown();
    // A helper left running, or exited but not reaped, fails the case that left it.
    QCOMPARE(childProcesses(), QList<pid_t>());
}

// Each call rewrites the configuration, so in frameFormats the reference scan gets its own lines
// and not the picture's.
QImage AcquisitionTest::scan(const QStringList& extra, const QString& mode, qint64 maxPixels,
                             Sane::ScanResult* full) {
    // Writes the device file too, since configure's default keeps the device.
    configure(extra);
    Sane::ScanRequest request;
    request.mode = mode;
    // The cases that pass 0 expect the whole picture back; tooLargeIsRefused passes 10'000.
    request.maxPixels = maxPixels;
    // Blocks on this thread until the scan ends; no progress dialog is involved.
    Sane::Scan scan(request);
    const Sane::ScanResult result = scan.run();
    if (full)
        *full = result;
    return result.image;
}

// Waiting for visibility lets a driver wait for the dialog to appear rather than merely exist.
QProgressDialog* AcquisitionTest::visibleProgress() const {
    auto* p = window->findChild<QProgressDialog*>(QStringLiteral("AcquireProgress"));
    return p && p->isVisible() ? p : nullptr;
}

// The label names the device being scanned, which is how the source cases learn which one was
// used.
QString AcquisitionTest::progressLabelDuringAcquire() {
    QString text;
    // About a second of scanning keeps the progress dialog up long enough for the driver to see
    // it; appended, so number_of_devices stays.
    appendConfig(kSlowish);
    // Reads the label once and leaves the scan to finish.
    ModalDriver driver([this] { return visibleProgress(); },
                       [&text](QWidget* w) { text = w->findChild<QLabel*>()->text(); });
    // The auto-answer timer presses Scan in the scan dialog that opens first.
    clickCommand(CommandId::TwainAcquire);
    return text;
}

// Temporary files share one count across scans and pastes, while the names count scans and pastes
// each on their own.
void AcquisitionTest::acquiredPhotosNumberWithPasted() {
    // A direct scan of the same device as the reference picture.
    const QImage direct = scan({}, QStringLiteral("Color"));
    QCOMPARE(direct.size(), kScanSize);

    // Opens the scan dialog, which the auto-answer presses, and makes a document.
    clickCommand(CommandId::TwainAcquire);
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(window->documents().size(), 1);
    Document* first = window->activeDocument();
    QCOMPARE(first->photoView->photo().size(), kScanSize);
    // Converted because the direct scan's format is RGB888, as frameFormats checks, and the
    // compare needs like formats.
    QCOMPARE(first->photoView->photo().convertToFormat(QImage::Format_RGB888), direct);
    // The first file of a fresh workspace is 1.JPG.
    QCOMPARE(first->model().photoFile(), ws->path(QStringLiteral("Temp/1.JPG")));
    QCOMPARE(first->PhotoName, QStringLiteral("Scan 1")); // its window says so, not "1.JPG"
    QCOMPARE(QImage(ws->path(QStringLiteral("Temp/1.JPG"))).size(), kScanSize);
    // The scan is also put on the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888), direct);
    QCOMPARE(first->model().origin(), PhotoOrigin::Scan);

    // The Ctrl+T command and the tool button run the same handler.
    window->command(CommandId::TwainAcquireButton)->trigger();
    // The tool button command makes a second document.
    QCOMPARE(window->documents().size(), 2);
    QCOMPARE(window->activeDocument()->model().photoFile(), ws->path(QStringLiteral("Temp/2.JPG")));
    QCOMPARE(window->activeDocument()->PhotoName, QStringLiteral("Scan 2"));
    QVERIFY(QFile::exists(ws->path(QStringLiteral("Temp/2.JPG"))));

    // Paste goes on with the same count.
    QImage pasted(30, 20, QImage::Format_RGB32);
    // Magenta fill, as nothing else in the case uses it.
    pasted.fill(Qt::magenta);
    // Paste reads the clipboard.
    QGuiApplication::clipboard()->setImage(pasted);
    // Paste goes on with the same file count.
    clickCommand(CommandId::Paste);
    // Three documents: two scans and one paste.
    QCOMPARE(window->documents().size(), 3);
    // The third temporary file, after 1 and 2 from the scans.
    QCOMPARE(window->activeDocument()->model().photoFile(), ws->path(QStringLiteral("Temp/3.JPG")));
    // Files share one count; the names count pastes and scans each on their own.
    QCOMPARE(window->activeDocument()->PhotoName, QStringLiteral("Pasted photo 1"));
    // The paste's size shows the file holds the pasted picture.
    QCOMPARE(QImage(ws->path(QStringLiteral("Temp/3.JPG"))).size(), QSize(30, 20));
    // The count counts files; it is 3 after two scans and one paste.
    QCOMPARE(window->state().PastedPhotoCount, 3);
    // No error dialog was shown on the way.
    QCOMPARE(dialogs->errors, QStringList());
}

// Each row sets up one way for the acquisition to fail and gives the exact error text the window
// must show.
void AcquisitionTest::failureLeavesClipboard_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    const QString device = QStringLiteral("test:0");
    // The only row without the device in dll.conf.
    QTest::newRow("no device") << QStringList() << false << QString()
                               << kFailed + QStringLiteral("\nNo scanner or camera was found.");
    // The SANE status codes make the backend fail while reading.
    QTest::newRow("I/O error mid-scan")
        << QStringList{QStringLiteral("read-status-code \"SANE_STATUS_IO_ERROR\"")} << true << QString()
        << failedWith(device, QStringLiteral("The scanner stopped: Error during device I/O"));
    QTest::newRow("paper jam") << QStringList{QStringLiteral("read-status-code \"SANE_STATUS_JAMMED\"")}
                               << true << QString()
                               << failedWith(device,
                                             QStringLiteral("The scanner stopped: Document feeder jammed"));
    QTest::newRow("empty feeder")
        << QStringList{QStringLiteral("read-status-code \"SANE_STATUS_NO_DOCS\"")} << true << QString()
        << failedWith(device, QStringLiteral("The scanner stopped: Document feeder out of documents"));
    // kMissing leaves the helper path at its default, the program's directory, where the helper is
    // absent.
    QTest::newRow("no helper") << QStringList() << true << kMissing
                               << kFailed + QStringLiteral(
                                                "\nThe scanner helper %1/velmora-scan-helper is missing.")
                                                .arg(QCoreApplication::applicationDirPath());
    // Fault strings are "action@stage": here the helper dies while sending rows.
    QTest::newRow("helper crashes mid-scan")
        << QStringList() << true << QStringLiteral("die@rows") << failedWith(device, kEnded);
    QTest::newRow("helper hangs mid-scan")
        << QStringList() << true << QStringLiteral("hang@rows") << failedWith(device, kSilent);
    QTest::newRow("helper sends a bad frame")
        << QStringList() << true << QStringLiteral("bad-row@rows") << failedWith(device, kMalformed);
    // The helper dies before the scan starts, while the options are being read.
    QTest::newRow("helper crashes reading the options")
        << QStringList() << true << QStringLiteral("die@options") << failedWith(device, kEnded);
}

// A failed acquisition must leave no document, no temporary file and no change to the clipboard or
// the count.
void AcquisitionTest::failureLeavesClipboard() {
    QFETCH(QStringList, extra);
    QFETCH(bool, withDevice);
    QFETCH(QString, fault);
    QFETCH(QString, error);
    // The helper is chosen before configure, and both before the command starts it.
    useHelper(fault);
    configure(extra, withDevice);
    // Plain text, so an image placed by a failed scan would be noticed by the hasImage check.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    clickCommand(CommandId::TwainAcquire);

    // Exactly one error, with the whole expected text.
    QCOMPARE(dialogs->errors, QStringList{error});
    QVERIFY(window->documents().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    // A failed scan must not add an image alongside the text.
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasImage());
    QCOMPARE(window->state().PastedPhotoCount, 0);
    // No temporary file survives a failed scan.
    QVERIFY(QDir(ws->path(QStringLiteral("Temp"))).isEmpty());
}

// The same cancel by the Cancel button and by Esc.
void AcquisitionTest::cancelRightAfterStart_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc key") << true;
}

// A cancel as soon as the progress dialog shows must stop the scan before it makes anything.
void AcquisitionTest::cancelRightAfterStart() {
    QFETCH(bool, byKey);
    // A slow device over a large area takes seconds, so a document afterwards would show the
    // cancel failed.
    configure(kSlow);
    // A known picture, so any change to the clipboard shows.
    QImage before(16, 16, QImage::Format_RGB888);
    before.fill(Qt::yellow);
    // Restored at the end only if the cancel kept the clipboard untouched.
    QGuiApplication::clipboard()->setImage(before);

    ModalDriver driver(
        [this, byKey]() -> QWidget* {
            QProgressDialog* progress = visibleProgress();
            // A key goes where the user's would, to the focused control, once
            // the dialog has the focus: under load it comes some time after
            // the dialog shows.
            if (progress && byKey && !progress->isAncestorOf(QApplication::focusWidget()))
                return nullptr;
            // For the Cancel button the visible dialog is enough.
            return progress;
        },
        [byKey](QWidget* w) {
            // Esc goes to whichever control has the focus, as a user's key would.
            if (byKey)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(QStringLiteral("AcquireCancel"))->click();
        });
    // Returns once the cancelled acquisition is over.
    clickCommand(CommandId::TwainAcquire);

    // The driver must have reached the progress dialog, or nothing was cancelled.
    QVERIFY(driver.acted());
    // A cancel reports only the failure line, with no reason.
    QCOMPARE(dialogs->errors, QStringList{kFailed});
    QVERIFY(window->documents().isEmpty());
    // Converted to RGB888 to compare like formats with the yellow picture.
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888), before);
    QCOMPARE(window->state().PastedPhotoCount, 0);
    QVERIFY(QDir(ws->path(QStringLiteral("Temp"))).isEmpty());
    // The progress dialog is hidden once the acquisition ends.
    QVERIFY(!visibleProgress());
}

// One document from a first acquisition, so the second starts with a document open.
void AcquisitionTest::acquireEntersMoveResize() {
    clickCommand(CommandId::TwainAcquire);
    QCOMPARE(window->documents().size(), 1);
    // With a document open and the Pencil on, Twain Acquire begins in the Move/Resize mode.
    clickCommand(CommandId::Pencil);
    // Tracks whether the Move/Resize mode is on.
    QAction* scroll = window->command(CommandId::MoveResizeButton);
    // The Pencil is on and Move/Resize off before the second acquisition.
    QVERIFY(window->state().PencilTool() && !scroll->isChecked());
    clickCommand(CommandId::TwainAcquire);
    QVERIFY(!window->state().PencilTool());
    // Move/Resize replaced the Pencil.
    QVERIFY(scroll->isChecked());
    QCOMPARE(window->documents().size(), 2);
}

// Keys are held as ints, since QTest::keyClick takes them converted back to Qt::Key.
void AcquisitionTest::sourceDialog_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Down, Enter chooses the second")
        << QList<int>{Qt::Key_Down, Qt::Key_Return} << QStringLiteral("test:1");
    QTest::newRow("Enter keeps the first") << QList<int>{Qt::Key_Return} << QStringLiteral("test:0");
    // Esc after Down still chooses nothing: the stored value reads back empty.
    QTest::newRow("Esc chooses nothing") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << QString();
}

// The source dialog lists each device with its name as item data, and only a choice confirmed with
// Enter is stored.
void AcquisitionTest::sourceDialog() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
    // The backend then offers test:0 and test:1.
    configure({QStringLiteral("number_of_devices 2")});
    QStringList names;
    QStringList data;
    ModalDriver driver(
        [] {
            auto* list =
                QApplication::activeModalWidget()
                    ? QApplication::activeModalWidget()->findChild<QListWidget*>(QStringLiteral("SourceList"))
                    : nullptr;
            // The filled list takes the focus, once the dialog has it: under
            // load that comes some time after the dialog shows. A list that
            // never gets it leaves the driver to give up.
            return list && list->count() > 0 && list->hasFocus() ? list : nullptr;
        },
        [&](QWidget* w) {
            // The driver's find only returns a QListWidget, so the cast holds.
            auto* list = static_cast<QListWidget*>(w);
            // Read before the keys, since Enter or Esc closes the dialog.
            for (int i = 0; i < list->count(); ++i) {
                names << list->item(i)->text();
                data << list->item(i)->data(Qt::UserRole).toString();
            }
            // Sent to the list itself, which has the focus.
            for (int key : keys)
                QTest::keyClick(list, Qt::Key(key));
        });
    clickCommand(CommandId::SelectTwainSource);
    QVERIFY(driver.acted());
    // The item data holds the device names the choice is stored by.
    QCOMPARE(data, (QStringList{QStringLiteral("test:0"), QStringLiteral("test:1")}));
    // The shown text ends with an em dash and the device name.
    QCOMPARE(names.value(0), QStringLiteral("Noname frontend-tester (virtual device) \u2014 test:0"));
    // Enter and Esc both closed the dialog.
    QVERIFY(!QApplication::activeModalWidget());
    // The choice, or nothing, as kept between runs.
    QCOMPARE(Registry::ReadValue(QLatin1String(Acquisition::SourceValueName)), expected);

    // The acquisition takes the chosen source, or the first when none was chosen.
    const QString label = progressLabelDuringAcquire();
    // With none chosen, the first found, named once the scan dialog has found it.
    QVERIFY2(label.contains(expected.isEmpty() ? QStringLiteral("test:0") : expected), qPrintable(label));
    // The acquisition worked and made one document.
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(window->documents().size(), 1);
}

// A stored choice is read by a newly built window, and a stored device that is gone makes the
// acquisition fail.
void AcquisitionTest::chosenSourceSurvivesRestart() {
    configure({QStringLiteral("number_of_devices 2")});
    // Written before the new window is made, as a choice from an earlier run would be.
    Registry::WriteValue(QLatin1String(Acquisition::SourceValueName), QStringLiteral("test:1"));
    // Replacing the fixture's window stands for the next run of the program.
    window = std::make_unique<MainWindow>(ws->programDir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The acquisition scanned with test:1, as named in the progress label.
    QVERIFY(progressLabelDuringAcquire().contains(QStringLiteral("test:1")));
    QCOMPARE(window->documents().size(), 1);

    // A remembered source that has gone away fails like any other acquisition.
    configure({});
    clickCommand(CommandId::TwainAcquire);
    // The stored device is tried and fails to open; no other device is used instead.
    QCOMPARE(dialogs->errors,
             QStringList{failedWith(QStringLiteral("test:1"),
                                    QStringLiteral("The device cannot be opened: Invalid argument"))});
    // The earlier document is all there is.
    QCOMPARE(window->documents().size(), 1);
}

// Each row scans in one frame format and compares it with an 8-bit scan of a picture that should
// read the same.
void AcquisitionTest::frameFormats_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("referenceExtra");
    QTest::addColumn<QString>("referenceMode");
    const QString color = QStringLiteral("Color");
    const QString gray = QStringLiteral("Gray");
    const QString grid = QStringLiteral("test-picture \"Grid\"");
    const QString depth16 = QStringLiteral("depth 16");
    // The backend then sends one frame per colour.
    const QString threePass = QStringLiteral("three-pass true");
    // The backend draws its colour pattern differently at 16 bits; its grid is the same.
    QTest::newRow("colour 16-bit") << QStringList{depth16, grid} << color << QStringList{grid} << color;
    QTest::newRow("gray 16-bit") << QStringList{depth16, grid} << gray << QStringList{grid} << gray;
    QTest::newRow("three-pass RGB") << QStringList{threePass} << color << QStringList() << color;
    // The colour frames come in another order and must still land in the right channels.
    QTest::newRow("three-pass BGR") << QStringList{threePass, QStringLiteral("three-pass-order BGR")} << color
                                    << QStringList() << color;
    QTest::newRow("three-pass GRB") << QStringList{threePass, QStringLiteral("three-pass-order GRB")} << color
                                    << QStringList() << color;
    // Three frames of 16 bits each.
    QTest::newRow("three-pass 16-bit")
        << QStringList{threePass, depth16, grid} << color << QStringList{grid} << color;
    // A 1-bit grid must read the same as the 8-bit grid.
    QTest::newRow("lineart grid") << QStringList{QStringLiteral("depth 1"), grid} << gray << QStringList{grid}
                                  << gray;
    QTest::newRow("lineart white") << QStringList{QStringLiteral("depth 1"),
                                                  QStringLiteral("test-picture \"Solid white\"")}
                                   << gray << QStringList{QStringLiteral("test-picture \"Solid white\"")}
                                   << gray;
}

// Every format must come back as RGB888, grey ones included, and equal to its reference.
void AcquisitionTest::frameFormats() {
    QFETCH(QStringList, extra);
    QFETCH(QString, mode);
    QFETCH(QStringList, referenceExtra);
    QFETCH(QString, referenceMode);
    Sane::ScanResult result;
    // The picture's result is kept so its error can be shown if it failed.
    const QImage picture = scan(extra, mode, 0, &result);
    // Checked first, so a failed scan reports its error rather than an image mismatch.
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The reference is scanned after the picture with its own configuration.
    const QImage reference = scan(referenceExtra, referenceMode);
    // A reference of the wrong size would make the compare meaningless.
    QCOMPARE(reference.size(), kScanSize);
    QCOMPARE(picture.format(), QImage::Format_RGB888);
    QCOMPARE(picture, reference);
}

// The same ramp check for both modes.
void AcquisitionTest::sixteenBitSamplesInMachineOrder_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("colour") << QStringLiteral("Color");
    QTest::newRow("gray") << QStringLiteral("Gray");
}

void AcquisitionTest::sixteenBitSamplesInMachineOrder() {
    QFETCH(QString, mode);
    // The 16-bit pattern is a ramp that rises by one step per pixel across a
    // row, after a border of four pixels; read in the wrong byte order it
    // would not rise.
    const QImage picture = scan({QStringLiteral("depth 16")}, mode);
    QCOMPARE(picture.size(), kScanSize);
    // The middle row, 88 of 177.
    const int y = kScanSize.height() / 2;
    // From x = 4, past the border, each pixel is no darker than the next.
    for (int x = 4; x < picture.width() - 1; ++x)
        QVERIFY2(qRed(picture.pixel(x, y)) <= qRed(picture.pixel(x + 1, y)), qPrintable(QString::number(x)));
    // A rise of more than 100 across the row keeps a flat row, which also never falls, from
    // passing.
    QVERIFY(qRed(picture.pixel(picture.width() - 1, y)) - qRed(picture.pixel(4, y)) > 100);
}

// Colour at 1 bit is refused with a message naming the depth, and no image.
void AcquisitionTest::oneBitColourIsRefused() {
    Sane::ScanResult result;
    scan({QStringLiteral("depth 1")}, QStringLiteral("Color"), 0, &result);
    QCOMPARE(result.outcome, Sane::ScanResult::Outcome::Failed);
    QVERIFY(result.image.isNull());
    QVERIFY2(result.error.contains(QStringLiteral("1 bit")), qPrintable(result.error));
}

// A hand scanner's height comes from the data, not from the parameters.
void AcquisitionTest::handScanner() {
    // A hand scanner does not know its height; the picture is as long as the data.
    Sane::ScanResult result;
    const QImage picture = scan({QStringLiteral("hand-scanner true")}, QStringLiteral("Color"), 0, &result);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(picture.width(), 649); // the test backend's fixed 11 cm
    // Any height greater than zero, since the data decides it.
    QVERIFY(picture.height() > 0);
}

// Two ways of refusing a picture larger than 10'000 pixels: before reading when the height is
// known, and while reading when it is not.
void AcquisitionTest::tooLargeIsRefused_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QSize>("refused");
    // The height is known: the whole 118 x 177 = 20886 pixels is refused at once.
    QTest::newRow("height known before reading") << QStringList() << kScanSize;
    // A height of 0 here means it is not known beforehand; only the width is checked exactly.
    QTest::newRow("hand scanner, while reading")
        << QStringList{QStringLiteral("hand-scanner true")} << QSize(649, 0);
}

// The refused size is reported in the result while the image stays null.
void AcquisitionTest::tooLargeIsRefused() {
    QFETCH(QStringList, extra);
    QFETCH(QSize, refused);
    Sane::ScanResult result;
    // 10'000 pixels is below both pictures.
    scan(extra, QStringLiteral("Color"), 10'000, &result);
    QCOMPARE(result.outcome, Sane::ScanResult::Outcome::TooLarge);
    QVERIFY(result.image.isNull());
    QCOMPARE(result.size.width(), refused.width());
    // Exact height only when it was known before reading.
    if (refused.height() > 0)
        QCOMPARE(result.size.height(), refused.height());
    else
        QVERIFY(qint64(result.size.width()) * result.size.height() > 10'000);
}

// While a scan runs, any other scanner operation is refused at once; afterwards it works again.
void AcquisitionTest::oneOperationAtATime() {
    configure(kSlow);
    // A default request, run on a pool thread below.
    Sane::Scan slow{Sane::ScanRequest{}};
    std::atomic_bool started{false};
    // A direct connection sets the flag on the scanning thread as soon as progress is emitted;
    // this thread then only polls the atomic.
    connect(
        &slow, &Sane::Scan::progress, &slow, [&started] { started = true; }, Qt::DirectConnection);
    // The scan object lives on this stack; the waitForFinished below keeps it alive until the run
    // returns.
    QFuture<Sane::ScanResult> running = QtConcurrent::run([&slow] { return slow.run(); });
    // Waits up to 20 seconds for the first progress, so the scan is surely running.
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 20'000);

    // Asked from this thread while the scan holds the helper.
    const Sane::DeviceList list = Sane::ListDevices();
    QVERIFY(!list.ok());
    QCOMPARE(list.error, QStringLiteral("Another scanner operation is still running."));

    // Cancelling ends the slow scan; waiting makes the outcome readable.
    slow.cancel();
    running.waitForFinished();
    QCOMPARE(running.result().outcome, Sane::ScanResult::Outcome::Cancelled);
    // The refusal lasted only while the scan ran.
    QVERIFY(Sane::ListDevices().ok());
}

// Every fault the faulty helper can commit, at each stage, with the error it must produce.
void AcquisitionTest::helperFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    // Stages: devices, params, rows, eof.
    QTest::newRow("crash before the device list") << QStringLiteral("die@devices") << kEnded;
    QTest::newRow("crash mid-rows") << QStringLiteral("die@rows") << kEnded;
    QTest::newRow("hang before the device list") << QStringLiteral("hang@devices") << kSilent;
    QTest::newRow("hang before parameters") << QStringLiteral("hang@params") << kSilent;
    QTest::newRow("hang mid-rows") << QStringLiteral("hang@rows") << kSilent;
    QTest::newRow("hang after the last row") << QStringLiteral("hang@eof") << kSilent;
    QTest::newRow("device text past its message") << QStringLiteral("bad-text@devices") << kMalformed;
    QTest::newRow("unknown message") << QStringLiteral("bad-type@params") << kMalformed;
    QTest::newRow("short parameters") << QStringLiteral("bad-params@params") << kMalformed;
    QTest::newRow("rows before parameters") << QStringLiteral("early-rows@params") << kMalformed;
    QTest::newRow("message over the size limit") << QStringLiteral("bad-length@rows") << kMalformed;
    QTest::newRow("part of a row") << QStringLiteral("bad-row@rows") << kMalformed;
    QTest::newRow("more rows than the parameters said") << QStringLiteral("extra-row@eof") << kMalformed;
    // A message cut short ends with the helper gone, so it is reported as ended, not as malformed.
    QTest::newRow("message cut short") << QStringLiteral("truncated@rows") << kEnded;
}

// A faulty scan fails with its error and no image, and leaves nothing that harms the next scan.
void AcquisitionTest::helperFaults() {
    QFETCH(QString, fault);
    QFETCH(QString, error);
    useHelper(fault);
    Sane::ScanResult result;
    // The result's image is ignored; the result holds all that is checked.
    scan({}, QStringLiteral("Color"), 0, &result);
    QCOMPARE(result.outcome, Sane::ScanResult::Outcome::Failed);
    QCOMPARE(result.error, error);
    QVERIFY(result.image.isNull());

    // The next scan does not suffer from the last one.
    useHelper({});
    // A full scan with the program's own helper right after the fault.
    QCOMPARE(scan({}, QStringLiteral("Color")).size(), kScanSize);
}

// A helper killed from outside while it scans must be reported as ended.
void AcquisitionTest::helperKilledMidScan() {
    configure(kSlow);
    // The slow device keeps the helper busy long enough to be killed mid-scan.
    Sane::Scan slow{Sane::ScanRequest{}};
    std::atomic_bool started{false};
    connect(
        &slow, &Sane::Scan::progress, &slow, [&started] { started = true; }, Qt::DirectConnection);
    QFuture<Sane::ScanResult> running = QtConcurrent::run([&slow] { return slow.run(); });
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 20'000);
    // The only child process during the scan is the helper.
    const QList<pid_t> helpers = childProcesses();
    QCOMPARE(helpers.size(), 1);
    // SIGKILL cannot be caught, so the helper has no chance to answer.
    QCOMPARE(kill(helpers.front(), SIGKILL), 0);
    // The scan must notice the dead helper and return.
    running.waitForFinished();
    QCOMPARE(running.result().outcome, Sane::ScanResult::Outcome::Failed);
    QCOMPARE(running.result().error, kEnded);
    QVERIFY(running.result().image.isNull());
}

void AcquisitionTest::cancelAtEachStage_data() {
    // "wait" helpers stop when asked; "hang" helpers must be killed.
    QTest::addColumn<QString>("fault");
    // Five stages by two actions give ten rows, such as "rows, helper hangs" with the fault
    // "hang@rows".
    for (const char* stage : {"devices", "params", "rows", "eof", "end"})
        for (const char* action : {"wait", "hang"})
            QTest::addRow("%s, helper %s", stage, action == QByteArray("wait") ? "obeys" : "hangs")
                << QStringLiteral("%1@%2").arg(QLatin1String(action), QLatin1String(stage));
}

// A cancel at each stage ends the scan as cancelled, whether the helper obeys it or must be
// killed.
void AcquisitionTest::cancelAtEachStage() {
    QFETCH(QString, fault);
    useHelper(fault);
    // Only the cancel may end these scans.
    Sane::HelperOptions options = Sane::CurrentHelperOptions();
    // A minute of silence is allowed, so a hang is never reported as silence before the cancel.
    options.silenceMs = 60'000;
    Sane::SetHelperOptions(options);
    // The case waits for this file to exist, so the cancel comes only once the helper has reached
    // the fault's stage.
    const QString mark = m_config.filePath(QStringLiteral("reached"));
    // Removed first, since the directory is shared by every row and an old mark would let the
    // cancel come too early.
    QFile::remove(mark);
    // Set in the environment before configure and before the scan starts the helper.
    qputenv("VELMORA_SCAN_FAULT_MARK", QFile::encodeName(mark));
    configure({});

    // Constructed here so cancel can be called from this thread while it runs on a pool thread.
    Sane::Scan scan{Sane::ScanRequest{}};
    QFuture<Sane::ScanResult> running = QtConcurrent::run([&scan] { return scan.run(); });
    // Up to 20 seconds for the helper to reach the stage.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20'000);
    // Called from this thread while the pool thread waits on the helper.
    scan.cancel();
    running.waitForFinished();
    // Cancelled, never failed, at every stage.
    QCOMPARE(running.result().outcome, Sane::ScanResult::Outcome::Cancelled);
    QVERIFY(running.result().image.isNull());
}

// The source dialog's status label shows why listing failed, instead of an error dialog.
void AcquisitionTest::sourceDialogShowsHelperFailure_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("no helper") << kMissing
                               << QStringLiteral("The scanner helper %1/velmora-scan-helper is missing.")
                                      .arg(QCoreApplication::applicationDirPath());
    QTest::newRow("helper crashes") << QStringLiteral("die@devices") << kEnded;
    QTest::newRow("helper hangs") << QStringLiteral("hang@devices") << kSilent;
    QTest::newRow("malformed list") << QStringLiteral("bad-text@devices") << kMalformed;
}

// A listing failure leaves the list empty and the stored source as it was.
void AcquisitionTest::sourceDialogShowsHelperFailure() {
    QFETCH(QString, fault);
    QFETCH(QString, error);
    useHelper(fault);
    // A choice made before; the failed listing must keep it.
    Registry::WriteValue(QLatin1String(Acquisition::SourceValueName), QStringLiteral("test:0"));
    // A new window reads the stored choice, as in chosenSourceSurvivesRestart.
    window = std::make_unique<MainWindow>(ws->programDir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QString status;
    int listed = -1;
    // Shown while the listing runs; the driver waits for the label to change.
    const QString looking = QStringLiteral("Looking for scanners and cameras...");
    ModalDriver driver(
        [&looking]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            auto* label = modal ? modal->findChild<QLabel*>(QStringLiteral("SourceStatus")) : nullptr;
            // Acts once the status label shows anything else.
            return label && label->text() != looking ? modal : nullptr;
        },
        [&](QWidget* w) {
            status = w->findChild<QLabel*>(QStringLiteral("SourceStatus"))->text();
            listed = w->findChild<QListWidget*>(QStringLiteral("SourceList"))->count();
            // Esc closes the dialog without choosing.
            QTest::keyClick(w, Qt::Key_Escape);
        });
    clickCommand(CommandId::SelectTwainSource);
    QVERIFY(driver.acted());
    // The status is the listing's error text.
    QCOMPARE(status, error);
    // No device listed.
    QCOMPARE(listed, 0);
    QVERIFY(!QApplication::activeModalWidget());
    // The stored choice survives a failed listing.
    QCOMPARE(Registry::ReadValue(QLatin1String(Acquisition::SourceValueName)), QStringLiteral("test:0"));
    // The failure showed only in the dialog, not as an error message.
    QCOMPARE(dialogs->errors, QStringList());
}

// Each row gives a constraint, what it allows, whether the option is whole-numbered, a wished
// value and the value fitNumber must answer; the current value is 150.
void AcquisitionTest::optionFitting_data() {
    using namespace ScanOptions;
    QTest::addColumn<int>("constraint");
    QTest::addColumn<QList<double>>("allowed"); // min, max, step for a range; the entries of a list
    QTest::addColumn<bool>("integer");
    QTest::addColumn<double>("wish");
    QTest::addColumn<double>("expected");
    const int range = int(Constraint::Range);
    const int list = int(Constraint::List);
    // Clamped to the top: 5000 becomes 1200.
    QTest::newRow("range: past the top") << range << QList<double>{1, 1200, 1} << true << 5000.0 << 1200.0;
    // A step of 0: 20 is only clamped, to 50.
    QTest::newRow("range: below the bottom") << range << QList<double>{50, 1200, 0} << true << 20.0 << 50.0;
    // 10.4 rounds down to the step: 10.
    QTest::newRow("range: rounded to the step") << range << QList<double>{0, 200, 1} << false << 10.4 << 10.0;
    // 10.5 is half a step and rounds up: 11.
    QTest::newRow("range: half a step up") << range << QList<double>{0, 200, 1} << false << 10.5 << 11.0;
    // Steps count from the bottom: 5, 15, 25; 22 is 1.7 steps from 5, rounds to 2 steps, and gives
    // 25.
    QTest::newRow("range: steps from the bottom")
        << range << QList<double>{5, 100, 10} << true << 22.0 << 25.0;
    // Steps 0, 3, 6, 9: 10 is 3.33 steps and gives 9, though 10 is the top.
    QTest::newRow("range: never past a top off the steps")
        << range << QList<double>{0, 10, 3} << true << 10.0 << 9.0;
    // 100.04 is 1000.4 steps of 0.1 and gives 100.0 within the check's 1e-9.
    QTest::newRow("range: fixed-point step")
        << range << QList<double>{0, 215.9, 0.1} << false << 100.04 << 100.0;
    // 200 lies 50 from 150 and 100 from 300: 150.
    QTest::newRow("list: nearest below")
        << list << QList<double>{75, 150, 300, 600} << true << 200.0 << 150.0;
    // 240 lies 90 from 150 and 60 from 300: 300.
    QTest::newRow("list: nearest above")
        << list << QList<double>{75, 150, 300, 600} << true << 240.0 << 300.0;
    // Past the last entry: the last, 600.
    QTest::newRow("list: past the end")
        << list << QList<double>{75, 150, 300, 600} << true << 9600.0 << 600.0;
    // No constraint, but whole numbers: 299.6 rounds to 300.
    QTest::newRow("none: whole numbers")
        << int(Constraint::None) << QList<double>() << true << 299.6 << 300.0;
    // NaN keeps the current value, 150.
    QTest::newRow("no number keeps the value")
        << range << QList<double>{1, 1200, 1} << true << std::numeric_limits<double>::quiet_NaN() << 150.0;
}

// Builds an offered option from a row and compares fitNumber's answer with the expected value.
void AcquisitionTest::optionFitting() {
    QFETCH(int, constraint);
    QFETCH(QList<double>, allowed);
    QFETCH(bool, integer);
    QFETCH(double, wish);
    QFETCH(double, expected);
    ScanOptions::Option option;
    option.state = ScanOptions::State::Offered;
    option.integer = integer;
    // The current value, which the NaN row expects back.
    option.number = 150;
    option.constraint = ScanOptions::Constraint(constraint);
    // A range takes min, max and step from the three entries; any other constraint takes the
    // entries as its list.
    if (option.constraint == ScanOptions::Constraint::Range) {
        option.min = allowed[0];
        option.max = allowed[1];
        option.step = allowed[2];
    } else {
        option.numbers.assign(allowed.cbegin(), allowed.cend());
    }
    // Compared within 1e-9, so fixed-point steps are not judged on float noise; the message shows
    // the answer.
    QVERIFY2(qAbs(ScanOptions::fitNumber(option, wish) - expected) < 1e-9,
             qPrintable(QString::number(ScanOptions::fitNumber(option, wish))));
}

// Each row lists a device's modes and the ones modeOfKind must pick for colour and for grey; empty
// means none.
void AcquisitionTest::modeKinds_data() {
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("gray");
    // Standard names are matched in any case.
    QTest::newRow("standard names, any case") << QStringList{"Lineart", "GRAY", "color"} << "color"
                                              << "GRAY";
    // Names with more words still count: the first colour entry, 24bit Color, is the one expected.
    QTest::newRow("backends' own names")
        << QStringList{"Lineart", "True Gray", "24bit Color", "48bit Color"} << "24bit Color"
        << "True Gray";
    // An exact standard name is preferred to an earlier longer one; no grey mode gives an empty
    // answer.
    QTest::newRow("the standard name first") << QStringList{"24bit Color", "Color"} << "Color"
                                             << "";
    // Neither kind is among lineart modes.
    QTest::newRow("lineart only") << QStringList{"Lineart", "Halftone"} << ""
                                  << "";
}

// The same list also checks fitText, which must find "halftone" in any case or answer empty.
void AcquisitionTest::modeKinds() {
    QFETCH(QStringList, modes);
    QFETCH(QString, colour);
    QFETCH(QString, gray);
    ScanOptions::Option mode;
    // A text option, whose choices are the listed strings.
    mode.text = true;
    for (const QString& m : modes)
        mode.texts.push_back(m.toStdString());
    QCOMPARE(QString::fromStdString(ScanOptions::modeOfKind(mode, ScanOptions::ModeKind::Colour)), colour);
    QCOMPARE(QString::fromStdString(ScanOptions::modeOfKind(mode, ScanOptions::ModeKind::Gray)), gray);
    // Halftone is listed only in the last row.
    QCOMPARE(QString::fromStdString(ScanOptions::fitText(mode, "halftone")),
             modes.contains(QStringLiteral("Halftone")) ? QStringLiteral("Halftone") : QString());
}

// Each row asks for a mode, a resolution and an area and gives what the device must take and send
// back.
void AcquisitionTest::optionsReachTheDevice_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QRectF>("area"); // millimetres; empty keeps the device's
    QTest::addColumn<QRectF>("taken");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("gray");
    const QString colour = QStringLiteral("Color");
    const QString gray = QStringLiteral("Gray");
    // The device takes whole millimetres and counts whole pixels of its area.
    QTest::newRow("grey, 300 dpi, chosen area")
        << gray << 300 << QRectF(10, 20, 30, 50) << QRectF(10, 20, 30, 50) << QSize(354, 590) << true;
    QTest::newRow("colour, 75 dpi, the device's area")
        << colour << 75 << QRectF() << QRectF(0, 0, 20, 30) << QSize(59, 88) << false;
    QTest::newRow("mode named in another case")
        << QStringLiteral("gray") << 150 << QRectF() << QRectF(0, 0, 20, 30) << kScanSize << true;
    QTest::newRow("corners rounded to whole millimetres")
        << colour << 100 << QRectF(10.4, 20.6, 30.2, 49.7) << QRectF(10, 21, 31, 49) << QSize(122, 192)
        << false;
    // 5000 dpi is fitted to the top, 1200: 5 mm gives 236.2, so 236 pixels.
    QTest::newRow("resolution past the top")
        << gray << 5000 << QRectF(0, 0, 5, 5) << QRectF(0, 0, 5, 5) << QSize(236, 236) << true;
    // The bed ends at 200 mm: 190 + 50 leaves 10, 185 + 50 leaves 15; 39.4 x 59.1 pixels, cut to
    // 39 x 59.
    QTest::newRow("area past the bed")
        << colour << 100 << QRectF(190, 185, 50, 50) << QRectF(190, 185, 10, 15) << QSize(39, 59) << false;
    // The top left corner beyond the device's bottom right one: set after it.
    QTest::newRow("area below the device's")
        << gray << 100 << QRectF(50, 60, 20, 20) << QRectF(50, 60, 20, 20) << QSize(78, 78) << true;
}

// Sends the request through Sane::Scan and compares what the device reports it took and what it
// sent.
void AcquisitionTest::optionsReachTheDevice() {
    QFETCH(QString, mode);
    QFETCH(int, resolution);
    QFETCH(QRectF, area);
    QFETCH(QRectF, taken);
    QFETCH(QSize, size);
    QFETCH(bool, gray);
    configure({});
    Sane::ScanRequest request;
    request.mode = mode;
    request.resolution = resolution;
    // An empty row area leaves the request's area unset, so the device keeps its own.
    if (!area.isEmpty())
        request.area = area;
    Sane::Scan scan(request);
    const Sane::ScanResult result = scan.run();
    QVERIFY2(result.ok(), qPrintable(result.error));
    // The first device is used when the request names none.
    QCOMPARE(result.device, QStringLiteral("test:0"));
    // What the device took, read back from it.
    QCOMPARE(QString::fromStdString(result.options[ScanOptions::Mode].current), gray ? "Gray" : "Color");
    // The resolution read back is the one asked for, capped at 1200.
    QCOMPARE(result.options[ScanOptions::Resolution].number, double(qMin(resolution, 1200)));
    // The area read back, after rounding and clamping to the bed.
    QCOMPARE(result.options.area(), taken);
    // And what it sent.
    QCOMPARE(result.image.size(), size);
    QCOMPARE(result.gray, gray);
    // Every pixel is checked: a grey scan has equal channels everywhere, and a colour one must
    // have at least one pixel that does not.
    bool allGray = true;
    for (int y = 0; y < result.image.height(); ++y)
        for (int x = 0; x < result.image.width(); ++x) {
            const QRgb p = result.image.pixel(x, y);
            allGray = allGray && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
        }
    QCOMPARE(allGray, gray);
}

// An options-only request reads the device's options and returns them without scanning.
void AcquisitionTest::deviceOptionsAreRead() {
    using namespace ScanOptions;
    configure({});
    Sane::ScanRequest request;
    // No image is made; the outcome is Options.
    request.optionsOnly = true;
    Sane::Scan read(request);
    const Sane::ScanResult result = read.run();
    QCOMPARE(result.outcome, Sane::ScanResult::Outcome::Options);
    QVERIFY(result.image.isNull());
    const Sane::DeviceOptions& o = result.options;
    // The device's modes in its own order.
    QVERIFY(o[Mode].texts == (std::vector<std::string>{"Gray", "Color"}));
    QCOMPARE(o.mode(ModeKind::Colour), QStringLiteral("Color"));
    QCOMPARE(o.mode(ModeKind::Gray), QStringLiteral("Gray"));
    // Resolution is a range of 1 to 1200 in steps of 1, now at 150 dpi.
    QVERIFY(o[Resolution].constraint == Constraint::Range);
    QCOMPARE(o[Resolution].min, 1.0);
    QCOMPARE(o[Resolution].max, 1200.0);
    QCOMPARE(o[Resolution].step, 1.0);
    QCOMPARE(o[Resolution].number, 150.0);
    QCOMPARE(o[Resolution].unit, kUnitDpi);
    // The device offers an area: a 200 mm square bed with 20 x 30 mm chosen.
    QVERIFY(o.offersArea());
    QCOMPARE(o.bed(), QRectF(0, 0, 200, 200));
    QCOMPARE(o.area(), QRectF(0, 0, 20, 30));
}

// Drives the scan dialog by mouse and keys, scans, and checks the stored choice is offered again
// after a restart.
void AcquisitionTest::scanDialogByMouseAndKeys() {
    configure({});
    QRectF drawn;
    QString paperAfterDrawing;
    bool previewShown = false;
    const bool acted = acquireWith([&](ScanDialog* dialog) {
        // Checked by object name.
        QCOMPARE(dialog->objectName(), QStringLiteral("F_SCAN"));
        // The device the dialog opened with.
        QCOMPARE(dialog->device(), QStringLiteral("test:0"));
        auto* grey = dialog->findChild<QRadioButton*>(QStringLiteral("RadioGrey"));
        auto* resolution = dialog->findChild<QSpinBox*>(QStringLiteral("EditResolution"));
        QVERIFY(grey->isVisible() && resolution->isVisible());
        // A range of resolutions shows a spin box, not a list.
        QVERIFY(!dialog->findChild<QComboBox*>(QStringLiteral("ComboResolution"))->isVisible());
        // On its circle: a radio button takes clicks on its circle and caption only.
        QTest::mouseClick(grey, Qt::LeftButton, {}, QPoint(8, grey->height() / 2));
        QVERIFY(grey->isChecked());

        // The preview covers the whole bed at a low resolution.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnPreview")), Qt::LeftButton);
        // Up to 20 seconds for the preview picture.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->preview()->picture().isNull(), 20'000);
        // Ready again once the preview is done and Scan is enabled.
        QTRY_VERIFY(readyScanDialog() == dialog);
        const QSize previewSize = dialog->preview()->picture().size();
        // The bed is square, so the preview is square and no wider than 512 pixels.
        QVERIFY2(previewSize.width() <= 512 && previewSize == QSize(previewSize.width(), previewSize.width()),
                 qPrintable(QStringLiteral("%1x%2").arg(previewSize.width()).arg(previewSize.height())));
        previewShown = true;

        // An area dragged on the preview.
        ScanPreview* preview = dialog->preview();
        // Millimetres on the bed mapped to the preview widget's pixels.
        const QPoint from = preview->toWidget(QPointF(10, 20)).toPoint();
        const QPoint to = preview->toWidget(QPointF(40, 70)).toPoint();
        QTest::mousePress(preview, Qt::LeftButton, {}, from);
        // A move between press and release, so the drag is seen as motion.
        QTest::mouseMove(preview, (from + to) / 2);
        QTest::mouseMove(preview, to);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, to);
        // The area the drag made, compared after the dialog closes.
        drawn = preview->area();
        // Drawing an area turns the paper choice into a custom area.
        paperAfterDrawing = dialog->findChild<QComboBox*>(QStringLiteral("ComboPaper"))->currentText();
        // The request follows the drawn area at once.
        QVERIFY(dialog->request().area == std::optional<QRectF>(drawn));

        // Then set exactly from the keyboard: 300 dpi over 10, 20, 30 x 50 mm.
        const auto type = [](QAbstractSpinBox* box, const QString& text) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
        };
        type(resolution, QStringLiteral("300"));
        type(dialog->findChild<QDoubleSpinBox*>(QStringLiteral("EditLeft")), QStringLiteral("10"));
        type(dialog->findChild<QDoubleSpinBox*>(QStringLiteral("EditTop")), QStringLiteral("20"));
        type(dialog->findChild<QDoubleSpinBox*>(QStringLiteral("EditWidth")), QStringLiteral("30"));
        type(dialog->findChild<QDoubleSpinBox*>(QStringLiteral("EditHeight")), QStringLiteral("50"));
        // The keyed values move the preview's area too.
        QCOMPARE(preview->area(), QRectF(10, 20, 30, 50));
        // 300 dpi over 30 x 50 mm: 354 x 590, as in optionsReachTheDevice.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("LabelSize"))->text(),
                 QStringLiteral("354 x 590 pixels"));
        // Scans with the keyed values.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnOK")), Qt::LeftButton);
    });
    // The dialog was reached and driven.
    QVERIFY(acted);
    // Set only after the preview checks passed.
    QVERIFY(previewShown);
    // The drag drew the area, give or take a pixel of the preview.
    const QRectF wanted(10, 20, 30, 50);
    // Each edge within 1.5 mm, a pixel of the preview or so.
    for (const auto& [got, want] :
         {std::pair{drawn.left(), wanted.left()}, std::pair{drawn.top(), wanted.top()},
          std::pair{drawn.right(), wanted.right()}, std::pair{drawn.bottom(), wanted.bottom()}})
        QVERIFY2(qAbs(got - want) < 1.5, qPrintable(QStringLiteral("%1 for %2").arg(got).arg(want)));
    // Read before the keys changed anything.
    QCOMPARE(paperAfterDrawing, QStringLiteral("Custom area"));

    // A grey document of the chosen size.
    QCOMPARE(dialogs->errors, QStringList());
    // Scan made one document.
    QCOMPARE(window->documents().size(), 1);
    const QImage photo = window->activeDocument()->photoView->photo();
    QCOMPARE(photo.size(), QSize(354, 590));
    // Every seventh pixel in both directions; a grey scan has equal channels throughout.
    for (int y = 0; y < photo.height(); y += 7)
        for (int x = 0; x < photo.width(); x += 7) {
            const QRgb p = photo.pixel(x, y);
            QVERIFY(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
        }

    // The choice is offered the next time, and in the next run; Cancel scans nothing.
    QVERIFY(ScanDialog::StoredChoice(QStringLiteral("test:0")) ==
            std::optional(ScanDialog::Choice{QStringLiteral("Gray"), 300, QRectF(10, 20, 30, 50), 0}));
    // A new window stands for the next run.
    window = std::make_unique<MainWindow>(ws->programDir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    bool offered = false;
    QVERIFY(acquireWith([&offered](ScanDialog* dialog) {
        offered = dialog->findChild<QRadioButton*>(QStringLiteral("RadioGrey"))->isChecked() &&
                  dialog->findChild<QSpinBox*>(QStringLiteral("EditResolution"))->value() == 300 &&
                  dialog->preview()->area() == QRectF(10, 20, 30, 50);
        // Esc on the focused control cancels the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    // All three stored values were shown.
    QVERIFY(offered);
    // A cancelled scan dialog reports the plain failure and makes no document.
    QCOMPARE(dialogs->errors, QStringList{kFailed});
    QVERIFY(window->documents().isEmpty());
}

// Each row hides some options of the fake device and gives the size of the scan that results.
void AcquisitionTest::deviceWithoutOptions_data() {
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QSize>("size");
    // With no option at all, the device's own 150 dpi over 20 x 30 mm: kScanSize.
    QTest::newRow("no option at all") << QStringLiteral("mode,resolution,tl-x,tl-y,br-x,br-y") << kScanSize;
    // The rest as chosen: 300 dpi over 5 x 5 mm.
    QTest::newRow("no mode") << QStringLiteral("mode") << QSize(59, 59);
    // Without resolution, the device's 150 dpi over 5 x 5 mm: 29.5, cut to 29.
    QTest::newRow("no resolution, the device's 150 dpi") << QStringLiteral("resolution") << QSize(29, 29);
    // Without one corner the area cannot be set, so 300 dpi goes over the device's 20 x 30 mm:
    // 236.2 x 354.3, cut to 236 x 354.
    QTest::newRow("one corner missing") << QStringLiteral("br-y") << QSize(236, 354);
}

// A device lacking options hides their controls in the scan dialog, yet previews and scans with
// the rest of the stored choice.
void AcquisitionTest::deviceWithoutOptions() {
    QFETCH(QString, hidden);
    QFETCH(QSize, size);
    // Fake device before configure, and both before the acquisition.
    useFakeDevice(hidden);
    configure({});
    // Asked for by a choice made on another day.
    ScanDialog::StoreChoice(QStringLiteral("test:0"),
                            ScanDialog::Choice{QStringLiteral("Gray"), 300, QRectF(0, 0, 5, 5), 0});
    // The same names the fake device hides.
    const QStringList names = hidden.split(QLatin1Char(','));
    QVERIFY(acquireWith([&](ScanDialog* dialog) {
        // Only the row hiding br-y lacks the area; hiding all options hides it as well.
        const bool area = !names.contains(QStringLiteral("br-y"));
        QCOMPARE(dialog->findChild<QGroupBox*>(QStringLiteral("GroupMode"))->isVisible(),
                 !names.contains(QStringLiteral("mode")));
        QCOMPARE(dialog->findChild<QSpinBox*>(QStringLiteral("EditResolution"))->isVisible(),
                 !names.contains(QStringLiteral("resolution")));
        QCOMPARE(dialog->findChild<QGroupBox*>(QStringLiteral("GroupArea"))->isVisible(), area);
        // The preview works all the same.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnPreview")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->preview()->picture().isNull(), 20'000);
        QTRY_VERIFY(readyScanDialog() == dialog);
        // Space on the Scan button presses it.
        QTest::keyClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnOK")), Qt::Key_Space);
    }));
    // Scanning with missing options raises no error.
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(window->documents().size(), 1);
    // Size from what the device could take.
    QCOMPARE(window->activeDocument()->photoView->photo().size(), size);
}

// A device that lists its resolutions shows them in a list instead of the spin box.
void AcquisitionTest::resolutionList() {
    // Nothing hidden; resolutions 75, 150, 300 and 600 only.
    useFakeDevice({}, QStringLiteral("75,150,300,600"));
    configure({});
    QStringList items;
    QVERIFY(acquireWith([&items](ScanDialog* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ComboResolution"));
        QVERIFY(list->isVisible());
        QVERIFY(!dialog->findChild<QSpinBox*>(QStringLiteral("EditResolution"))->isVisible());
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // The device's current 150 is selected at first.
        QCOMPARE(list->currentText(), QStringLiteral("150"));
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        // Down moves to 300.
        QTest::keyClick(list, Qt::Key_Down);
        // Return in the list presses the default button.
        QTest::keyClick(list, Qt::Key_Return); // the default button: Scan
    }));
    QCOMPARE(items, (QStringList{"75", "150", "300", "600"}));
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(window->documents().size(), 1);
    // 300 dpi over the device's 20 x 30 mm: 236 x 354.
    QCOMPARE(window->activeDocument()->photoView->photo().size(), QSize(236, 354));
    // The choice stored is 300 dpi.
    QCOMPARE(ScanDialog::StoredChoice(QStringLiteral("test:0"))->resolution, 300);
}

// Each row gives how many Downs from the starting custom area, the area that paper gives and its
// shown name.
void AcquisitionTest::paperSizes_data() {
    QTest::addColumn<int>("downs");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QString>("shown");
    // From the device's own area (a custom one), Down moves through the
    // papers that fit the 200 mm bed: A4, A5 and Letter do not.
    QTest::newRow("whole bed") << 1 << QRectF(0, 0, 200, 200) << QStringLiteral("Whole bed");
    QTest::newRow("A6") << 2 << QRectF(0, 0, 105, 148) << QStringLiteral("A6 (105 x 148 mm)");
    QTest::newRow("10 x 15 cm") << 3 << QRectF(0, 0, 100, 150) << QStringLiteral("10 x 15 cm");
    // Five Downs reach 9 x 13 cm.
    QTest::newRow("9 x 13 cm") << 5 << QRectF(0, 0, 90, 130) << QStringLiteral("9 x 13 cm");
}

// Down in the paper list sets the request's area and the preview's area to that paper.
void AcquisitionTest::paperSizes() {
    QFETCH(int, downs);
    QFETCH(QRectF, area);
    QFETCH(QString, shown);
    configure({});
    std::optional<QRectF> chosen;
    QString text;
    QVERIFY(acquireWith([&](ScanDialog* dialog) {
        auto* paper = dialog->findChild<QComboBox*>(QStringLiteral("ComboPaper"));
        // The device's own 20 x 30 mm matches no paper.
        QCOMPARE(paper->currentText(), QStringLiteral("Custom area"));
        paper->setFocus();
        QTRY_VERIFY(paper->hasFocus());
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(paper, Qt::Key_Down);
        // Read before Esc closes the dialog.
        text = paper->currentText();
        chosen = dialog->request().area;
        // The preview shows the paper's area.
        QCOMPARE(dialog->preview()->area(), area);
        // Esc closes the dialog without scanning.
        QTest::keyClick(paper, Qt::Key_Escape);
    }));
    // The shown name after the Downs.
    QCOMPARE(text, shown);
    QVERIFY(chosen == std::optional<QRectF>(area));
    // Closing with Esc reports the plain failure.
    QCOMPARE(dialogs->errors, QStringList{kFailed});
}

// Esc during a preview stops it and leaves the dialog open; a second Esc closes it.
void AcquisitionTest::previewStopsAndDialogStays() {
    // A slow, large scan keeps the preview running long enough to stop it.
    configure(kSlow);
    bool stayed = false;
    QVERIFY(acquireWith([&stayed](ScanDialog* dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("BtnPreview")), Qt::LeftButton);
        auto* progress = dialog->findChild<QProgressBar*>(QStringLiteral("ProgressPreview"));
        // Waits until the preview has made some progress.
        QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible() && progress->value() > 0, 20'000);
        // Scan is off while the preview runs.
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("BtnOK"))->isEnabled());
        // Esc stops the preview and leaves the dialog open; the next closes it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Still open and ready, the progress gone and no preview picture kept.
        stayed = dialog->isVisible() && !progress->isVisible() && dialog->preview()->picture().isNull() &&
                 readyScanDialog() == dialog;
        // Esc now closes the dialog.
        QTest::keyClick(dialog, Qt::Key_Escape);
    }));
    // Checked outside act, so a failure is reported after the dialog is gone.
    QVERIFY(stayed);
    // No document was made.
    QCOMPARE(dialogs->errors, QStringList{kFailed});
    QVERIFY(window->documents().isEmpty());
}

// Each row is stored text the scan dialog cannot turn into a choice.
void AcquisitionTest::storedChoiceThatCannotBeRead_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("words") << QStringLiteral("Mode=Sepia;Resolution=many;Area=a,b,c,d;Paper=99");
    // An area with no size and a negative resolution.
    QTest::newRow("area of no size") << QStringLiteral("Area=10,10,0,-5;Resolution=-300");
    // Separators and an empty pair only.
    QTest::newRow("no pairs") << QStringLiteral(";;;=;");
}

// A stored choice that cannot be read is passed over, and the device's own values are used.
void AcquisitionTest::storedChoiceThatCannotBeRead() {
    QFETCH(QString, stored);
    configure({});
    QString text = stored;
    // Written under the program's Scanners key in the value named after test:0, with its colon
    // written as %3A.
    QVERIFY(Registry::Access(QLatin1String(Registry::CurrentUser),
                             Registry::ProgramKey() + QStringLiteral("\\Scanners"),
                             QStringLiteral("test%3A0"), text, true, Registry::Write));
    // The device's own values then, and the scan works.
    clickCommand(CommandId::TwainAcquire);
    // No error for an unreadable stored choice.
    QCOMPARE(dialogs->errors, QStringList());
    // The device's own 150 dpi over 20 x 30 mm gives kScanSize.
    QCOMPARE(window->activeDocument()->photoView->photo().size(), kScanSize);
}

// Creates the application and runs each slot with its data rows.
QTEST_MAIN(AcquisitionTest)
#include "tst_acquisition.moc"
