#pragma once

// The moment a benchmarked window is on screen, as its process reports it to bench_window.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

// Delivers events until the window is exposed (its first frame can be drawn), at most five seconds.
inline bool waitUntilShown(QWidget* window) {
    const QDeadlineTimer deadline(5000);
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
    return true;
}

// "shown <ms> <KB>": the steady clock, which every process of the machine shares, and the peak resident size.
inline void printShown() {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("shown %.3f %ld\n", ms, usage.ru_maxrss);
    std::fflush(stdout);
}
