/*
 * Runs the parser with one value option, "--settings", and a limit of one file name, then compares
 * the fields of the result or its error text.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

namespace common {
namespace {

constexpr std::string_view kOptions[] = {"--settings"};

// The braced arguments live in this vector until the call returns, and the parser only views them
// through a span.
CommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args, kOptions, 1); }

TEST(CommandLineTest, FilesOptionsAndHelp) {
  CommandLine line = Parse({"--settings", "my.ini", "track.GTK"});
  EXPECT_EQ(line.error, "");
  EXPECT_FALSE(line.help);
  // A missing option shows up here as a mismatch with "", because operator[] inserts an empty
  // value.
  EXPECT_EQ(line.values["--settings"], "my.ini");
  EXPECT_EQ(line.files, std::vector<std::string>{"track.GTK"});

  line = Parse({"--settings=a b.ini"});
  EXPECT_EQ(line.values["--settings"], "a b.ini");
  EXPECT_TRUE(line.files.empty());

  EXPECT_TRUE(Parse({"-h"}).help);
  EXPECT_TRUE(Parse({"x.GTK", "--help"}).help);
  EXPECT_EQ(Parse({"--", "-odd name.GTK"}).files, std::vector<std::string>{"-odd name.GTK"});
  EXPECT_EQ(Parse({}).error, "");
}

TEST(CommandLineTest, RefusedArguments) {
  // In the last case a.GTK uses up the limit of 1, so the error names b.GTK.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--setings", "x.ini"}, "unknown option '--setings'"},
      {{"-"}, "unknown option '-'"},
      {{"--settings"}, "option '--settings' needs a value"},
      {{"a.GTK", "b.GTK"}, "too many file names: 'b.GTK'"},
  };
  for (const auto& [args, error] : cases) EXPECT_EQ(Parse(args).error, error);
}

}  // namespace
}  // namespace common
