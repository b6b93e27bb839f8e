#pragma once
// Test support that differs between POSIX systems and Windows: the process id, environment
// variables, and running a program as a child process with its output captured.

#include <string>
#include <utility>
#include <vector>

namespace common::testing {

int CurrentProcessId();

// Sets the variable for this process and the children it starts; nullptr removes it.
void SetEnvironmentValue(const char* name, const char* value);

struct ChildRun {
  std::string program;  // path of the executable
  std::vector<std::string> args;
  std::string dir;  // the child's working folder
  // Variables set for the child (nullptr: removed); this process's own are restored afterwards.
  std::vector<std::pair<std::string, const char*>> environment;
};

struct ChildResult {
  long long status = -1;  // exit status as the parent sees it (see StatusAsSeen); -1 if it did not exit
  std::string out;        // standard output, read from a pipe, byte for byte
  std::string err;        // standard error
};

// Runs the program and waits for it. Standard input is empty.
ChildResult RunChild(const ChildRun& run);

// A child's standard output with the line ends of the platform's text mode (CR LF on Windows)
// turned into "\n".
std::string WithLfLineEnds(const std::string& text);

// What a parent sees of a program's exit status: all 32 bits on Windows, the low 8 bits elsewhere.
long long StatusAsSeen(long long status);

}  // namespace common::testing
