#include "Signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Forwarded[] = {SIGTERM, SIGINT, SIGHUP};

int writeEnd = -1;
volatile std::sig_atomic_t noted = 0;

extern "C" void forwardSignal(int number) {
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1);
    errno = saved;
}

// Time a noted signal leaves the run to finish the step in progress (a write, the shut-down's saves) and
// end by itself; whatever it is stuck in then, the process ends.
constexpr unsigned GraceSeconds = 2;

extern "C" void endNow(int) {
    ::_exit(128 + int(noted));
}

extern "C" void noteSignal(int number) {
    if (noted != 0) // asked twice: at once
        ::_exit(128 + int(noted));
    noted = number;
    ::alarm(GraceSeconds);
}

void install(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Forwarded)
        ::sigaction(number, &action, nullptr);
}

} // namespace

SignalForwarder::SignalForwarder(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default handling
    readEnd_ = ends[0];
    writeEnd = ends[1];
    notifier_ = new QSocketNotifier(qintptr(readEnd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalForwarder::readSignal);
    install(forwardSignal);
}

SignalForwarder::~SignalForwarder() {
    if (readEnd_ < 0)
        return;
    install(SIG_DFL);
    ::close(writeEnd);
    writeEnd = -1;
    ::close(readEnd_);
}

void SignalForwarder::readSignal() {
    char byte = 0;
    while (::read(readEnd_, &byte, 1) == 1)
        if (onSignal_)
            onSignal_(int(byte));
}

void Note_Termination_Signals() {
    struct sigaction action = {};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    install(noteSignal);
}

void Forget_Termination_Signals() {
    ::alarm(0);
    install(SIG_DFL);
    ::signal(SIGALRM, SIG_DFL);
    noted = 0;
}

int Noted_Signal() {
    return int(noted);
}
