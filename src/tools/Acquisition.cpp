/*
 * Lets the user pick a SANE scanner or camera and scan a picture into a new document.
 * selectScanSource lists the devices on a worker thread while SourceDialog is already open, then
 * keeps the chosen device name in m_source and the registry. acquireScan gets the scan settings
 * from ScanDialog, then runs the scan on a worker behind a progress dialog that can cancel it. A
 * successful picture goes to the clipboard and becomes a new document. Every failure is reported
 * through failed, which builds one message from the outcome. The constructor binds both commands,
 * so they work as soon as an Acquisition exists.
 */
#include "tools/Acquisition.h"

#include "components/pictures/PictureReader.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileChecks.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/Wording.h"
#include "components/scanning/SaneScanner.h"
#include "core/DocumentSource.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"
#include "tools/ScanDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The list of sources. Discovery can take seconds (network scanners), so the
// dialog opens at once and fills its list when the worker is done.
class SourceDialog : public QDialog {
public:
    // current is the device name to preselect when the list arrives; it may be empty.
    SourceDialog(const QString& current, QWidget* parent) : QDialog(parent), m_current(current) {
        setObjectName(QStringLiteral("SourceDialog"));
        setWindowTitle(Wording::Text("Select Source"));
        setAccessibleName(Wording::Text("Select Source"));
        m_status = new QLabel(Wording::Text("Looking for scanners and cameras..."), this);
        m_status->setObjectName(QStringLiteral("SourceStatus"));
        m_status->setAccessibleName(Wording::Text("Search status"));
        m_status->setWordWrap(true);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("SourceList"));
        m_list->setAccessibleName(Wording::Text("Sources"));
        m_list->setMinimumWidth(320);
        m_status->setBuddy(m_list);
        m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok);
        ok->setText(Wording::Text("&Select"));
        ok->setAccessibleName(Wording::Text("Select"));
        // Ok stays disabled until fill makes an item current, so an error or an empty result
        // leaves only Cancel usable.
        ok->setEnabled(false);
        m_buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(Wording::Text("Cancel"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_status);
        layout->addWidget(m_list);
        layout->addWidget(m_buttons);
        connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
        connect(m_list, &QListWidget::currentItemChanged, this,
                [ok](QListWidgetItem* item) { ok->setEnabled(item != nullptr); });
        // The watcher lives in the dialog's thread, so fill, and with it every widget change, runs
        // there and not on the discovery worker.
        connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] { fill(m_watcher.result()); });
    }

    // Connections are made in the constructor first, so finished is still delivered even if the
    // future is already done when it is set.
    void watch(const QFuture<Sane::DeviceList>& future) { m_watcher.setFuture(future); }

    QString chosen() const {
        const QListWidgetItem* item = m_list->currentItem();
        return item ? item->data(Qt::UserRole).toString() : QString();
    }

private:
    // On an error or no devices, only the status text changes and the list stays empty.
    void fill(const Sane::DeviceList& list) {
        if (!list.ok()) {
            m_status->setText(list.error);
            return;
        }
        if (list.devices.isEmpty()) {
            m_status->setText(Wording::Text("No scanner or camera was found."));
            return;
        }
        m_status->setText(Wording::Text("S&ources:"));
        for (const Sane::Device& device : list.devices) {
            // The SANE name tells two devices of one model apart.
            auto* item = new QListWidgetItem(
                QStringLiteral("%1 \u2014 %2").arg(device.displayName(), device.name), m_list);
            item->setData(Qt::UserRole, device.name);
            item->setToolTip(device.name);
            // The stored source wins, otherwise the first device stays current. For example, with
            // A, B (stored) and C, A is made current first, B then replaces it, and C is skipped.
            if (device.name == m_current || !m_list->currentItem())
                m_list->setCurrentItem(item);
        }
        m_list->setFocus();
    }

    QString m_current;
    QLabel* m_status;
    QListWidget* m_list;
    QDialogButtonBox* m_buttons;
    QFutureWatcher<Sane::DeviceList> m_watcher;
};

