// Select Twain Source and Twain Acquire on SANE's test backend: documents made
// from scans, the numbering of their temporary files, failures and cancelling,
// the source dialog, and the reading of every frame format the backend sends.
// SANE runs in the scanner helper; a test build of it that misbehaves on
// request (VELMORA_SCAN_FAULT, see ScanHelper.cpp) stands for helpers that
// crash, hang or send malformed frames, and every case checks that no helper
// process is left behind.
#include "app/MainWindow.h"
#include "components/RegistryStore.h"
#include "components/SaneScanner.h"
#include "core/PhotoView.h"
#include "core/WorkingState.h"
#include "document/PhotoDocument.h"
#include "support/ProgramFixture.h"
#include "tools/Acquisition.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <csignal>
#include <functional>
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
const QString kFailed = QStringLiteral("Twain acquire failed.");

const QString kEnded = QStringLiteral("The scanner helper ended unexpectedly.");
const QString kSilent = QStringLiteral("The scanner helper stopped answering.");
const QString kMalformed = QStringLiteral("The scanner helper sent data this program does not read.");
// Stands for a helper that is not installed.
const QString kMissing = QStringLiteral("missing");

// The processes this test has started and not yet reaped, zombies included.
QList<pid_t> childProcesses() {
    QList<pid_t> result;
    const QByteArray self = QByteArray::number(getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!numeric || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...", where the name may hold spaces and parentheses.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            result << pid;
    }
    return result;
}

// Polls while a modal loop runs, and acts once on the widget that find()
// returns. Gives up after a generous while by closing the modal widget, so that
// a broken handler fails the test instead of hanging it.
class ModalDriver : public QObject {
public:
    ModalDriver(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
        : m_find(std::move(find)), m_act(std::move(act)) {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start(5);
    }
    bool acted() const { return m_acted; }

private:
    void poll() {
        if (QWidget* w = m_find()) {
            m_timer.stop();
            m_acted = true;
            m_act(w);
            return;
        }
        if (m_clock.elapsed() > 30'000) {
            m_timer.stop();
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        }
    }
    std::function<QWidget*()> m_find;
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_acted = false;
};

} // namespace

class AcquisitionTest : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void acquiredPhotosNumberWithPasted();
    void failureLeavesClipboard_data();
    void failureLeavesClipboard();
    void cancelRightAfterStart_data();
    void cancelRightAfterStart();
    void acquireClicksMoveResize();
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

private:
    // The test backend reads its configuration at every sane_init, so each
    // case writes its own: the base of the test tree plus extra lines.
    void configure(const QStringList& extra, bool withDevice = true);
    void appendConfig(const QStringList& extra);
    QImage scan(const QStringList& extra, const QString& mode, qint64 maxPixels = 0,
                Sane::ScanResult* full = nullptr);
    QProgressDialog* visibleProgress() const;
    QString progressLabelDuringAcquire();
    // The program's helper for an empty fault; otherwise the test build that
    // commits that fault, or no helper at all for kMissing. A helper that hangs
    // is given up on after a second.
    void useHelper(const QString& fault);

    QTemporaryDir m_config;
    QByteArray m_baseDll;
    QByteArray m_baseTest;
};

void AcquisitionTest::initTestCase() {
    const QString tree = QFINDTESTDATA("sane/test.conf");
    QVERIFY2(!tree.isEmpty(), "sane/test.conf of the test tree not found");
    QFile dll(QFileInfo(tree).dir().filePath(QStringLiteral("dll.conf")));
    QFile test(tree);
    QVERIFY(dll.open(QIODevice::ReadOnly) && test.open(QIODevice::ReadOnly));
    m_baseDll = dll.readAll();
    m_baseTest = test.readAll();
    QVERIFY(m_config.isValid());
    // SANE reads the variable once per process, before its first use.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_config.path()));
    QVERIFY(QFileInfo(QStringLiteral(VELMORA_SCAN_HELPER)).isExecutable());
    QVERIFY(QFileInfo(QStringLiteral(VELMORA_SCAN_HELPER_FAULTY)).isExecutable());
}

