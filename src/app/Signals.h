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

// For the headless modes: the same signals are noted, so that the write in progress finishes; the run then
// stops at its next step (a wait for the game ends at once) and ends with 128 + the signal's number. A run
// that has not ended two seconds after the signal, or that gets a second one, ends then with that code.
void Note_Termination_Signals();
// Back to the default handling, with nothing noted.
void Forget_Termination_Signals();
// The first noted signal, or 0.
int Noted_Signal();
