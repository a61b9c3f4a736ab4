// A request as the very first of a process (the library loaded, nothing
// asked yet): `fluvap_first_process_request NAME` asks NAME's saturation
// pressure at 40 F and writes the request's thread CPU time in nanoseconds
// to stdout. fluvap_blend_bench runs it as a child process for each timing.
#include <cstdio>
#include <ctime>
#include <string>

#include "fluvap/Rprop.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string name = argv[1], a = "TS", b = "X", w = "P";
  float pval[3] = {40.0f, 1.0f, 0.0f};
  timespec t0{}, t1{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
  Rprop(name.data(), a.data(), b.data(), w.data(), static_cast<int>(name.size()),
        static_cast<int>(a.size()), static_cast<int>(b.size()), static_cast<int>(w.size()), pval);
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
  const long long ns = (static_cast<long long>(t1.tv_sec) - t0.tv_sec) * 1000000000LL +
                       (static_cast<long long>(t1.tv_nsec) - t0.tv_nsec);
  std::printf("%lld %.9g\n", ns, static_cast<double>(pval[2]));
  return pval[2] == -909.09f ? 1 : 0;
}