void AcquisitionTest::useHelper(const QString& fault) {
    Sane::HelperOptions options;
    if (fault.isEmpty()) {
        options.program = QStringLiteral(VELMORA_SCAN_HELPER);
        qunsetenv("VELMORA_SCAN_FAULT");
    } else if (fault != kMissing) {
        options.program = QStringLiteral(VELMORA_SCAN_HELPER_FAULTY);
        qputenv("VELMORA_SCAN_FAULT", fault.toUtf8());
        options.silenceMs = 1'000;
        options.graceMs = 1'000;
    }
    // kMissing: the default, beside the test program, where there is none.
    Sane::SetHelperOptions(options);
}

void AcquisitionTest::configure(const QStringList& extra, bool withDevice) {
    QFile dll(m_config.filePath(QStringLiteral("dll.conf")));
    QVERIFY(dll.open(QIODevice::WriteOnly | QIODevice::Truncate));
    if (withDevice)
        dll.write(m_baseDll);
    QFile test(m_config.filePath(QStringLiteral("test.conf")));
    QVERIFY(test.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Later lines override earlier ones.
    test.write(m_baseTest + '\n' + extra.join(QLatin1Char('\n')).toUtf8() + '\n');
}

void AcquisitionTest::appendConfig(const QStringList& extra) {
    QFile test(m_config.filePath(QStringLiteral("test.conf")));
    QVERIFY(test.open(QIODevice::Append));
    test.write(extra.join(QLatin1Char('\n')).toUtf8() + '\n');
}

void AcquisitionTest::init() {
    useHelper({});
    qunsetenv("VELMORA_SCAN_FAULT_MARK");
    configure({});
    setUp();
    QVERIFY(startWindow(QSize(1000, 800)));
}

void AcquisitionTest::cleanup() {
    tearDown();
    QCOMPARE(childProcesses(), QList<pid_t>());
}

QImage AcquisitionTest::scan(const QStringList& extra, const QString& mode, qint64 maxPixels,
                             Sane::ScanResult* full) {
    configure(extra);
    Sane::ScanRequest request;
    request.mode = mode;
    request.maxPixels = maxPixels;
    Sane::Scan scan(request);
    const Sane::ScanResult result = scan.run();
    if (full)
        *full = result;
    return result.image;
}

QProgressDialog* AcquisitionTest::visibleProgress() const {
    auto* p = window->findChild<QProgressDialog*>(QStringLiteral("AcquireProgress"));
    return p && p->isVisible() ? p : nullptr;
}

QString AcquisitionTest::progressLabelDuringAcquire() {
    QString text;
    appendConfig(kSlowish);
    ModalDriver driver([this] { return visibleProgress(); },
                       [&text](QWidget* w) { text = w->findChild<QLabel*>()->text(); });
    window->click(CommandId::CapturaTWAIN1);
    return text;
}

void AcquisitionTest::acquiredPhotosNumberWithPasted() {
    const QImage direct = scan({}, QStringLiteral("Color"));
    QCOMPARE(direct.size(), kScanSize);

    window->click(CommandId::CapturaTWAIN1);
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(window->documents().size(), 1);
    Document* first = window->activeDocument();
    QCOMPARE(first->Image1->photo().size(), kScanSize);
    QCOMPARE(first->Image1->photo().convertToFormat(QImage::Format_RGB888), direct);
    QCOMPARE(first->lblFilename, ws->path(QStringLiteral("Temp/1.JPG")));
    QCOMPARE(QImage(ws->path(QStringLiteral("Temp/1.JPG"))).size(), kScanSize);
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888), direct);
    QCOMPARE(window->state().ImageEnView1.convertToFormat(QImage::Format_RGB888), direct);
    QVERIFY(!window->state().OpeningFromClipboard);

    // The Ctrl+T command and the tool button run the same handler.
    window->command(CommandId::BT_Captura)->trigger();
    QCOMPARE(window->documents().size(), 2);
    QCOMPARE(window->activeDocument()->lblFilename, ws->path(QStringLiteral("Temp/2.JPG")));
    QVERIFY(QFile::exists(ws->path(QStringLiteral("Temp/2.JPG"))));

    // Paste goes on with the same count.
    QImage pasted(30, 20, QImage::Format_RGB32);
    pasted.fill(Qt::magenta);
    QGuiApplication::clipboard()->setImage(pasted);
    window->click(CommandId::Colar1);
    QCOMPARE(window->documents().size(), 3);
    QCOMPARE(window->activeDocument()->lblFilename, ws->path(QStringLiteral("Temp/3.JPG")));
    QCOMPARE(QImage(ws->path(QStringLiteral("Temp/3.JPG"))).size(), QSize(30, 20));
    QCOMPARE(window->state().PastedPhotoCount, 3);
    QCOMPARE(dialogs->errors, QStringList());
}

