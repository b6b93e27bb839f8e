// The scanner against the C library itself: the same formats run by fscanf over the same bytes
// (through fmemopen) must store the same values, answer the same count and, where the scan
// completes, stop at the same place.

#include "track/text_scanner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/test_process.h"

#ifdef _WIN32
#include <io.h>
#endif

namespace kurvex {
namespace {

// The formats the side file readers use, and "%lld", with the type of each stored value: d int,
// l long long, f float, s string.
struct Format {
  const char* format;
  const char* types;
};
const Format kFormats[] = {
    {"%d %f %f %f %f\n", "dffff"},        {"%s\n", "s"}, {"%d\n", "d"}, {"%d %f %f %[^\n]\n", "dffs"},
    {"%s", "s"},                          {"%*s%f%f", "ff"}, {"%*[^\n]\n", ""},
    {"%d %d %d %f %f %s%[^\n]\n", "dddffss"}, {"%f %f %f %f\n", "ffff"}, {"%lld %lld%*s%lld\n", "lll"},
};

struct Values {
  int ints[8] = {};
  long long longs[8] = {};
  float floats[8] = {};
  std::string strings[8];
};

struct Outcome {
  int count = 0;
  long position = 0;
  Values values;
};

// The bytes as a stream for fscanf. Windows has no fmemopen: there one temporary file, opened in
// binary mode and deleted when the program ends ("D"), is rewritten for each text.
#ifdef _WIN32
std::FILE* OpenBytes(std::string& bytes) {
  if (bytes.empty()) return nullptr;  // as fmemopen
  static std::FILE* const file = std::fopen(
      (std::filesystem::temp_directory_path() /
       ("text_scanner_" + std::to_string(common::testing::CurrentProcessId()))).string().c_str(),
      "w+bD");
  if (file == nullptr) return nullptr;
  std::rewind(file);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0 ||
      _chsize_s(_fileno(file), static_cast<long long>(bytes.size())) != 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    return nullptr;
  }
  return file;
}
void CloseBytes(std::FILE*) {}
#else
std::FILE* OpenBytes(std::string& bytes) { return fmemopen(bytes.data(), bytes.size(), "r"); }
void CloseBytes(std::FILE* file) { std::fclose(file); }
#endif

// fscanf over the bytes, repeated `calls` times from where the last call stopped.
std::vector<Outcome> Reference(const Format& f, const std::string& text, int calls) {
  std::string copy = text;
  std::FILE* file = OpenBytes(copy);
  std::vector<Outcome> out;
  if (file == nullptr) return out;  // fmemopen refuses an empty buffer; the caller skips those
  for (int c = 0; c < calls; ++c) {
    Outcome o;
    std::vector<std::vector<char>> buffers(8, std::vector<char>(text.size() + 1));
    void* p[8] = {};
    for (int i = 0; f.types[i] != 0; ++i) {
      if (f.types[i] == 'd') p[i] = &o.values.ints[i];
      else if (f.types[i] == 'l') p[i] = &o.values.longs[i];
      else if (f.types[i] == 'f') p[i] = &o.values.floats[i];
      else p[i] = buffers[i].data();
    }
    o.count = std::fscanf(file, f.format, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    o.position = std::ftell(file);
    for (int i = 0; f.types[i] != 0 && i < o.count; ++i) {
      if (f.types[i] == 's') o.values.strings[i] = buffers[i].data();
    }
    out.push_back(o);
  }
  CloseBytes(file);
  return out;
}

std::vector<Outcome> Ours(const Format& f, const std::string& text, int calls) {
  TextScanner scan(text);
  std::vector<Outcome> out;
  for (int c = 0; c < calls; ++c) {
    Outcome o;
    std::vector<ScanTarget> targets;
    for (int i = 0; f.types[i] != 0; ++i) {
      if (f.types[i] == 'd') targets.emplace_back(&o.values.ints[i]);
      else if (f.types[i] == 'l') targets.emplace_back(&o.values.longs[i]);
      else if (f.types[i] == 'f') targets.emplace_back(&o.values.floats[i]);
      else targets.emplace_back(&o.values.strings[i]);
    }
    o.count = scan.Scan(f.format, targets);
    o.position = static_cast<long>(scan.Position());
    out.push_back(o);
  }
  return out;
}

// Strings are compared up to a zero byte, which ends them for fscanf's caller.
std::string CString(const std::string& s) { return s.substr(0, s.find('\0')); }

void ExpectSame(const Format& f, const std::string& text) {
  constexpr int kCalls = 4;
  const std::vector<Outcome> ref = Reference(f, text, kCalls);
  const std::vector<Outcome> ours = Ours(f, text, kCalls);
  for (std::size_t c = 0; c < ref.size(); ++c) {
    const std::string where = std::string("format ") + testing::PrintToString(std::string(f.format)) + " on " +
                              testing::PrintToString(text) + ", call " + std::to_string(c);
    ASSERT_EQ(ours[c].count, ref[c].count) << where;
    const int stored = static_cast<int>(std::strlen(f.types));
    for (int i = 0; i < ref[c].count; ++i) {
      switch (f.types[i]) {
        case 'd': EXPECT_EQ(ours[c].values.ints[i], ref[c].values.ints[i]) << where; break;
        case 'l': EXPECT_EQ(ours[c].values.longs[i], ref[c].values.longs[i]) << where; break;
        case 'f': {
          std::uint32_t a, b;
          std::memcpy(&a, &ours[c].values.floats[i], 4);
          std::memcpy(&b, &ref[c].values.floats[i], 4);
          EXPECT_EQ(a, b) << where << ": " << ours[c].values.floats[i] << " vs " << ref[c].values.floats[i];
          break;
        }
        default: EXPECT_EQ(CString(ours[c].values.strings[i]), ref[c].values.strings[i]) << where;
      }
    }
    // Where a scan stops after a failed conversion depends on how far the C library looked
    // ahead; the readers stop there, so only complete scans must agree on the place.
    if (ref[c].count != stored && ref[c].count != kScanEnd) return;
    ASSERT_EQ(ours[c].position, ref[c].position) << where;
  }
}

TEST(TextScannerTest, ReadsWhatTheCLibraryReads) {
  const char* inputs[] = {
      "7 1.5 0.25 100 2\n8 -1.5 0.5 110.5 2.5\n",
      "  12\t-0.1  .5 5. 1e3\r\n",
      "1 2 3 4 5",  // no line end at the end
      "1 2 3\n4 5\n",
      "1 2 abc 4 5\n",
      "+3 +2.5 -0 0x1A 0x1p3\n",
      "-7 1e 1e+ 1E-2 0x.p1\n",
      "5 nan -NAN inf -Infinity\n",
      "5 infin 1 2 3\n",
      "5 nax 1 2 3\n",
      "99999999999 1 2 3 4\n-99999999999999999999 1 2 3 4\n2147483648 3.4e39 1e-46 1.0000001 0\n",
      "- 1 2 3 4\n",
      "1 - 2 3 4\n",
      "1 . 2 3 4\n",
      "1 0x 2 3 4\n",
      "12abc 1 2 3 4\n",
      "header_word\n1 0 0 5 2\n",
      "3\n1 0.5 0.75 a comment\n2 0.25 0.5\n3 1 1 last\n",
      "stall_19 = 10.5 -2\nstall_0 = 1 2\n",
      "\n\n   \n",
      "",
      "1 0 0 1.0 1.0 road.mip  the road\r\n0 0 0 45 45 default.mip\n",
      "2 1 0 2.5 3.5 kerb\n",
      "word\n\nnext line\n",
  };
  for (const Format& f : kFormats) {
    for (const char* in : inputs) {
      if (in[0] == 0) continue;
#ifdef _WIN32
      // Two inputs where MinGW's fscanf differs from glibc's: it reads "0x.p1" to its end where
      // glibc stops after "0x." (both store 0), and a %d beyond 32 bits saturates in its 32-bit
      // long where glibc's 64-bit long keeps the low 32 bits. The scanner is the same on both
      // systems and follows the Linux C library.
      if (std::strstr(in, "0x.p") != nullptr || std::strstr(in, "99999999999") != nullptr) continue;
#endif
      ExpectSame(f, in);
    }
  }
  // A zero byte is an ordinary character to fscanf, not the end of the text.
  for (const Format& f : kFormats) ExpectSame(f, std::string("1 2\0x 3 4\nab\0cd 5 6\n", 20));
}

// Random texts made of the pieces numbers, words and line ends are made of.
TEST(TextScannerTest, RandomTextsReadAsTheCLibraryReadsThem) {
  const char* pieces[] = {"12.5 ", "-3e2 ", "0.1 ", "7 ", "1",   "23", "-", "+", ".", "0", "x", "X", "e", "E", "p", "a", "n", "N", "i", "f",
                          "t",   "y",  "in", "nan", "inf", "inity", "stall_", "9", " ", " ", "\t", "\n",
                          "\n", "\r", ",", "#", "\xB0", std::string(1, '\0').c_str()};
  std::mt19937 gen(12345);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(1, 24);
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    for (int k = length(gen); k > 0; --k) {
      const std::size_t i = piece(gen);
      text += i + 1 == std::size(pieces) ? std::string(1, '\0') : std::string(pieces[i]);
    }
    for (const Format& f : kFormats) ExpectSame(f, text);
    if (HasFatalFailure()) return;
  }
}

// Long decimal numbers, where rounding to the nearest float shows: near halfway between two
// floats, at the edges of float's range and beyond them.
TEST(TextScannerTest, DecimalNumbersRoundAsTheCLibraryRoundsThem) {
  std::mt19937 gen(99);
  std::uniform_int_distribution<int> digit(0, 9), count(1, 12), exponent(-50, 40), choice(0, 3);
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    for (int k = 0; k < 4; ++k) {
      if (choice(gen) == 0) text += '-';
      for (int d = count(gen); d > 0; --d) text += static_cast<char>('0' + digit(gen));
      if (choice(gen) != 0) {
        text += '.';
        for (int d = count(gen); d > 0; --d) text += static_cast<char>('0' + digit(gen));
      }
      if (choice(gen) == 0) {
        text += 'e';
        text += std::to_string(exponent(gen));
      }
      text += ' ';
    }
    text += "\n";
    ExpectSame(kFormats[8], text);
    if (HasFatalFailure()) return;
  }
  // Halfway between 1 and the next float, and a hair either side of it.
  ExpectSame(kFormats[8], "1.000000059604644775390625 1.0000000596046447753906249 1.0000000596046447753906251 "
                          "3.4028235677973366e38\n");
}

