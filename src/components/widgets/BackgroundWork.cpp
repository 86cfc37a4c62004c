#include "components/widgets/BackgroundWork.h"

#include "components/platform/IniLang.h"
#include "components/platform/Wording.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace BackgroundWork {
namespace {

struct Hold {
    QMutex mutex;
    std::function<void(Progress&)> hook;
};

Hold& workerHold() {
    static Hold hold;
    return hold;
}

std::function<void(Progress&)> currentHold() {
    Hold& hold = workerHold();
    QMutexLocker lock(&hold.mutex);
    return hold.hook;
}

// The dialog that shows once the work has run for a while: a bar and Cancel,
// modal to the window so that no command starts on what the work is reading.
QProgressDialog* makeDialog(QWidget* window, const Texts& texts, Progress& progress) {
    // Over a modal dialog that is up (the print dialog) rather than under it,
    // where its Cancel could not be reached.
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = new QProgressDialog(modal ? modal : window);
    dialog->setObjectName(QStringLiteral("BackgroundProgress"));
    dialog->setProperty(IniLang::KeepTexts, true); // its texts are the running command's
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog->setWindowTitle(texts.title);
    dialog->setAccessibleName(texts.title);
    dialog->setLabelText(texts.label);
    auto* bar = new QProgressBar(dialog);
    bar->setObjectName(QStringLiteral("BackgroundProgressBar"));
    bar->setAccessibleName(texts.label);
    dialog->setBar(bar);
    if (texts.cancellable) {
        // The dialog's own button: a button set in its place would add a second
        // Escape shortcut, and two make Escape do nothing.
        dialog->setCancelButtonText(Wording::Text("Cancel"));
        if (auto* cancel = dialog->findChild<QPushButton*>()) {
            cancel->setObjectName(QStringLiteral("BackgroundProgressCancel"));
            cancel->setAccessibleName(Wording::Text("Cancel"));
        }
    } else {
        dialog->setCancelButton(nullptr);
    }
    // A moving bar until the work says how far it is (reading a photo never does).
    dialog->setRange(0, progress.percent() > 0 ? 100 : 0);
    dialog->setValue(progress.percent());
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [&progress] { progress.cancel(); });
    // Escape reaches the dialog as a rejection when no shortcut takes it first.
    QObject::connect(dialog, &QDialog::rejected, dialog, [&progress] { progress.cancel(); });
    return dialog;
}

} // namespace

void SetWorkerHoldForTests(std::function<void(Progress&)> hold) {
    Hold& h = workerHold();
    QMutexLocker lock(&h.mutex);
    h.hook = std::move(hold);
}

bool RunAndWait(QWidget* window, const Texts& texts, std::function<void(Progress&)> work) {
    // Shared with the worker, which reads it to its last step.
    auto progress = std::make_shared<Progress>();
    if (!texts.cancellable)
        progress->commit();
    QFutureWatcher<void> watcher; // its finished signal wakes the loop below
    watcher.setFuture(QtConcurrent::run([progress, work = std::move(work), hold = currentHold()] {
        if (hold)
            hold(*progress);
        work(*progress);
    }));

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window may close meanwhile, and the dialog with it; it does not come back then.
    const QPointer<QWidget> owner = window;
    QPointer<QProgressDialog> dialog;
    bool dialogMade = false;
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop to show the dialog on time and to move its bar.
    QTimer tick;
    tick.setInterval(50);
    tick.start();
    while (!watcher.isFinished()) {
        if (!dialogMade && owner && !progress->cancelled() && clock.elapsed() >= kDialogDelayMs) {
            dialogMade = true;
            dialog = makeDialog(owner, texts, *progress);
            dialog->show();
            // Busy, but the dialog answers clicks.
            QApplication::changeOverrideCursor(Qt::BusyCursor);
        }
        if (dialog && progress->percent() > 0 && dialog->value() != progress->percent()) {
            dialog->setMaximum(100);
            dialog->setValue(progress->percent());
        }
        // Until the modal dialog is up, the user's input waits (it is delivered
        // afterwards, not lost): no command may start on a half-done state.
        const bool userMayAct = dialog && dialog->isVisible();
        QCoreApplication::processEvents(
            (userMayAct ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) |
            QEventLoop::WaitForMoreEvents);
    }
    tick.stop();
    watcher.waitForFinished();
    delete dialog.data();
    QApplication::restoreOverrideCursor();
    return !progress->cancelled();
}

} // namespace BackgroundWork
