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

#include <fcntl.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace lnw::suite::test {

// everything: every call that changes the file system fails as well (names
// made, moved or removed, modes changed, files opened for writing), as on a
// disk remounted read-only.
inline bool failWritesFromNow(int error, bool everything = false) {
  const unsigned fdCalls[] = {SYS_write,    SYS_pwrite64, SYS_writev,    SYS_pwritev,
                              SYS_pwritev2, SYS_fsync,    SYS_fdatasync, SYS_sync_file_range};
  const unsigned pathCalls[] = {
      SYS_unlink,    SYS_unlinkat, SYS_rename, SYS_renameat, SYS_renameat2, SYS_mkdir,
      SYS_mkdirat,   SYS_rmdir,    SYS_chmod,  SYS_fchmod,   SYS_fchmodat,  SYS_truncate,
      SYS_ftruncate, SYS_link,     SYS_linkat, SYS_symlink,  SYS_symlinkat, SYS_creat};
  constexpr unsigned kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;
  // The program, with jumps to three labels patched once it is whole.
  enum Label : unsigned char { kFdTest, kFlagsAt1, kFlagsAt2, kDeny };
  std::vector<sock_filter> f;
  std::vector<std::pair<std::size_t, Label>> jumps;
  auto jumpIf = [&](unsigned nr, Label to) {
    jumps.emplace_back(f.size(), to);
    f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 0));
  };
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  for (unsigned nr : fdCalls)
    jumpIf(nr, kFdTest);
  if (everything) {
    for (unsigned nr : pathCalls)
      jumpIf(nr, kDeny);
    jumpIf(SYS_open, kFlagsAt1);
    jumpIf(SYS_openat, kFlagsAt2);
  }
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  std::size_t at[4] = {};
  // A descriptor above 2 fails; the standard streams keep working.
  at[kFdTest] = f.size();
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 2, 4, 5)); // to deny, else allow
  at[kFlagsAt1] = f.size();
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWriting, 2, 3));
  at[kFlagsAt2] = f.size();
  f.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
  f.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWriting, 0, 1));
  at[kDeny] = f.size();
  f.push_back(BPF_STMT(BPF_RET | BPF_K,
                       SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)));
  f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  for (const auto& [from, to] : jumps)
    f[from].jt = static_cast<unsigned char>(at[to] - from - 1);
  const sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A file-step hook for a child process: from the step that g_failWritesAt
// counts down to on (only once set), writes fail with g_failWritesWith (and
// with g_failEverything, every change of the file system).
inline int g_failWritesAt = 0;
inline int g_failWritesWith = 0;
inline bool g_failEverything = false;
inline void failWritesAtStep() {
  if (g_failWritesAt > 0 && --g_failWritesAt == 0 &&
      !failWritesFromNow(g_failWritesWith, g_failEverything))
    _exit(9);
}

} // namespace lnw::suite::test
