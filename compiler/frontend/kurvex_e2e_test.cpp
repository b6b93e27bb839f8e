// Runs the real kurvex binary in a temporary folder and compares its exact output and status.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  std::string out;
  int status = -1;  // the low 8 bits the system keeps
};

class KurvexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kurvex_e2e_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs kurvex with args in the temporary folder. key_setting: value of TRACK_CIPHER_KEY, or
  // nullptr to leave it unset.
  RunResult Kurvex(const std::vector<std::string>& args, const char* key_setting = nullptr) {
    const fs::path out_file = dir_ / ".stdout";
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(127);
      const int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(127);
      if (key_setting) setenv("TRACK_CIPHER_KEY", key_setting, 1);
      else unsetenv("TRACK_CIPHER_KEY");
      std::vector<char*> argv{const_cast<char*>(KURVEX_BINARY)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(KURVEX_BINARY, argv.data());
      _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    RunResult r;
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = ReadFile(out_file);
    fs::remove(out_file);
    return r;
  }

  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The files the run left in the folder, by name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

const std::string kBanner =
    ">> ALWAYS PIPE OUTPUT! (kurvex .... > output.txt)\n"
    "KURVEX           v13-Jan-2001\n"
    "---------------------------------\n";

const std::string kSyntax =
    "\nSyntax:  kurvex option trackname\n"
    "  where trackname = e.g. silver & option: -t\n"
    "-t: > loads trackname.GTK and trackname.TSO ( & many other files)\n"
    "    < outputs the new trackname.N3D\n"
    "-r: > loads trackname.GTK\n"
    "    < outputs trackname.GK2, where all Walls and Altitudes are reversed.\n"
    "-f: > loads trackname.GTK\n"
    "    < outputs a list of angle discontinuities and fixes them all.\n"
    "-z: > loads trackname.GTK\n"
    "    < outputs trackname.GK2, where all Zero1 and Zero2 values are zeroed.\n"
    "-s: > loads trackname.GTK\n"
    "    < outputs trackname.GK2, with all angles recalculated (smoooooooothy).\n"
    "-x: > loads trackname.GTK\n"
    "    < outputs trackname.GK2, with all altitudes flattened.\n"
    "\n\n";

TEST_F(KurvexTest, UsageTextEndsWithStatusZero) {
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } cases[] = {
      {{}, "Unknown option: ''\n"},
      {{"-q", "silver"}, "Unknown option: '-q'\n"},
      {{"-TX", "silver"}, "Unknown option: '-tx'\n"},
      {{"t", "silver", "-x"}, "Unknown option: 't'\n"},
      {{"-x"}, "Missing trackname after option: '-x'\n"},
      {{"-T", ""}, "Missing trackname after option: '-t'\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = Kurvex(c.args);
    EXPECT_EQ(r.out, kBanner + c.first_line + kSyntax) << testing::PrintToString(c.args);
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_TRUE(Files().empty());
}

TEST_F(KurvexTest, MalformedKeySettingStopsBeforeReading) {
  const char* options[] = {"-t", "-r", "-f", "-z", "-s", "-x"};
  for (int function = 2; function <= 7; ++function) {
    const RunResult r = Kurvex({options[function - 2], "silver"}, "0123456789abcdef0123456789abcdeg");
    EXPECT_EQ(r.out, kBanner + "Function=" + std::to_string(function) +
                         "\nTRACK_CIPHER_KEY must hold exactly 32 hexadecimal digits (the key words "
                         "k0 k1 k2 k3)\n");
    EXPECT_EQ(r.status, 6);
  }
  EXPECT_TRUE(Files().empty());
}

}  // namespace