TEST(TextScannerTest, ProblemsNameTheLineAndWhatWasFound) {
  struct Case {
    std::string text;
    const char* format;
    int line;
    std::string problem;
  } cases[] = {
      {"1 2 3\n\n4 abc 6\n", "%d %d %d %d %d", 3, "expected a whole number, found 'abc'"},
      {"1 2.5\n", "%f %f %f", 2, "expected a number, found the end of the file"},
      {"x", "%f", 1, "expected a number, found 'x'"},
      {"\n\n", "%s", 3, "expected a word, found the end of the file"},
      {std::string(100, 'w'), "%d", 1,
       "expected a whole number, found '" + std::string(40, 'w') + "...'"},
  };
  for (const Case& c : cases) {
    TextScanner scan{std::string_view(c.text)};
    int i[5];
    float f[3];
    std::string s;
    if (c.format[1] == 'd') scan.Scan(c.format, {&i[0], &i[1], &i[2], &i[3], &i[4]});
    else if (c.format[1] == 'f') scan.Scan(c.format, {&f[0], &f[1], &f[2]});
    else scan.Scan(c.format, {&s});
    EXPECT_EQ(scan.ProblemLine(), c.line) << c.text;
    EXPECT_EQ(scan.Problem(), c.problem) << c.text;
  }
}

