#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QWidget;

// Long work off the window's thread:
//     std::optional<R> r = BackgroundWork::Run(window, {title, label}, [copies](BackgroundWork::Progress& p)
//     { ...; return R; });
// runs the callable on the global thread pool and returns its result on the calling (window's) thread,
// std::nullopt when the user cancelled. Meanwhile the window repaints and its timers run, the wait cursor
// shows, and past half a second a progress dialog with Cancel, window-modal, takes the user's input. The
// callable must work on copies only (QImage and QString copies are cheap): whatever the caller holds, a
// document above all, may be closed while it runs, so the caller checks its QPointer guards on return.
namespace BackgroundWork {

// What the work and the window share: the work reads cancelled() between its steps and reports how far
// it is; the window sets the cancel flag. Safe from any thread.
class Progress {
public:
    bool cancelled() const { return m_state.load() == Cancelled; }
    // 0 .. 100.
    void setPercent(int percent) { m_percent.store(percent < 0 ? 0 : percent > 100 ? 100 : percent); }
    int percent() const { return m_percent.load(); }
    // The work calls this before a step that cannot be taken back (the rename that makes a file whole):
    // false when Cancel came first, and then nothing may be done; after it, Cancel no longer takes and
    // the work ends as it would have.
    bool commit() {
        int running = Running;
        return m_state.compare_exchange_strong(running, Committed) || running == Committed;
    }
    // From the window: true when the cancel took (the work had not committed).
    bool cancel() {
        int running = Running;
        return m_state.compare_exchange_strong(running, Cancelled) || running == Cancelled;
    }

private:
    enum { Running, Committed, Cancelled };
    std::atomic<int> m_state{Running};
    std::atomic<int> m_percent{0};
};

// The texts of the progress dialog, in the program's language.
struct Texts {
    QString title; // the window title: the command's name
    QString label; // what is being done
    // Work that cannot stop halfway (a print job) shows no Cancel and is never told to stop.
    bool cancellable = true;
};

// How long the work may run before the progress dialog shows.
inline constexpr int kDialogDelayMs = 500;

// Runs work(progress) on a worker and waits for it, keeping the event loop going. False when the user
// cancelled and the work had not committed; the work has always ended when this returns.
bool RunAndWait(QWidget* window, const Texts& texts, std::function<void(Progress&)> work);

// The typed form: the work's result, std::nullopt when cancelled.
template <class Work>
auto Run(QWidget* window, const Texts& texts, Work work)
    -> std::optional<std::invoke_result_t<Work&, Progress&>> {
    using Result = std::invoke_result_t<Work&, Progress&>;
    auto result = std::make_shared<std::optional<Result>>();
    const bool done = RunAndWait(window, texts, [work = std::move(work), result](Progress& progress) mutable {
        result->emplace(work(progress));
    });
    if (!done || !result->has_value())
        return std::nullopt;
    return std::move(*result);
}

// Tests hold the work here to act while it runs: the hook runs on the worker before each work starts
// (it should return once progress.cancelled() or its own release says so). An empty hook removes it.
void SetWorkerHoldForTests(std::function<void(Progress&)> hold);

} // namespace BackgroundWork
