// Makes the calls that write files fail, as a full or failing disk makes
// them: from the call on, every write to a descriptor above 2 (the standard
// streams keep working), and every sync, fails with the given error. It
// cannot be undone: only for a child process that ends afterwards.
#pragma once

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace lnw::suite::test {

inline bool failWritesFromNow(int error) {
  const unsigned calls[] = {SYS_write,    SYS_pwrite64, SYS_writev,    SYS_pwritev,
                            SYS_pwritev2, SYS_fsync,    SYS_fdatasync, SYS_sync_file_range};
  const auto n = static_cast<unsigned char>(sizeof calls / sizeof calls[0]);
  std::vector<sock_filter> f;
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  // One of the calls: on to the test of its descriptor, past the others and
  // the "allow" after them.
  for (unsigned char i = 0; i < n; ++i)
    f.push_back(
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, calls[i], static_cast<unsigned char>(n - i), 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 2, 0, 1));
  f.push_back(BPF_STMT(BPF_RET | BPF_K,
                       SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A file-step hook for a child process: from the step that g_failWritesAt
// counts down to on (only once set), writes fail with g_failWritesWith.
inline int g_failWritesAt = 0;
inline int g_failWritesWith = 0;
inline void failWritesAtStep() {
  if (g_failWritesAt > 0 && --g_failWritesAt == 0 && !failWritesFromNow(g_failWritesWith)) _exit(9);
}

} // namespace lnw::suite::test
