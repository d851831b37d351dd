// Runs a piece of a test in a forked child, for what must not touch the test process itself: a
// resource limit (file size, address space) that the code under test runs into.
//
//   int rc = RunInChild([] { setrlimit(...); return Code() == expected ? 0 : 1; });
//   EXPECT_EQ(rc, 0);
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

// Whether the build runs under a sanitizer, whose shadow memory makes address-space limits useless.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QV_TEST_SANITIZED 1
#endif
#endif

// Starts fn in a forked child; its exit code is fn's result, 99 when fn throws.
inline pid_t StartChild(const std::function<int()>& fn) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  int rc = 99;
  try {
    rc = fn();
  } catch (...) {
  }
  _exit(rc);
}

// The child's exit code, or minus the signal that ended it.
inline int WaitChild(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1000;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

inline int RunInChild(const std::function<int()>& fn) { return WaitChild(StartChild(fn)); }

// Limits the calling process's address space to what it maps now plus `extra` bytes.
inline bool LimitAddressSpace(size_t extra) {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  if (!(statm >> pages)) return false;
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + extra;
  const rlimit rl{limit, limit};
  return setrlimit(RLIMIT_AS, &rl) == 0;
}
