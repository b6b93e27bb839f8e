/*
 * Runs a child process to its end with standard output read through a pipe and standard error
 * collected in a file. With just one pipe to drain, the child cannot block on a full error pipe
 * while the parent waits on the other. RunChild first changes this process's environment, which
 * the child inherits, then calls the platform's Run; the old values return when it is done. Since
 * the environment is shared by the whole process, runs must not overlap on several threads.
 */
#include "common/test_process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace common::testing {
namespace {

std::string ReadAndRemove(const std::string& path) {
  std::string text;
  {
    // The inner scope closes the file before it is removed, which Windows requires. A file that
    // cannot be opened gives an empty text.
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::remove(path.c_str());
  return text;
}

// Applies the run's variables and puts the old values back when it goes out of scope.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<std::pair<std::string, const char*>>& changes) {
    for (const auto& [name, value] : changes) {
      const char* old = std::getenv(name.c_str());
      // Copied, because changing the variable may invalidate the pointer from getenv; nullopt
      // keeps "not set" apart from an empty value.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      SetEnvironmentValue(name.c_str(), value);
    }
  }
  ~ScopedEnvironment() {
    // Backwards, so that a name listed twice ends with its first saved value, the one from before
    // the run.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      SetEnvironmentValue(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Standard error goes to a file beside the working folder, so that it never shows among the
// files the child leaves in it.
std::string ErrorFileFor(const ChildRun& run) {
  return std::filesystem::path(run.dir).lexically_normal().string() + ".stderr";
}

#ifdef _WIN32

// One argument as the C runtime's command-line parser reads it back: quoted, with backslashes
// doubled only where they precede a quote.
std::string Quoted(const std::string& arg) {
  std::string q = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, each backslash is doubled and one more escapes the quote: one backslash and
    // a quote become three and a quote. Before other characters they stay as they are.
    q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    q += c;
  }
  // Trailing backslashes would otherwise escape the closing quote.
  q.append(2 * backslashes, '\\');
  return q + "\"";
}

ChildResult Run(const ChildRun& run) {
  ChildResult result;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return result;
  // The child needs just the write end; the read end stays with the parent.
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  const std::string err_file = ErrorFileFor(run);
  HANDLE err = CreateFileA(err_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = write_end;
  startup.hStdError = err;
  std::string command = Quoted(run.program);
  for (const std::string& a : run.args) command += " " + Quoted(a);
  PROCESS_INFORMATION child{};
  const bool started = CreateProcessA(run.program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      run.dir.c_str(), &startup, &child);
  // The parent's copy must go, or ReadFile would never see the pipe's end after the child exits.
  CloseHandle(write_end);
  CloseHandle(err);
  CloseHandle(in);
  if (started) {
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(read_end, chunk, sizeof chunk, &n, nullptr) && n > 0) result.out.append(chunk, n);
    // Waits after draining the pipe, since a child blocked on a full pipe would never exit.
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 0;
    // The code is unsigned, so a child returning -1 shows as 4294967295, distinct from the -1 of a
    // failed start.
    if (GetExitCodeProcess(child.hProcess, &code)) result.status = code;
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  CloseHandle(read_end);
  result.err = ReadAndRemove(err_file);
  return result;
}

#else

ChildResult Run(const ChildRun& run) {
  ChildResult result;
  const std::string err_file = ErrorFileFor(run);
  int out_pipe[2];
  if (pipe(out_pipe) != 0) return result;
  std::vector<char*> argv{const_cast<char*>(run.program.c_str())};
  for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Opened before chdir, so a relative path still counts from the parent's folder; a relative
    // program path is resolved after it, in run.dir.
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (chdir(run.dir.c_str()) != 0 || err < 0 || in < 0 || dup2(in, 0) < 0 || dup2(out_pipe[1], 1) < 0 ||
        dup2(err, 2) < 0) {
      // _exit skips the exit handlers and stream buffers copied from the parent. The status 127
      // also stands for a failed execv.
      _exit(127);
    }
    close(out_pipe[0]);
    close(out_pipe[1]);
    execv(run.program.c_str(), argv.data());
    _exit(127);
  }
  // Without this the read loop would wait forever, as the parent itself would hold a write end.
  close(out_pipe[1]);
  char chunk[4096];
  ssize_t n;
  while ((n = read(out_pipe[0], chunk, sizeof chunk)) > 0) result.out.append(chunk, std::size_t(n));
  close(out_pipe[0]);
  int wstatus = 0;
  // After a failed fork or a death by signal the status stays -1.
  if (pid > 0 && waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  result.err = ReadAndRemove(err_file);
  return result;
}

#endif

}  // namespace

int CurrentProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return getpid();
#endif
}

void SetEnvironmentValue(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");  // an empty value removes the variable
#else
  if (value) setenv(name, value, 1);
  else unsetenv(name);
#endif
}

ChildResult RunChild(const ChildRun& run) {
  ScopedEnvironment environment(run.environment);
  return Run(run);
}

std::string WithLfLineEnds(const std::string& text) {
#ifdef _WIN32
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a CR just before an LF; a lone CR stays, so CR CR LF becomes CR LF.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  }
  return lf;
#else
  return text;
#endif
}

long long StatusAsSeen(long long status) {
#ifdef _WIN32
  return status;
#else
  // 256 becomes 0 and -1 becomes 255.
  return status & 0xFF;
#endif
}

}  // namespace common::testing
