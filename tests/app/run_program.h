// Runs the built shell executable as a child process with its own environment and collects its
// exit code, stdout and stderr. A child that has not finished within the time limit is killed and
// reported as timed out, so a program that would run forever fails its test instead of hanging it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct ProgramRun {
  bool timedOut = false;
  int exitCode = -1;  // the exit status; 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs `program` with `args`; `env` is the whole environment ("NAME=value" entries).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, std::chrono::milliseconds limit);