// A reader that words its own messages runs one conversion at a time and asks where each value
// was; SkipLine reads a line as fgets does, an empty one included.
TEST(TextScannerTest, OneConversionAtATimeTellsWhereItsValueStarted) {
  using Got = TextScanner::Outcome;
  const std::string long_word(41, 'w'), word_of_forty(40, 'v');
  const std::string text = "head 12\nsecond 99\n  7 " + long_word + " -x\n" + word_of_forty + "\n\n";
  TextScanner scan{std::string_view(text)};
  long long l = 0;
  int i = 0;
  float f = 0;
  std::string s;
  EXPECT_EQ(scan.Word(nullptr), Got::kStored);
  EXPECT_EQ(scan.ValueWord(), "head");
  EXPECT_EQ(scan.LongLong(&l), Got::kStored);
  EXPECT_EQ(l, 12);
  scan.SkipLine();  // the line end after 12
  scan.SkipLine();  // the whole second line
  EXPECT_EQ(scan.Int(&i), Got::kStored);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(scan.ValueLine(), 3);
  EXPECT_EQ(scan.Float(&f), Got::kMismatch);
  EXPECT_EQ(scan.ValueWord(), std::string(40, 'w') + "...");
  EXPECT_EQ(scan.Problem(), "expected a number, found '" + std::string(40, 'w') + "...'");
  EXPECT_EQ(scan.Word(&s), Got::kStored);
  EXPECT_EQ(s, long_word);
  EXPECT_EQ(scan.Int(&i), Got::kMismatch);
  EXPECT_EQ(scan.ValueWord(), "-x");
  EXPECT_EQ(scan.ValueLine(), 3);
  EXPECT_EQ(scan.Word(&s), Got::kStored);
  EXPECT_EQ(s, "x");  // as in fscanf, the failed conversion took the sign
  EXPECT_EQ(scan.Word(&s), Got::kStored);
  EXPECT_EQ(scan.ValueWord(), word_of_forty);  // shown whole, without "..."
  EXPECT_EQ(scan.ValueLine(), 4);
  EXPECT_EQ(scan.Float(&f), Got::kEnd);
  EXPECT_EQ(scan.ValueLine(), 6);
  EXPECT_EQ(scan.ValueWord(), "");
  scan.SkipLine();
  EXPECT_TRUE(scan.AtEnd());
}

