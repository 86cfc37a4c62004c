#pragma once

#include "components/widgets/BackgroundWork.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <type_traits>
#include <utility>

// Holds the work of the next command on its worker until released or
// cancelled, so that a test can act while it runs (from a timer of the
// window's thread: the command waits for its work).
class WorkHold {
public:
    WorkHold() {
        BackgroundWork::SetWorkerHoldForTests([this](BackgroundWork::Progress& progress) {
            m_holding = true;
            while (!m_released && !progress.cancelled())
                QThread::msleep(5);
        });
    }
    ~WorkHold() { BackgroundWork::SetWorkerHoldForTests({}); }
    WorkHold(const WorkHold&) = delete;
    WorkHold& operator=(const WorkHold&) = delete;

    // Calls act on the window's thread once the work is held. An act that
    // answers bool is called again and again until it answers true (it waits
    // for something to show); act releases the work or cancels it.
    template <class Act> void whileHeld(Act act) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, act = std::move(act)]() mutable {
            if (!m_holding)
                return;
            if constexpr (std::is_same_v<std::invoke_result_t<Act&>, bool>) {
                if (!act())
                    return;
                poll->stop();
                poll->deleteLater();
            } else {
                poll->stop();
                poll->deleteLater();
                act();
            }
        });
        poll->start(10);
    }
    void release() { m_released = true; }

private:
    std::atomic<bool> m_holding = false, m_released = false;
};
