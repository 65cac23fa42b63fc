#pragma once
// For the start-up benchmark's child programs: the wall clock (ns since the
// epoch) printed at the first idle event, then the end of the process
// without any teardown, which the benchmark does not time.

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace pandrel::bench {

[[noreturn]] inline void report_first_idle() {
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    std::printf("%lld\n", static_cast<long long>(ns));
    std::fflush(stdout);
    _exit(0);
}

}  // namespace pandrel::bench
