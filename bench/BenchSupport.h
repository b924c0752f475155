#pragma once

// Shared by the benchmarks: each one times the program's way of doing a job against a floor (the least the
// same job can cost, measured in the same run on the same machine) and prints one line:
//   <name>  median 1.23 ms  floor 0.80 ms  ratio 1.54  target <= 2.00

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace bench {

// SKARNHOLD_BENCH_QUICK=1 (set by ctest): every measurement once, only to show that the benchmark still runs
// to its end; the figures of a single run mean nothing, so a missed target does not fail it.
inline bool quick() {
    const char* value = std::getenv("SKARNHOLD_BENCH_QUICK");
    return value && *value && std::strcmp(value, "0") != 0;
}

// `runs`, or 1 in the quick mode.
inline int runs(int runs) {
    return quick() ? 1 : runs;
}

// The exit status of a benchmark that ran to its end: 1 when a target was missed, outside the quick mode.
inline int exitStatus(bool met) {
    return met || quick() ? 0 : 1;
}

// Cpu counts only the time the calling thread ran (its system calls included), so that other work on
// the machine does not land in the figures; Wall is for jobs that wait on the disk or on other processes.
enum class Clock { Cpu, Wall };

inline double nowMs(Clock clock) {
    if (clock == Clock::Cpu) {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Milliseconds one call of `job` takes.
template <class Job> double timeMs(Job&& job, Clock clock = Clock::Cpu) {
    const double start = nowMs(clock);
    job();
    return nowMs(clock) - start;
}

// The milliseconds of `runs` calls of `job`.
template <class Job> std::vector<double> timeRuns(int runs, Job&& job, Clock clock = Clock::Cpu) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeMs(job, clock));
    return times;
}

inline double median(std::vector<double> times) {
    if (times.empty())
        return 0.0;
    std::sort(times.begin(), times.end());
    const std::size_t mid = times.size() / 2;
    return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2.0;
}

struct Comparison {
    double medianMs = 0.0;
    double floorMs = 0.0;
    double ratio() const { return floorMs > 0.0 ? medianMs / floorMs : 0.0; }
};

// Medians of `runs` calls of `measured` and of `floor`, after one untimed call of each. The two are called
// in pairs, in an order drawn afresh for each pair, so that drift and periodic disturbances (clock speed,
// caches, the scheduler's time slices) fall on both alike.
template <class Measured, class Floor>
Comparison compare(int runs, Measured&& measured, Floor&& floor, Clock clock = Clock::Cpu) {
    measured();
    floor();
    std::minstd_rand coin(20240601);
    std::vector<double> measuredTimes, floorTimes;
    for (int i = 0; i < runs; ++i) {
        if (coin() % 2) {
            measuredTimes.push_back(timeMs(measured, clock));
            floorTimes.push_back(timeMs(floor, clock));
        } else {
            floorTimes.push_back(timeMs(floor, clock));
            measuredTimes.push_back(timeMs(measured, clock));
        }
    }
    return {median(measuredTimes), median(floorTimes)};
}

// Prints the benchmark's line; true when the ratio meets the target.
inline bool report(const char* name, const Comparison& c, double target) {
    const bool met = c.ratio() <= target;
    std::printf("%s  median %.2f ms  floor %.2f ms  ratio %.2f  target <= %.2f%s\n", name, c.medianMs,
                c.floorMs, c.ratio(), target, met ? "" : "  MISSED");
    std::fflush(stdout);
    return met;
}

} // namespace bench
