// Runs the real kurvex binary in a temporary folder and compares its exact output and status.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "track/gtk_file.h"
#include "track/track_fixture.h"
#include "common/byte_io.h"
#include "common/file_io.h"
#include "common/test_process.h"
#include "object/track3do.h"
#include "object/track3do_fixture.h"

namespace {

namespace fs = std::filesystem;
using common::testing::StatusAsSeen;

// One finished run in the form the tests compare. The line ends are already unified, so expected
// texts can be written with "\n" on every platform.
struct RunResult {
  std::string out;  // with the line ends of the platform's text output turned into "\n"
  long long status = -1;  // as a parent process sees it: see StatusAsSeen
};

// Text as a program writes it to standard output on this platform: on Windows, the C runtime's
// text mode ends each line with CR LF.
std::string PlatformText(const std::string& text) {
#ifdef _WIN32
  // Puts a CR before each LF: "a\nb\n" becomes "a\r\nb\r\n".
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
#else
  return text;
#endif
}

// The folder separator a user types on this platform.
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Gives each test an empty folder that serves as the working folder of the binary, so file names
// in the messages stay short and Files() shows exactly what a run created. The tests write input
// files, call Kurvex, and compare text, status and the files left behind.
class KurvexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("kurvex_e2e_" + std::to_string(common::testing::CurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder left by an aborted run could carry the same name; its
    // files would upset the comparisons with Files().
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs kurvex with args in the temporary folder, its output going into a pipe; it must write
  // nothing to standard error. key_setting: value of TRACK_CIPHER_KEY, or nullptr to leave it
  // unset.
  common::testing::ChildResult KurvexRaw(const std::vector<std::string>& args, const char* key_setting = nullptr) {
    common::testing::ChildResult r =
        common::testing::RunChild({KURVEX_BINARY, args, dir_.string(), {{"TRACK_CIPHER_KEY", key_setting}}});
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(r.err, "");
    return r;
  }

  // Runs the binary and unifies its line ends, but first proves they were right: the unified text
  // is turned back into the platform's form and must equal the raw bytes. On Windows a lone LF
  // would come back as CR LF and show up as a difference. On other platforms a stray CR LF would
  // come back as a bare LF.
  RunResult Kurvex(const std::vector<std::string>& args, const char* key_setting = nullptr) {
    const common::testing::ChildResult raw = KurvexRaw(args, key_setting);
    RunResult r{common::testing::WithLfLineEnds(raw.out), raw.status};
    EXPECT_EQ(PlatformText(r.out), raw.out) << "every line must end as the platform's text output does";
    return r;
  }

  // Binary mode keeps the bytes as they are, so two files can be compared exactly, line ends
  // included.
  static std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The files the run left in the folder, by name.
  std::vector<std::string> Files() const {
    // A directory iterator gives no fixed order, so the names are sorted. The order is by
    // character code: "silver.GK2" comes before "silver.GTK", and expected lists must be written
    // that way. Subfolders appear by name, but their contents do not.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Binary mode writes the text unchanged, which lets a test choose LF or CR LF line ends itself.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }

  // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
  void WriteTrack(const kurvex::TrackFixture& track, const std::string& name) const {
    std::string err;
    ASSERT_TRUE(track.WriteTo((dir_ / name).string(), &err)) << err;
  }

  fs::path dir_;
};

// Two sections (a 100 m straight, then a 90-degree left-hand corner of radius 50 m), two traces
// level at 2 m, and in each section the usual walls: right barrier, road, left barrier, closing
// wall. It passes the wall check.
kurvex::TrackFixture ValidTrack() {
  // The two traces lie 5 m to either side of the centre line, inside the barriers at -6 and 6.
  kurvex::TrackFixture f({-5, 5});
  f.AddStraight(100);
  f.AddCorner(50, 90);
  for (int s = 0; s < 2; ++s) {
    for (int t = 0; t < 2; ++t) f.SetHeights(s, t, {.Alt = 2});
    // Unknown1, Zero1 and Zero2 are set to 3, 5 and 6 so that the -z mode has something to clear;
    // with zeros here its check would pass without any work being done.
    f.AddWall(s, {.From = -8, .To = -8, .Surface = 2048, .Unknown1 = 3, .Height = 1, .Zero1 = 5, .Zero2 = 6});
    f.AddWall(s, {.From = -6, .To = -6, .Surface = 1});
    f.AddWall(s, {.From = 6, .To = 6, .Surface = 2049, .Height = 1});
    // Surface 10 closes the wall group. Tests that need a broken track change or remove this
    // fourth wall.
    f.AddWall(s, {.From = 8, .To = 8, .Surface = 10});
  }
  return f;
}

// Every run starts with this text, whatever its option, so expected outputs are built as kBanner
// plus the lines of the mode.
const std::string kBanner =
    ">> ALWAYS PIPE OUTPUT! (kurvex .... > output.txt)\n"
    "KURVEX           v13-Jan-2001\n"
    "---------------------------------\n";

// Printed after the line that names the problem. It lists the six options that work on a .GTK; the
// -l mode, which the last tests run, is not among them.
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

// Covers the command lines that do no work. The option is taken from the first argument alone, so
// the "-x" after "t" and "silver" does not help, and it is shown in lower case: "-TX" is reported
// as '-tx'. An empty track name counts as a missing one. All of these end with status 0 and leave
// no file.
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

// The setting has the required 32 characters, but its last one, 'g', is not a hexadecimal digit.
// The folder holds no track, yet the status is 6 and not the 2 of a missing track, which shows
// that the key is checked first.
TEST_F(KurvexTest, MalformedKeySettingStopsBeforeReading) {
  const char* options[] = {"-t", "-r", "-f", "-z", "-s", "-x"};
  // The option table is ordered by function number: index 0 is "-t" with Function=2, and index 5
  // is "-x" with Function=7.
  for (int function = 2; function <= 7; ++function) {
    const RunResult r = Kurvex({options[function - 2], "silver"}, "0123456789abcdef0123456789abcdeg");
    EXPECT_EQ(r.out, kBanner + "Function=" + std::to_string(function) +
                         "\nTRACK_CIPHER_KEY must hold exactly 32 hexadecimal digits (the key words "
                         "k0 k1 k2 k3)\n");
    EXPECT_EQ(r.status, 6);
  }
  EXPECT_TRUE(Files().empty());
}

// Loads a track inside the test process, to look into what the binary wrote. It uses the default
// key, so it suits runs that left TRACK_CIPHER_KEY unset. The loader's messages are captured and
// dropped to keep them out of the test's own output.
bool LoadTrack(const std::string& path, kurvex::TrackDescription* td) {
  ::testing::internal::CaptureStdout();
  const bool loaded = kurvex::LoadGtk(path, cipher::kDefaultKey, td) == kurvex::LoadResult::kLoaded;
  ::testing::internal::GetCapturedStdout();
  return loaded;
}

// The lines each rewriting mode prints between loading and saving, for ValidTrack().
const std::string kFixLines =
    "curd3=         0, nextd3=         0\n"
    "curle=   1968503, nextle=   1546059\n"
    "angStart=    0.0000\xB0, angEnd=    0.0000\xB0\n"
    "heightStart=39370.0000, heightEnd=39370.0000\n"
    "length=   1968503\n"
    "nlength=   1546059\n"
    "sgrad=         0, egrad=         0\n"
    "nd1=         0, nd2=         0, nd3=         0\n";

// One rewriting mode: the option typed, the number expected after "Function=", the exit status,
// the lines between loading and saving, and a check on the .GK2 that was written, after it has
// been loaded again.
struct RewriteCase {
  const char* option;
  int function;
  long long status;  // the mode's whole status; a shell on a POSIX system sees its low 8 bits
  std::string lines;
  std::function<void(const kurvex::TrackDescription&)> check_gk2;
};

// These initializers read kFixLines, so the table must stay below it: objects at namespace scope
// in one file are initialized from top to bottom. Lengths are in units of which about 19685 make a
// metre, so the 100 m straight is 1968503 and the height of 2 m is 39370. The escapes \xB0 and
// \xB7 stand for single bytes in the output.
const RewriteCase kRewriteCases[] = {
    {"-r", 3, 12764,
     "Reversing track...\nReversing traces...\nReversing Traces...\n--Finished.\n"
     "Reversing elevations...\nReversing elevations order...\nReversing walls order...\n"
     "Reversing walls of section   0\nReversing walls of section   1\n",
     [](const kurvex::TrackDescription& td) {
       // ValidTrack() has the straight first and the corner second, so a reversed track starts
       // with the corner.
       EXPECT_EQ(td.sections[0].kind, 2);  // the corner comes first
       // The surfaces were 2048, 1, 2049, 10. Reversing brings the left barrier to the front,
       // while the closing wall has to stay last in its section.
       EXPECT_EQ(td.walls[0].Surface, 2049);
       EXPECT_EQ(td.walls[3].Surface, 10);
     }},
    {"-f", 4, 714,
     "Finding angle discontinuities...\n"
     "[  0\xB7 0] cn    0.0000\xB0 \n[  0\xB7 1] cn    0.0000\xB0 \n\xB7\xB7\xB7\n"
     "[  1\xB7 0] pc    0.0000\xB0 \n[  1\xB7 1] pc    0.0000\xB0 \n\xB7\xB7\xB7\n"
     "Fixing angle discontinuities...\n" + kFixLines + kFixLines,
     [](const kurvex::TrackDescription& td) { EXPECT_EQ(td.ElevationAt(1, 1).units.Alt, 39370); }},
    {"-z", 5, 658,
     "Clearing Unknown1, Unknown2, Zero1 and Zero2 values...\nRecalculating Delta4 and Delta5's.\n",
     [](const kurvex::TrackDescription& td) {
       // These fields held 3, 5 and 6 in ValidTrack(). The surface is checked as well, to show
       // that the rest of the wall is kept.
       EXPECT_EQ(td.walls[0].Unknown1, 0);
       EXPECT_EQ(td.walls[0].Zero1, 0);
       EXPECT_EQ(td.walls[0].Zero2, 0);
       EXPECT_EQ(td.walls[0].Surface, 2048);
     }},
    {"-s", 6, 1128, "Smoothie test calculations...\nSection    0/   2\nSection    1/   2\n",
     [](const kurvex::TrackDescription& td) { EXPECT_EQ(td.ElevationAt(0, 0).units.Alt, 39370); }},
    {"-x", 7, 1849, "Flattening all altitudes...\n",
     [](const kurvex::TrackDescription& td) {
       // The altitudes were all 39370 before. The count of 8 is two sections of four walls, so
       // flattening must not lose a wall.
       for (const auto& e : td.elevations) EXPECT_EQ(e.units.Alt, 0);
       EXPECT_EQ(td.WallCount(), 8);
     }},
};

// Runs each mode on the same .GTK and checks text, status and result. The modes differ only in
// their row of kRewriteCases, so a new rewriting mode needs a new row there.
TEST_F(KurvexTest, RewritingModesWriteGk2AndLeaveTheTrackAlone) {
  WriteTrack(ValidTrack(), "silver.GTK");
  // Kept to prove, byte by byte, that no mode writes to its input.
  const std::string gtk = ReadFile(dir_ / "silver.GTK");
  for (const RewriteCase& c : kRewriteCases) {
    // Without this, a mode that wrote nothing could pass on the .GK2 of the mode before it.
    fs::remove(dir_ / "silver.GK2");
    const RunResult r = Kurvex({c.option, "silver"});
    EXPECT_EQ(r.out, kBanner + "Function=" + std::to_string(c.function) +
                         "\nLoading GTK: 'silver.GTK'\n" + c.lines + "Saving to GK2: 'silver.GK2'\n")
        << c.option;
    // StatusAsSeen turns the whole status into what the parent gets. On a POSIX system 12764
    // arrives as 220, since 12764 - 49 * 256 = 220, and 1849 arrives as 57.
    EXPECT_EQ(r.status, StatusAsSeen(c.status)) << c.option;
    EXPECT_EQ(ReadFile(dir_ / "silver.GTK"), gtk) << c.option;
    kurvex::TrackDescription td;
    ASSERT_TRUE(LoadTrack((dir_ / "silver.GK2").string(), &td)) << c.option;
    c.check_gk2(td);
  }
  // Just these two names: a run must not leave a temporary file beside its result.
  EXPECT_EQ(Files(), (std::vector<std::string>{"silver.GK2", "silver.GTK"}));
}

TEST_F(KurvexTest, TrackNamesOfAnyLengthWork) {
  // 129 characters before the extension is added. The dot in "Silver.v2" shows that ".GTK" and
  // ".GK2" are appended to the name and do not replace what follows its last dot.
  const std::string name = std::string(120, 'n') + "Silver.v2";
  WriteTrack(ValidTrack(), name + ".GTK");
  // The upper-case option works like "-x", and an argument after the track name has no effect.
  const RunResult r = Kurvex({"-X", name, "ignored"});
  EXPECT_EQ(r.out, kBanner + "Function=7\nLoading GTK: '" + name + ".GTK'\nFlattening all altitudes...\n" +
                       "Saving to GK2: '" + name + ".GK2'\n");
  EXPECT_EQ(r.status, StatusAsSeen(1849));
  EXPECT_TRUE(fs::exists(dir_ / (name + ".GK2")));
}

// A track in a subfolder, typed with the platform's separator and in mixed case: the messages
// show the names as typed, and the .GK2 lands beside the .GTK with the case of the name typed,
// replacing the one of an earlier run.
TEST_F(KurvexTest, TrackInASubfolderKeepsTheNameAsTyped) {
  fs::create_directory(dir_ / "Tracks");
  WriteTrack(ValidTrack(), "Tracks/SilverStone.GTK");
  const std::string typed = std::string("Tracks") + kSeparator + "SilverStone";
  // The second round finds the .GK2 of the first already in place and must succeed in the same
  // way.
  for (int run = 0; run < 2; ++run) {
    const RunResult r = Kurvex({"-x", typed});
    EXPECT_EQ(r.out, kBanner + "Function=7\nLoading GTK: '" + typed + ".GTK'\nFlattening all altitudes...\n" +
                         "Saving to GK2: '" + typed + ".GK2'\n");
    EXPECT_EQ(r.status, StatusAsSeen(1849)) << "run " << run;
  }
  // Files() does not descend into folders, so the subfolder is listed here.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_ / "Tracks")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SilverStone.GK2", "SilverStone.GTK"}));
  // Nothing may land in the working folder itself, only beside the track.
  EXPECT_EQ(Files(), std::vector<std::string>{"Tracks"});
}

// Follows the configuration from the files to its effect: the values are printed, and the trk
// switch makes the track check report a height step. The step is a message and not an error, so
// the count stays 0 and the compile runs to the end.
TEST_F(KurvexTest, CompileReadsConfigurationAndChecksTheTrack) {
  kurvex::TrackFixture track = ValidTrack();
  track.SetHeights(1, 0, {.Alt = 3});  // a step of 1 m after section 0, trace 0
  WriteTrack(track, "silver.GTK");
  Write("silver.SET", "0.1\n2\n3\n4\n5\n6\n7\n100\n200\n300\n");
  std::string cfg;
  for (int i = 1; i <= 17; ++i) cfg += i == 16 ? "1 trk: track checks\n" : "0\n";
  Write("kurvex.cfg", cfg);
  const RunResult r = Kurvex({"-T", "silver"});
  const std::string expected =
      kBanner +
      "Function=2\n"
      "nu_l_one: 0.100000\nnu_l_two: 2.000000\nnu_d_one: 3.000000\nnu_d_two: 4.000000\n"
      "nu_d_three: 5.000000\ntexscale: 6.000000\nMAX_ERROR: 7.000000\n"
      "makewallpolys: 0\nslusetup: 0\ntrackload: 0\ntracksave: 0\ntso: 0\ntrackpolys: 0\n"
      "tracktex: 0\ntrackmanic: 0\ntrackgroove: 0\ntrackgrid: 0\ntrackextremities: 0\n"
      "strings: 0\nsound: 0\nlists: 0\nt15: 0\ntrk: 1\nnodes: 0\n"
      "Alt:   0.    0 !=   1.    0.  Gap=  -19685\n"
      "Checking TRK......\n"
      "Finished checking TRK.  Number of errors=0.\n";
  // Only the start is compared. The full text of a compile is covered by the test with every
  // switch off.
  EXPECT_EQ(r.out.substr(0, expected.size()), expected);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::exists(dir_ / "silver.N3D"));
}

// Pieces of 10, 20 and 40 m below 50 m, below 200 m and longer; corners cut with a chord error
// of at most 1 m.
const std::string kTuning = "50\n200\n10\n20\n40\n1\n1\n100\n100\n100\n";

// The times of the statistics vary from run to run: their digits are replaced by '#'.
std::string WithoutTimes(std::string out) {
  // Digits are replaced one for one, from each label up to the 's' of the seconds, so the width
  // and the number of decimals are still compared: "0.1234s" becomes "#.####s". A text without
  // these labels comes back unchanged.
  for (const char* label : {"Total time compiling: ", "             of which ", "                  and "}) {
    for (std::size_t at = out.find(label); at != std::string::npos; at = out.find(label, at + 1)) {
      for (std::size_t i = at + std::string(label).size(); i < out.size() && out[i] != 's'; ++i) {
        if (out[i] >= '0' && out[i] <= '9') out[i] = '#';
      }
    }
  }
  return out;
}

// Every switch off: the messages every compile prints, in order, and the statistics.
// Text repeated `times` times.
struct Repeated {
  // The operator lets an expected text say kRightBarrierPieces * 9 in the middle of a
  // concatenation. As * binds tighter than +, no parentheses are needed, and 0 times gives an
  // empty string.
  std::string text;
  friend std::string operator*(const Repeated& r, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += r.text;
    return out;
  }
};

// Pins the whole text of a compile, so any added, dropped or reordered message fails here. Apart
// from the tuning and configuration files, no side file exists: each missing one is reported, the
// stage still prints its closing line, and the run ends with status 0. In the statistics, 37
// polygons over 2 sections give the 18.50 per section.
TEST_F(KurvexTest, CompileWritesTheTrackWithItsUnconditionalMessages) {
  // The fixture's barriers stand outside the traces, so every face piece along them logs its
  // line and the missing trace on its outer side, and makes nothing.
  const Repeated kRightBarrierPieces{
      "latfrom=   -6.0000, latto=   -6.0000, wf=   -6.0000, wt=   -6.0000\nritet=-1, leftt=0\n"};
  const Repeated kLeftBarrierPieces{
      "latfrom=    6.0000, latto=    6.0000, wf=    6.0000, wt=    6.0000\nritet=1, leftt=-1\n"};
  WriteTrack(ValidTrack(), "silver.GTK");
  Write("silver.SET", kTuning);
  std::string cfg;
  for (int i = 1; i <= 17; ++i) cfg += "0\n";
  Write("kurvex.cfg", cfg);
  const RunResult r = Kurvex({"-t", "silver"});
  EXPECT_EQ(WithoutTimes(r.out),
            kBanner +
                "Function=2\n"
                "nu_l_one: 50.000000\nnu_l_two: 200.000000\nnu_d_one: 10.000000\nnu_d_two: 20.000000\n"
                "nu_d_three: 40.000000\ntexscale: 1.000000\nMAX_ERROR: 1.000000\n"
                "makewallpolys: 0\nslusetup: 0\ntrackload: 0\ntracksave: 0\ntso: 0\ntrackpolys: 0\n"
                "tracktex: 0\ntrackmanic: 0\ntrackgroove: 0\ntrackgrid: 0\ntrackextremities: 0\n"
                "strings: 0\nsound: 0\nlists: 0\nt15: 0\ntrk: 0\nnodes: 0\n"
                "Checking TRK......\n"
                "Finished checking TRK.  Number of errors=0.\n"
                "Error opening groove file: 'silver.GRV'\n"
                "Grooveadelic finished\n"
                "shadow constructed.\n"
                "Error opening shadow file: 'silver.SHW'\n"
                "Section shadowing file loaded.\n"
                "Initial lists created\n"
                "Could not load .ini file - 'silver.INI' - quite a big problem!\n"
                "Ini file loaded\n"
                "Error opening texture file: 'silver.TEX'\n"
                "Texture file loaded.\n"
                "Error opening FB file: 'silver.FB'\n"
                "FB file loaded.\n"
                "SLU List generated.\n"
                "VisList Generated.\n"
                // The straight is a hair under 100 m, so 4 pieces of the 20 m below 200 m.
                "SLU:   0(  0)/  2\n"
                "nupieces1=4, nupieces2=4, nupieces4=4\n"
                ":-D Straight 0, Slu 0, Wall 0\n" +
                kRightBarrierPieces * 9 +
                ":-D Straight 0, Slu 0, Wall 1\n" + kLeftBarrierPieces * 9 +
                ":-D Straight 0, Slu 0, Wall 2\n"
                "\n"
                "SLU:   1(  1)/  2\n"
                "nupieces=3\n"
                ":-D Corner 1, Slu 1, Wall 0\n" +
                kRightBarrierPieces * 21 +
                ":-D Corner 1, Slu 1, Wall 1\n" + kLeftBarrierPieces * 21 +
                ":-D Corner 1, Slu 1, Wall 2\n"
                "\n"
                "Polygons generated.\n"
                "PSFB Pointers generated.\n"
                "Track generated.\n"
                "About to load .TSO file...\n"
                "Could not load TSO file - major underbukser (file expected: 'silver.TSO')\n"
                "TSO file loaded & finished.\n"
                "37 polygons,         18.50per section,     18.50per split section\n"
                "0 groove polys,      0.00per section,      0.00per split section\n"
                "Total time compiling:       #.####s\n"
                "             of which       #.####s spent creating nodes\n"
                "                  and       #.####s spent adding trackside objects\n"
                "Track saved.\n");
  EXPECT_EQ(r.status, 0);
  // The track is written even though the groove, shadow, .INI, texture, FB and .TSO files were
  // missing.
  EXPECT_EQ(Files(), (std::vector<std::string>{"kurvex.cfg", "silver.GTK", "silver.N3D", "silver.SET"}));
  // The file read back: two SLUs and the TFOList of their main pieces.
  kurvex::Track3DO back;
  std::string err;
  ASSERT_TRUE(kurvex::Load(back, (dir_ / "silver.N3D").string(), &err)) << err;
  // One SLU for each of the two sections of ValidTrack().
  EXPECT_EQ(back.slus.size(), 2u);
  EXPECT_EQ(back.TFOList.size(), 3u);

  // The same run again gives the same bytes.
  const std::string first = ReadFile(dir_ / "silver.N3D");
  // The second run replaces the file of the first. Equal bytes mean that nothing in it depends on
  // the run, such as the time it was made.
  EXPECT_EQ(Kurvex({"-t", "silver"}).status, 0);
  EXPECT_EQ(ReadFile(dir_ / "silver.N3D"), first);
}

// The last section is never looked at by the wall check; one that cannot be closed stops the
// compile before anything is written.
TEST_F(KurvexTest, CompileStopsWithStatus4AtASectionItCannotClose) {
  // The broken section has to be the last one. In section 0 the wall check would report the
  // missing closing wall, and the run would not get as far as building the SLUs.
  kurvex::TrackFixture track = ValidTrack();
  track.Section(1).walls.pop_back();  // no closing wall
  WriteTrack(track, "silver.GTK");
  Write("silver.SET", kTuning);
  const RunResult r = Kurvex({"-t", "silver"});
  // The earlier messages are left out of the comparison; what matters is that the failure comes
  // right after the header line of SLU 1.
  EXPECT_NE(r.out.find("SLU:   1(  1)/  2\n"
                       "Section 1 has no closing wall (surface 10 at a wall group boundary).\n"
                       "Errors in GTK.  Aborting.\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.status, 4);
  // No .N3D, although section 0 had already been processed.
  EXPECT_EQ(Files(), (std::vector<std::string>{"silver.GTK", "silver.SET"}));
}

// The side files, one of them with a line that does not match: the stages up to the VisList,
// with every switch off, print exactly this.
TEST_F(KurvexTest, CompileReadsTheSideFilesAndBuildsTheVisList) {
  WriteTrack(ValidTrack(), "silver.GTK");
  Write("silver.SET", "50\n200\n10\n20\n40\n1\n0.05\n100\n100\n100\n");
  // The third line has a word where the fourth number belongs. Reading stops there with a message
  // that gives the line and the word, and the compile carries on.
  Write("silver.GRV", "GROOVE\n0 0 0.5 2 2\n1 0 0.5 four 2\n");
  // The first line is the number of entries, printed as num=2. The words at the ends of the
  // entries do not appear in the output.
  Write("silver.SHW", "2\n0 1 1 open\n1 0.5 0.25 woods\n");
  Write("silver.INI", "stall_19 = 0 0\nstall_0 = 20 -3\n");
  Write("silver.TEX", "0 0 0 45 45 ground.mip\n1 0 0 20 16 asphalt.mip road\n");
  Write("silver.FB", "50 50 25 25\n");
  const RunResult r = Kurvex({"-t", "silver"});
  const std::string expected =
      kBanner +
      "Function=2\n"
      "nu_l_one: 50.000000\nnu_l_two: 200.000000\nnu_d_one: 10.000000\nnu_d_two: 20.000000\n"
      "nu_d_three: 40.000000\ntexscale: 1.000000\nMAX_ERROR: 0.050000\n"
      "Checking TRK......\n"
      "Finished checking TRK.  Number of errors=0.\n"
      "Stopped reading 'silver.GRV' at line 3: expected a number, found 'four'.\n"
      "Grooveadelic finished\n"
      "shadow constructed.\n"
      "num=2\n"
      "[0] 0 1.000000 1.000000\n"
      "[1] 1 0.500000 0.250000\n"
      "Section shadowing file loaded.\n"
      "Initial lists created\n"
      "Ini file loaded\n"
      "Texture file loaded.\n"
      "FB file loaded.\n"
      "SLU List generated.\n"
      "VisList Generated.\n";
  // The comparison ends at the VisList; the messages about cutting the mesh follow after it.
  EXPECT_EQ(r.out.substr(0, expected.size()), expected);
}

// Tuning values the mesh cannot be cut with stop the compile before anything is built; without
// a tuning file every value is 0.
TEST_F(KurvexTest, CompileStopsWithStatus8OnUnusableTuningValues) {
  // No silver.SET yet, so all ten tuning values are 0. Only four of them are refused: the three
  // nu_d values and MAX_ERROR.
  WriteTrack(ValidTrack(), "silver.GTK");
  // The wall check runs before the tuning values are judged, so its lines come first even in a run
  // that is refused.
  const std::string checked = kBanner + "Function=2\nChecking TRK......\nFinished checking TRK.  Number of errors=0.\n";
  RunResult r = Kurvex({"-t", "silver"});
  EXPECT_EQ(r.out, checked +
                       "Tuning value nu_d_one = 0 (from 'silver.SET') must be greater than 0.\n"
                       "Tuning value nu_d_two = 0 (from 'silver.SET') must be greater than 0.\n"
                       "Tuning value nu_d_three = 0 (from 'silver.SET') must be greater than 0.\n"
                       "Tuning value MAX_ERROR = 0 (from 'silver.SET') must be greater than 0.\n"
                       "Errors in tuning values.  Aborting.\n");
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(Files(), std::vector<std::string>{"silver.GTK"});

  // Seven values, with MAX_ERROR = 100 exactly twice the radius of 50 m. The limit itself is
  // already too large, so this is the smallest value that is refused. The bucket capacities are
  // absent, stay 0 and draw no complaint.
  Write("silver.SET", "50\n200\n10\n20\n40\n1\n100\n");  // the corner's centre radius is 50 m
  r = Kurvex({"-t", "silver"});
  // Cuts off the banner and the printed tuning values, which other tests compare.
  EXPECT_EQ(r.out.substr(r.out.find("Checking TRK")),
            "Checking TRK......\nFinished checking TRK.  Number of errors=0.\n"
            "Tuning value MAX_ERROR = 100 (from 'silver.SET') must be less than twice the centre radius of every "
            "corner; the corner of section 1 has 50.000 m.\n"
            "Errors in tuning values.  Aborting.\n");
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(Files(), (std::vector<std::string>{"silver.GTK", "silver.SET"}));
}

// Tuning and configuration files saved by a Windows editor (CR LF line ends) read the same as
// with LF line ends. The track is missing, so the run stops right after reading them.
TEST_F(KurvexTest, ConfigurationWithCrLfLineEndsReadsAsWithLf) {
  std::string outputs[2];
  // Round 0 writes LF and round 1 writes CR LF under the same file names, so the second round
  // overwrites the files of the first.
  for (int crlf = 0; crlf < 2; ++crlf) {
    const std::string end = crlf ? "\r\n" : "\n";
    std::string set, cfg;
    for (const char* v : {"0.1", "2", "3", "4", "5", "6", "7.25", "100", "200", "300"}) set += v + end;
    for (int i = 1; i <= 17; ++i) cfg += (i == 1 || i == 16 ? "1 switched on" : "0") + end;
    Write("silver.SET", set);
    Write("kurvex.cfg", cfg);
    const RunResult r = Kurvex({"-t", "silver"});
    // Status 2 is the one for a track that cannot be opened.
    EXPECT_EQ(r.status, 2);
    outputs[crlf] = r.out;
  }
  // Equal outputs alone could both be wrong, so the lines below also look for the values
  // themselves.
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_NE(outputs[1].find("\nnu_l_one: 0.100000\n"), std::string::npos) << outputs[1];
  EXPECT_NE(outputs[1].find("\nMAX_ERROR: 7.250000\nmakewallpolys: 1\nslusetup: 0\n"), std::string::npos);
  EXPECT_NE(outputs[1].find("\ntrk: 1\nnodes: 0\n"), std::string::npos);
}

// Two faults in section 0 are both listed before the run stops, so the check does not end at the
// first one. The folder has no tuning file either, yet the status is 4 and not 8: wall errors stop
// the run before the tuning values are judged.
TEST_F(KurvexTest, CompileStopsWithStatus4OnWallErrors) {
  kurvex::TrackFixture track = ValidTrack();
  track.Section(0).walls[0].Height = 0;
  track.Section(0).walls[3].Surface = 11;
  // The same fault as in section 0, but it must not raise the count of 2.
  track.Section(1).walls[3].Surface = 11;  // the last section is never checked
  WriteTrack(track, "silver.GTK");
  const RunResult r = Kurvex({"-t", "silver"});
  EXPECT_EQ(r.out, kBanner +
                       "Function=2\n"
                       "Checking TRK......\n"
                       "1st wall of section 0 has <=0 height.\n"
                       "Last wall of section 0 is not surface type=10.\n"
                       "Finished checking TRK.  Number of errors=2.\n"
                       "Errors in GTK.  Aborting.\n");
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(Files(), std::vector<std::string>{"silver.GTK"});
}

// What every mode that reads a track prints before its first look at the .GTK.
std::string LoadingLines(int function) {
  // The compile, function 2, does not announce the file it loads; functions 3 to 7 do.
  return kBanner + "Function=" + std::to_string(function) + "\n" +
         (function == 2 ? "" : "Loading GTK: 'silver.GTK'\n");
}

// The compile also finds no tuning or configuration file here. Those are skipped silently, so the
// message about the track follows directly after "Function=2".
TEST_F(KurvexTest, MissingTrackStopsEveryModeWithoutWriting) {
  const char* options[] = {"-t", "-r", "-f", "-z", "-s", "-x"};
  for (int function = 2; function <= 7; ++function) {
    const RunResult r = Kurvex({options[function - 2], "silver"});
    EXPECT_EQ(r.out, LoadingLines(function) + "Cannot open GTK: 'silver.GTK'\n");
    EXPECT_EQ(r.status, 2);
  }
  EXPECT_TRUE(Files().empty());
}

// Feeds every mode four tracks it must refuse: one without traces, one without sections, one with
// 17 traces, and one whose header promises more than the file holds. The exact wording is left
// open; the message has to name the file, the status has to be 3, and no output file may appear.
TEST_F(KurvexTest, MalformedTrackStopsEveryModeWithoutWriting) {
  kurvex::TrackFixture no_traces({});
  no_traces.AddStraight(100);
  kurvex::TrackFixture no_sections({-5, 5});
  kurvex::TrackFixture too_many_traces(std::vector<double>(17, 1.0));
  too_many_traces.AddStraight(100);
  kurvex::TrackFixture truncated = ValidTrack();
  // The fixture cannot describe a wrong count itself, so its records are taken and only the
  // section count in the header is changed.
  kurvex::GtkRecords cut = truncated.Records();
  cut.header[kurvex::gtk::kSectionCount] = 1000000;  // far more sections than the file holds
  const char* options[] = {"-t", "-r", "-f", "-z", "-s", "-x"};
  for (const kurvex::TrackFixture* f : {&no_traces, &no_sections, &too_many_traces, &truncated}) {
    // For this entry the pointer serves just as a marker: the file is made from the altered
    // records, not from the fixture.
    if (f == &truncated) {
      std::string err;
      ASSERT_TRUE(kurvex::TrackFixture::WriteRecords((dir_ / "silver.GTK").string(), cut, &err)) << err;
    } else {
      WriteTrack(*f, "silver.GTK");
    }
    for (int function = 2; function <= 7; ++function) {
      const RunResult r = Kurvex({options[function - 2], "silver"});
      const std::string prefix = LoadingLines(function);
      EXPECT_EQ(r.out.substr(0, prefix.size()), prefix);
      // The search starts behind the loading lines, because for functions 3 to 7 those already
      // contain the file name.
      EXPECT_NE(r.out.find("silver.GTK", prefix.size()), std::string::npos) << r.out;
      EXPECT_EQ(r.status, 3) << r.out;
      EXPECT_EQ(Files(), std::vector<std::string>{"silver.GTK"});
    }
  }
  // A file of just four bytes ends with the same status as the tracks above.
  Write("silver.GTK", "GTRK");
  EXPECT_EQ(Kurvex({"-x", "silver"}).status, 3);
}

// A folder with the name of the output file makes the final replacement fail. The run must report
// this with status 5, leave the folder as it was, and clean up whatever it wrote on the way.
TEST_F(KurvexTest, Gk2ThatCannotBeWrittenFailsAndKeepsWhatIsThere) {
  WriteTrack(ValidTrack(), "silver.GTK");
  fs::create_directory(dir_ / "silver.GK2");
  const RunResult r = Kurvex({"-x", "silver"});
  const std::string prefix = LoadingLines(7) + "Flattening all altitudes...\nSaving to GK2: 'silver.GK2'\n";
  EXPECT_EQ(r.out.substr(0, prefix.size()), prefix);
  EXPECT_NE(r.out.find("silver.GK2", prefix.size()), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(Files(), (std::vector<std::string>{"silver.GK2", "silver.GTK"}));
  // Nothing may have been written into the folder either.
  EXPECT_TRUE(fs::is_empty(dir_ / "silver.GK2"));
}

// Writes a compiled track made by our own writer as dir/name.
void WriteSampleTrack(const fs::path& file, int slus, int sets) {
  // Builds the track in memory and turns it into bytes with the compiler's writer, so the tests of
  // the -l mode need no compile run first.
  kurvex::Track3DO track;
  kurvex::BuildSampleTrack(track, slus, sets);
  common::ByteWriter out;
  kurvex::WriteTrack3DO(track, out);
  std::string err;
  ASSERT_TRUE(common::WriteFileAtomically(file.string(), out.bytes(), &err)) << err;
}

// Five sets spread over a track of four SLUs have to appear in the .TSO once each. The option is
// typed in upper case and works like "-l".
TEST_F(KurvexTest, ListModeExportsEveryWrittenSetOnce) {
  WriteSampleTrack(dir_ / "ring.3DO", 4, 5);
  const RunResult r = Kurvex({"-L", "ring"});
  // No line break stands between the "Loaded" and the "Saved" message, nor after the last one; the
  // comparison depends on that.
  EXPECT_EQ(r.out, kBanner +
                       "Function=1\n"
                       "Function=1=Write .TSO file\n"
                       "Trying to load 3do: 'ring.3DO'\n"
                       "Loaded 3do: 'ring.3DO'"
                       "Saved TSO: 'ring.TSO'");
  EXPECT_EQ(r.status, 0);
  const std::string tso = ReadFile(dir_ / "ring.TSO");
  // The first line gives the number of sets, followed by the heading of the list.
  EXPECT_EQ(tso.rfind("# Trackside 'Sets': 5\nSet List\n", 0), 0u) << tso;
  std::vector<std::string> names;
  // Collects the name behind each ", set". With the match at 10 and the line end at 16, substr(12,
  // 4) gives "set3": the 2 skips the comma and the space.
  for (std::size_t at = tso.find(", set"); at != std::string::npos; at = tso.find(", set", at + 1)) {
    names.push_back(tso.substr(at + 2, tso.find('\n', at) - at - 2));
  }
  // Sorting leaves the order in the file open, while a set written twice would make the list
  // longer than five and fail.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"set0", "set1", "set2", "set3", "set4"}));
  EXPECT_EQ(Files(), (std::vector<std::string>{"ring.3DO", "ring.TSO"}));
}

TEST_F(KurvexTest, ListModeRefusesAMissingOrMalformedObjectFile) {
  const RunResult missing = Kurvex({"-l", "gone"});
  // Only the beginning is compared, so the text after the file name may vary.
  EXPECT_EQ(missing.out.rfind(kBanner + "Function=1\nFunction=1=Write .TSO file\n"
                                        "Trying to load 3do: 'gone.3DO'\n"
                                        "Cannot load 3do: cannot open 'gone.3DO'", 0), 0u)
      << missing.out;
  EXPECT_EQ(missing.status, 7);

  WriteSampleTrack(dir_ / "bad.3DO", 2, 2);
  std::string bytes = ReadFile(dir_ / "bad.3DO");
  // Takes 20 bytes off the end while the header keeps its old sizes, so the header claims more
  // than the file contains.
  bytes.resize(bytes.size() - 20);
  std::ofstream(dir_ / "bad.3DO", std::ios::binary) << bytes;
  const RunResult bad = Kurvex({"-l", "bad"});
  EXPECT_NE(bad.out.find("Cannot load 3do: 'bad.3DO' is malformed: its header claims"),
            std::string::npos) << bad.out;
  EXPECT_EQ(bad.status, 7);
  // Neither refused run may leave a .TSO behind.
  EXPECT_EQ(Files(), (std::vector<std::string>{"bad.3DO"}));

  // A .TSO that cannot be replaced (a folder of that name) is reported with status 5.
  WriteSampleTrack(dir_ / "ro.3DO", 1, 1);
  fs::create_directory(dir_ / "ro.TSO");
  const RunResult blocked = Kurvex({"-l", "ro"});
  // When saving fails, the "Loaded" line does end with a line break, unlike in a successful run.
  EXPECT_NE(blocked.out.find("Loaded 3do: 'ro.3DO'\nCannot save TSO: cannot replace 'ro.TSO'"),
            std::string::npos) << blocked.out;
  EXPECT_EQ(blocked.status, 5);
  EXPECT_TRUE(fs::is_directory(dir_ / "ro.TSO"));
}

TEST_F(KurvexTest, ListModeReadsTheConfigurationButNoTuningFile) {
  WriteSampleTrack(dir_ / "cfg.3DO", 1, 0);
  // Fifteen lines: t15 is the fifteenth switch and the only one on. The lines for trk and nodes
  // are absent, so both stay 0.
  std::ofstream(dir_ / "kurvex.cfg") << "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1 t15\n";
  // A readable tuning file under the track's name. If this mode read it, the nu_l_one line would
  // show up in the output.
  std::ofstream(dir_ / "cfg.SET") << "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
  const RunResult r = Kurvex({"-l", "cfg"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("nu_l_one"), std::string::npos);
  EXPECT_NE(r.out.find("t15: 1\ntrk: 0\nnodes: 0\nFunction=1=Write .TSO file\n"), std::string::npos);
  // The number after 0x is an address and changes between runs, so only the text before it is
  // searched for. Finding it shows that the switch took effect.
  EXPECT_NE(r.out.find("AddT15 @ 0x"), std::string::npos) << r.out;
  // A track without sets still gives a complete file: the count 0 and an empty list.
  EXPECT_EQ(ReadFile(dir_ / "cfg.TSO"), "# Trackside 'Sets': 0\nSet List\n");
}

}  // namespace
