#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a desktop logout, Ctrl+C, a closed terminal) turned into an ordinary event:
// the handler only writes the signal's number into a pipe, and the event loop reads it and calls
// `onSignal`, so the window closes as its close button would and its shut-down runs once. The default
// handling comes back when the forwarder is destroyed.
class SignalForwarder : public QObject {
public:
    explicit SignalForwarder(std::function<void(int)> onSignal, QObject* parent = nullptr);
    ~SignalForwarder() override;
    SignalForwarder(const SignalForwarder&) = delete;
    SignalForwarder& operator=(const SignalForwarder&) = delete;

private:
    void readSignal();
    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    int readEnd_ = -1;
};

// For the modes without an event loop: the same signals are only noted, so that the write in progress
// finishes; the run then stops at its next step and ends with 128 + the signal's number.
void Note_Termination_Signals();
// The first noted signal, or 0.
int Noted_Signal();