void AcquisitionTest::failureLeavesClipboard_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<QString>("fault");
    QTest::newRow("no device") << QStringList() << false << QString();
    QTest::newRow("I/O error mid-scan")
        << QStringList{QStringLiteral("read-status-code \"SANE_STATUS_IO_ERROR\"")} << true << QString();
    QTest::newRow("paper jam") << QStringList{QStringLiteral("read-status-code \"SANE_STATUS_JAMMED\"")}
                               << true << QString();
    QTest::newRow("empty feeder") << QStringList{QStringLiteral("read-status-code \"SANE_STATUS_NO_DOCS\"")}
                                  << true << QString();
    QTest::newRow("no helper") << QStringList() << true << kMissing;
    QTest::newRow("helper crashes mid-scan") << QStringList() << true << QStringLiteral("die@rows");
    QTest::newRow("helper hangs mid-scan") << QStringList() << true << QStringLiteral("hang@rows");
    QTest::newRow("helper sends a bad frame") << QStringList() << true << QStringLiteral("bad-row@rows");
}

void AcquisitionTest::failureLeavesClipboard() {
    QFETCH(QStringList, extra);
    QFETCH(bool, withDevice);
    QFETCH(QString, fault);
    useHelper(fault);
    configure(extra, withDevice);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    window->click(CommandId::CapturaTWAIN1);

    QCOMPARE(dialogs->errors, QStringList{kFailed});
    QVERIFY(window->documents().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasImage());
    QCOMPARE(window->state().PastedPhotoCount, 0);
    QVERIFY(window->state().ImageEnView1.isNull());
    QVERIFY(QDir(ws->path(QStringLiteral("Temp"))).isEmpty());
}

void AcquisitionTest::cancelRightAfterStart_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc key") << true;
}

void AcquisitionTest::cancelRightAfterStart() {
    QFETCH(bool, byKey);
    configure(kSlow);
    QImage before(16, 16, QImage::Format_RGB888);
    before.fill(Qt::yellow);
    QGuiApplication::clipboard()->setImage(before);

    ModalDriver driver(
        [this, byKey]() -> QWidget* {
            QProgressDialog* progress = visibleProgress();
            // A key goes where the user's would, to the focused control, once
            // the dialog has the focus: under load it comes some time after
            // the dialog shows.
            if (progress && byKey && !progress->isAncestorOf(QApplication::focusWidget()))
                return nullptr;
            return progress;
        },
        [byKey](QWidget* w) {
            if (byKey)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(QStringLiteral("AcquireCancel"))->click();
        });
    window->click(CommandId::CapturaTWAIN1);

    QVERIFY(driver.acted());
    QCOMPARE(dialogs->errors, QStringList{kFailed});
    QVERIFY(window->documents().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB888), before);
    QCOMPARE(window->state().PastedPhotoCount, 0);
    QVERIFY(QDir(ws->path(QStringLiteral("Temp"))).isEmpty());
    QVERIFY(!visibleProgress());
}

void AcquisitionTest::acquireClicksMoveResize() {
    window->click(CommandId::CapturaTWAIN1);
    QCOMPARE(window->documents().size(), 1);
    // With a document open, Move/Resize is enabled; another tool is chosen.
    QAction* scroll = window->command(CommandId::BT_SCROLL);
    QVERIFY(scroll->isEnabled());
    int clicks = 0;
    connect(scroll, &QAction::triggered, this, [&clicks] { ++clicks; });
    window->click(CommandId::CapturaTWAIN1);
    QCOMPARE(clicks, 1);
    QCOMPARE(window->documents().size(), 2);
}