// Runs the scan on a worker while a window-modal progress dialog, which can
// cancel it, keeps the main window painting.
Sane::ScanResult acquireWithProgress(const Sane::ScanRequest& request, QWidget* parent) {
    // The worker's lambda holds scan by reference, so this frame must outlive the worker; the
    // event loop below returns only after the future has finished.
    Sane::Scan scan(request);
    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("AcquireProgress"));
    progress.setWindowTitle(Wording::Text("Twain Acquire"));
    progress.setAccessibleName(Wording::Text("Acquisition progress"));
    auto* label = new QLabel(&progress);
    label->setAccessibleName(Wording::Text("Acquisition status"));
    progress.setLabel(label);
    auto* bar = new QProgressBar(&progress);
    bar->setAccessibleName(Wording::Text("Bytes received"));
    progress.setBar(bar);
    // The dialog's own button: replacing it would leave a second Esc shortcut
    // behind, and two make Esc ambiguous.
    progress.setCancelButtonText(Wording::Text("Cancel"));
    // The button that setCancelButtonText created is the only QPushButton child, so findChild
    // finds it.
    if (auto* cancel = progress.findChild<QPushButton*>()) {
        cancel->setObjectName(QStringLiteral("AcquireCancel"));
        cancel->setAccessibleName(Wording::Text("Cancel acquisition"));
    }
    progress.setLabelText(request.deviceName.isEmpty()
                              ? Wording::Text("Acquiring the picture...")
                              : Wording::Text("Acquiring the picture from %1...").arg(request.deviceName));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    // Without these, reaching the maximum would hide or reset the dialog before the worker has
    // returned the picture.
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setRange(0, 0); // busy until the device tells the picture's size

    QObject::connect(&scan, &Sane::Scan::progress, &progress, [&progress](qint64 done, qint64 expected) {
        if (expected > 0) {
            // Progress is scaled to 1000 steps so large byte counts fit an int. For example,
            // 3,000,000 of 12,000,000 bytes gives 250. qMin holds it at 1000 if the device sends
            // more than it announced.
            progress.setRange(0, 1000);
            progress.setValue(int(qMin<qint64>(done * 1000 / expected, 1000)));
        }
    });
    // The Cancel button, closing the dialog and Esc (which rejects it) all stop the scan.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&scan] { scan.cancel(); });
    // Esc rejects the dialog without necessarily emitting canceled, so both signals stop the scan.
    QObject::connect(&progress, &QDialog::rejected, &progress, [&scan] { scan.cancel(); });

    QFutureWatcher<Sane::ScanResult> watcher;
    QEventLoop loop;
    // Cancelling only asks the scan to stop, and the loop ends when run() actually returns.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    const WaitCursor busy(Qt::BusyCursor);
    watcher.setFuture(QtConcurrent::run([&scan] { return scan.run(); }));
    progress.show();
    loop.exec();
    return watcher.result();
}

} // namespace

Acquisition::Acquisition(MainContext& main)
    : m_main(main), m_source(Registry::ReadValue(QLatin1String(SourceValueName))) {
    main.bindHandler(CommandId::SelectTwainSource, [this] { selectScanSource(); });
    main.bindHandler(CommandId::TwainAcquire, [this] { acquireScan(); });
}

void Acquisition::selectScanSource() {
    SourceDialog dialog(m_source, m_main.mainWidget());
    // Discovery is started before exec so the dialog opens at once and fills itself later.
    QFuture<Sane::DeviceList> future = QtConcurrent::run(&Sane::ListDevices);
    dialog.watch(future);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QString chosen = dialog.chosen();
    {
        // SANE must be done before the next scanner operation may start.
        const WaitCursor busy(Qt::BusyCursor);
        // This wait also happens after Cancel, because discovery keeps running on its worker even
        // when the dialog is gone.
        future.waitForFinished();
    }
    // A cancel or an empty choice leaves both m_source and the registry as they were.
    if (!accepted || chosen.isEmpty())
        return;
    m_source = chosen;
    Registry::WriteValue(QLatin1String(SourceValueName), m_source);
}

void Acquisition::failed(const QString& device, const Sane::ScanResult& result) {
    using Outcome = Sane::ScanResult::Outcome;
    // No source, a failure and a cancel all read the same to the user, but
    // what went wrong, and with which device, follows.
    QString text = m_main.MessageText(QStringLiteral("Label3"));
    // NoDevice appends its error without a device name. A cancel appends nothing. Any other error
    // is wrapped by Label78 with the device when its name is known.
    if (result.outcome == Outcome::NoDevice)
        text += QLatin1Char('\n') + result.error;
    else if (result.outcome != Outcome::Cancelled && !result.error.isEmpty())
        text += QLatin1Char('\n') +
                (device.isEmpty() ? result.error
                                  : m_main.MessageText(QStringLiteral("Label78")).arg(device, result.error));
    Dialogs::ShowError(m_main.mainWidget(), text);
}

void Acquisition::acquireScan() {
    emit moveResizeModeRequested();

    // The scan's settings, from what the device offers.
    Sane::ScanRequest request;
    {
        ScanDialog dialog(m_main, m_source, m_main.mainWidget());
        dialog.load();
        if (dialog.exec() != QDialog::Accepted) {
            // The device named in the dialog's failure is preferred. m_source is used only when
            // that name is empty.
            const QString device = dialog.failure().device.isEmpty() ? m_source : dialog.failure().device;
            failed(device, dialog.failure());
            return;
        }
        request = dialog.request();
    }
    // The limit is set after the dialog so that the scan itself can report TooLarge instead of
    // returning an oversized picture.
    request.maxPixels = Pictures::MaxPixels;
    const Sane::ScanResult result = acquireWithProgress(request, m_main.mainWidget());
    if (result.outcome == Sane::ScanResult::Outcome::TooLarge) {
        Dialogs::ShowError(
            m_main.mainWidget(),
            Wording::Text("The scanned picture is too large (%1 x %2 pixels; this program takes at most %3 "
                          "megapixels).")
                .arg(result.size.width())
                .arg(result.size.height())
                .arg(Pictures::MaxPixels / 1'000'000));
        return;
    }
    if (!result.ok()) {
        // The clipboard keeps what it had.
        failed(request.deviceName, result);
        return;
    }

    WorkingState& s = m_main.state();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setImage(result.image);
    const QMimeData* data = clipboard->mimeData();
    // If the clipboard does not give an image back, no document is made and the paste count is
    // left alone.
    if (!data || !data->hasImage())
        return;
    // A scanned photo is counted the same way as a pasted one.
    s.PastedPhotoCount += 1;
    // m_scans is incremented before use, so the first scan of this Acquisition is numbered 1 in
    // its name.
    m_main.CreateDocument(DocumentSource::FromScan(
        result.image, m_main.MessageText(QStringLiteral("Label201")).arg(++m_scans)));
}
