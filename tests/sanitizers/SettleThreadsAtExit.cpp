// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Linked into every executable of the sanitizer build only.
//
// LeakSanitizer checks for leaks at exit by stopping every thread of the
// process and reading its stack and thread-local storage. A thread that Qt has
// already waited for (QThread::wait returns once the thread's function is
// done) may still be tearing itself down inside the C library at that moment;
// reading its half-freed storage crashes LeakSanitizer's own tracer ("Tracer
// caught signal 11"), and the test fails although nothing leaked. So before
// the check, wait until every other thread is gone from the kernel's list, or
// a short time has passed when a thread stays on purpose.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

// The number of threads of this process, from /proc; 0 when it cannot be read.
int threadCount()
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        ++count;
    return error ? 0 : count;
}

void settleThreads()
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(2);
    while (threadCount() > 1 && steady_clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(1));
}

// Registered while the executable's statics are made: after the sanitizer
// runtime registered its leak check and before Qt registers the destructors of
// its global objects (which stop Qt's own threads). Exit handlers run in the
// reverse order, so this runs after Qt's and just before the check.
[[maybe_unused]] const int registered = std::atexit(settleThreads);

} // namespace