void AcquisitionTest::sourceDialog_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Down, Enter chooses the second")
        << QList<int>{Qt::Key_Down, Qt::Key_Return} << QStringLiteral("test:1");
    QTest::newRow("Enter keeps the first") << QList<int>{Qt::Key_Return} << QStringLiteral("test:0");
    QTest::newRow("Esc chooses nothing") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << QString();
}

void AcquisitionTest::sourceDialog() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, expected);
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
            auto* list = static_cast<QListWidget*>(w);
            for (int i = 0; i < list->count(); ++i) {
                names << list->item(i)->text();
                data << list->item(i)->data(Qt::UserRole).toString();
            }
            for (int key : keys)
                QTest::keyClick(list, Qt::Key(key));
        });
    window->click(CommandId::SelecionarCapturaTWAIN1);
    QVERIFY(driver.acted());
    QCOMPARE(data, (QStringList{QStringLiteral("test:0"), QStringLiteral("test:1")}));
    QCOMPARE(names.value(0), QStringLiteral("Noname frontend-tester (virtual device) \u2014 test:0"));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(Registry::ReadValue(QLatin1String(Acquisition::SourceValueName)), expected);

    // The acquisition takes the chosen source, or the first when none was chosen.
    const QString label = progressLabelDuringAcquire();
    if (!expected.isEmpty())
        QVERIFY2(label.contains(expected), qPrintable(label));
    else
        QVERIFY2(!label.contains(QStringLiteral("test:")), qPrintable(label));
    QCOMPARE(dialogs->errors, QStringList());
    QCOMPARE(window->documents().size(), 1);
}

void AcquisitionTest::chosenSourceSurvivesRestart() {
    configure({QStringLiteral("number_of_devices 2")});
    Registry::WriteValue(QLatin1String(Acquisition::SourceValueName), QStringLiteral("test:1"));
    window = std::make_unique<TF_HAIR>(ws->programDir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(progressLabelDuringAcquire().contains(QStringLiteral("test:1")));
    QCOMPARE(window->documents().size(), 1);

    // A remembered source that has gone away fails like any other acquisition.
    configure({});
    window->click(CommandId::CapturaTWAIN1);
    QCOMPARE(dialogs->errors, QStringList{kFailed});
    QCOMPARE(window->documents().size(), 1);
}

void AcquisitionTest::frameFormats_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("referenceExtra");
    QTest::addColumn<QString>("referenceMode");
    const QString color = QStringLiteral("Color");
    const QString gray = QStringLiteral("Gray");
    const QString grid = QStringLiteral("test-picture \"Grid\"");
    const QString depth16 = QStringLiteral("depth 16");
    const QString threePass = QStringLiteral("three-pass true");
    // The backend draws its colour pattern differently at 16 bits; its grid is the same.
    QTest::newRow("colour 16-bit") << QStringList{depth16, grid} << color << QStringList{grid} << color;
    QTest::newRow("gray 16-bit") << QStringList{depth16, grid} << gray << QStringList{grid} << gray;
    QTest::newRow("three-pass RGB") << QStringList{threePass} << color << QStringList() << color;
    QTest::newRow("three-pass BGR") << QStringList{threePass, QStringLiteral("three-pass-order BGR")} << color
                                    << QStringList() << color;
    QTest::newRow("three-pass GRB") << QStringList{threePass, QStringLiteral("three-pass-order GRB")} << color
                                    << QStringList() << color;
    QTest::newRow("three-pass 16-bit")
        << QStringList{threePass, depth16, grid} << color << QStringList{grid} << color;
    QTest::newRow("lineart grid") << QStringList{QStringLiteral("depth 1"), grid} << gray << QStringList{grid}
                                  << gray;
    QTest::newRow("lineart white") << QStringList{QStringLiteral("depth 1"),
                                                  QStringLiteral("test-picture \"Solid white\"")}
                                   << gray << QStringList{QStringLiteral("test-picture \"Solid white\"")}
                                   << gray;
}

