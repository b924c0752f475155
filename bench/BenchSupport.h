#pragma once

// Shared by the benchmarks: each one times the program's way of doing a job against a floor (the least the
// same job can cost, measured in the same run on the same machine) and prints one line:
//   <name>  median 1.23 ms  floor 0.80 ms  ratio 1.54  target <= 2.00

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

// Milliseconds one call of `job` takes.
template <class Job> double timeMs(Job&& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The milliseconds of `runs` calls of `job`.
template <class Job> std::vector<double> timeRuns(int runs, Job&& job) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeMs(job));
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

// Medians of `runs` calls of `measured` and of `floor`, called in turn after one untimed call of each, so
// that the machine's drift (clock speed, caches, other load) falls on both alike.
template <class Measured, class Floor> Comparison compare(int runs, Measured&& measured, Floor&& floor) {
    measured();
    floor();
    std::vector<double> measuredTimes, floorTimes;
    for (int i = 0; i < runs; ++i) {
        measuredTimes.push_back(timeMs(measured));
        floorTimes.push_back(timeMs(floor));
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
