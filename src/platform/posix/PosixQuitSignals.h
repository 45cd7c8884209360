// Turns the signals that end a session (SIGTERM, SIGINT, SIGHUP) into a call on the event loop.
#pragma once

#include "platform/Native.h"

#include <QObject>

#include <csignal>
#include <functional>

class QSocketNotifier;

namespace duskwell::platform {

// A signal handler may do almost nothing, so it only writes a byte into a socket pair; the
// event loop reads it and calls onQuit there, where closing the panel and saving is safe.
// One instance at a time; the previous handlers come back when it is destroyed.
class PosixQuitSignals : public QObject, public Watch {
public:
    explicit PosixQuitSignals(std::function<void()> onQuit, QObject* parent = nullptr);
    ~PosixQuitSignals() override;

    PosixQuitSignals(const PosixQuitSignals&) = delete;
    PosixQuitSignals& operator=(const PosixQuitSignals&) = delete;

private:
    void drain();

    std::function<void()> m_onQuit;
    int m_fds[2] = {-1, -1}; // [0] written by the handler, [1] read by the event loop
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
    bool m_installed = false;
};

} // namespace duskwell::platform