void AcquisitionTest::frameFormats() {
    QFETCH(QStringList, extra);
    QFETCH(QString, mode);
    QFETCH(QStringList, referenceExtra);
    QFETCH(QString, referenceMode);
    Sane::ScanResult result;
    const QImage picture = scan(extra, mode, 0, &result);
    QVERIFY2(result.ok(), qPrintable(result.error));
    const QImage reference = scan(referenceExtra, referenceMode);
    QCOMPARE(reference.size(), kScanSize);
    QCOMPARE(picture.format(), QImage::Format_RGB888);
    QCOMPARE(picture, reference);
}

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
    const int y = kScanSize.height() / 2;
    for (int x = 4; x < picture.width() - 1; ++x)
        QVERIFY2(qRed(picture.pixel(x, y)) <= qRed(picture.pixel(x + 1, y)), qPrintable(QString::number(x)));
    QVERIFY(qRed(picture.pixel(picture.width() - 1, y)) - qRed(picture.pixel(4, y)) > 100);
}

void AcquisitionTest::oneBitColourIsRefused() {
    Sane::ScanResult result;
    scan({QStringLiteral("depth 1")}, QStringLiteral("Color"), 0, &result);
    QCOMPARE(result.outcome, Sane::ScanResult::Outcome::Failed);
    QVERIFY(result.image.isNull());
    QVERIFY2(result.error.contains(QStringLiteral("1 bit")), qPrintable(result.error));
}

void AcquisitionTest::handScanner() {
    // A hand scanner does not know its height; the picture is as long as the data.
    Sane::ScanResult result;
    const QImage picture = scan({QStringLiteral("hand-scanner true")}, QStringLiteral("Color"), 0, &result);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(picture.width(), 649); // the test backend's fixed 11 cm
    QVERIFY(picture.height() > 0);
}

void AcquisitionTest::tooLargeIsRefused_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QSize>("refused");
    QTest::newRow("height known before reading") << QStringList() << kScanSize;
    QTest::newRow("hand scanner, while reading")
        << QStringList{QStringLiteral("hand-scanner true")} << QSize(649, 0);
}