TEST(TextScannerTest, WordsOfAnyLengthAreReadWhole) {
  const std::string word(1 << 20, 'w');
  const std::string text = " " + word + "\n";
  TextScanner scan{std::string_view(text)};
  std::string got;
  EXPECT_EQ(scan.Scan("%s\n", {&got}), 1);
  EXPECT_EQ(got, word);
  EXPECT_TRUE(scan.AtEnd());
}

// Seeds for the side files' fuzz target: one small file of each kind.
TEST(SideFilesFuzzTest, WritesFuzzSeeds) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  const std::filesystem::path seeds = std::filesystem::path(dir) / "side_files_fuzzer";
  std::filesystem::create_directories(seeds);
  const struct {
    const char* name;
    const char* text;
  } files[] = {
      {"t.GRV", "GROOVE\n0 1.5 0.25 2 2.5\n1 -1.5 0.5 6 3\n2 0 1 15.5 2\n"},
      {"t.SHW", "2\n1 0.5 0.75 first\n2 0.25 0.5 second\n"},
      {"t.INI", "[pits]\nstall_0 = 10 -5\nstall_19 = 200 -5\n[grid]\nstall_0 = 20 -3\nstall_1 = 12.5 3\n"},
      {"t.TEX", "0 0 0 45 45 default.mip the default\n1 0 2 10.5 4 road.mip\n4003 0 2 5 3.5 groove.mip\n"},
      {"t.FB", "1 2 3 4\n0.5 -1.25 10 0.1\n"},
  };
  for (const auto& f : files) {
    std::ofstream(seeds / f.name, std::ios::binary) << f.text;
    EXPECT_TRUE(std::filesystem::exists(seeds / f.name));
  }
}

}  // namespace
}  // namespace kurvex