void AcquisitionTest::tooLargeIsRefused() {
    QFETCH(QStringList, extra);
    QFETCH(QSize, refused);
    Sane::ScanResult result;
    scan(extra, QStringLiteral("Color"), 10'000, &result);
    QCOMPARE(result.outcome, Sane::ScanResult::Outcome::TooLarge);
    QVERIFY(result.image.isNull());
    QCOMPARE(result.size.width(), refused.width());
    if (refused.height() > 0)
        QCOMPARE(result.size.height(), refused.height());
    else
        QVERIFY(qint64(result.size.width()) * result.size.height() > 10'000);
}

void AcquisitionTest::oneOperationAtATime() {
    configure(kSlow);
    Sane::Scan slow{Sane::ScanRequest{}};
    std::atomic_bool started{false};
    connect(
        &slow, &Sane::Scan::progress, &slow, [&started] { started = true; }, Qt::DirectConnection);
    QFuture<Sane::ScanResult> running = QtConcurrent::run([&slow] { return slow.run(); });
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 20'000);

    const Sane::DeviceList list = Sane::ListDevices();
    QVERIFY(!list.ok());
    QCOMPARE(list.error, QStringLiteral("Another scanner operation is still running."));

    slow.cancel();
    running.waitForFinished();
    QCOMPARE(running.result().outcome, Sane::ScanResult::Outcome::Cancelled);
    QVERIFY(Sane::ListDevices().ok());
}

void AcquisitionTest::helperFaults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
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
    QTest::newRow("message cut short") << QStringLiteral("truncated@rows") << kEnded;
}

void AcquisitionTest::helperFaults() {
    QFETCH(QString, fault);
    QFETCH(QString, error);
    useHelper(fault);
    Sane::ScanResult result;
    scan({}, QStringLiteral("Color"), 0, &result);
    QCOMPARE(result.outcome, Sane::ScanResult::Outcome::Failed);
    QCOMPARE(result.error, error);
    QVERIFY(result.image.isNull());

    // The next scan does not suffer from the last one.
    useHelper({});
    QCOMPARE(scan({}, QStringLiteral("Color")).size(), kScanSize);
}

void AcquisitionTest::helperKilledMidScan() {
    configure(kSlow);
    Sane::Scan slow{Sane::ScanRequest{}};
    std::atomic_bool started{false};
    connect(
        &slow, &Sane::Scan::progress, &slow, [&started] { started = true; }, Qt::DirectConnection);
    QFuture<Sane::ScanResult> running = QtConcurrent::run([&slow] { return slow.run(); });
    QTRY_VERIFY_WITH_TIMEOUT(started.load(), 20'000);
    const QList<pid_t> helpers = childProcesses();
    QCOMPARE(helpers.size(), 1);
    QCOMPARE(kill(helpers.front(), SIGKILL), 0);
    running.waitForFinished();
    QCOMPARE(running.result().outcome, Sane::ScanResult::Outcome::Failed);
    QCOMPARE(running.result().error, kEnded);
    QVERIFY(running.result().image.isNull());
}

void AcquisitionTest::cancelAtEachStage_data() {
    // "wait" helpers stop when asked; "hang" helpers must be killed.
    QTest::addColumn<QString>("fault");
    for (const char* stage : {"devices", "params", "rows", "eof", "end"})
        for (const char* action : {"wait", "hang"})
            QTest::addRow("%s, helper %s", stage, action == QByteArray("wait") ? "obeys" : "hangs")
                << QStringLiteral("%1@%2").arg(QLatin1String(action), QLatin1String(stage));
}

void AcquisitionTest::cancelAtEachStage() {
    QFETCH(QString, fault);
    useHelper(fault);
    // Only the cancel may end these scans.
    Sane::HelperOptions options = Sane::CurrentHelperOptions();
    options.silenceMs = 60'000;
    Sane::SetHelperOptions(options);
    const QString mark = m_config.filePath(QStringLiteral("reached"));
    QFile::remove(mark);
    qputenv("VELMORA_SCAN_FAULT_MARK", QFile::encodeName(mark));
    configure({});

    Sane::Scan scan{Sane::ScanRequest{}};
    QFuture<Sane::ScanResult> running = QtConcurrent::run([&scan] { return scan.run(); });
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 20'000);
    scan.cancel();
    running.waitForFinished();
    QCOMPARE(running.result().outcome, Sane::ScanResult::Outcome::Cancelled);
    QVERIFY(running.result().image.isNull());
}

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

void AcquisitionTest::sourceDialogShowsHelperFailure() {
    QFETCH(QString, fault);
    QFETCH(QString, error);
    useHelper(fault);
    Registry::WriteValue(QLatin1String(Acquisition::SourceValueName), QStringLiteral("test:0"));
    window = std::make_unique<TF_HAIR>(ws->programDir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QString status;
    int listed = -1;
    const QString looking = QStringLiteral("Looking for scanners and cameras...");
    ModalDriver driver(
        [&looking]() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            auto* label = modal ? modal->findChild<QLabel*>(QStringLiteral("SourceStatus")) : nullptr;
            return label && label->text() != looking ? modal : nullptr;
        },
        [&](QWidget* w) {
            status = w->findChild<QLabel*>(QStringLiteral("SourceStatus"))->text();
            listed = w->findChild<QListWidget*>(QStringLiteral("SourceList"))->count();
            QTest::keyClick(w, Qt::Key_Escape);
        });
    window->click(CommandId::SelecionarCapturaTWAIN1);
    QVERIFY(driver.acted());
    QCOMPARE(status, error);
    QCOMPARE(listed, 0);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(Registry::ReadValue(QLatin1String(Acquisition::SourceValueName)), QStringLiteral("test:0"));
    QCOMPARE(dialogs->errors, QStringList());
}

QTEST_MAIN(AcquisitionTest)
#include "tst_acquisition.moc"
