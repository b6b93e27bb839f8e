#pragma once
// The settings file elevo.ini: a Windows profile file of [sections] and key=value lines, read
// with the rules of the system's private-profile reader. The editor never writes it.
//
// Section and key names match without regard to case; the first section of a name is the one
// searched, and in it the first line of a key. Blanks around names and values are dropped, and
// a value enclosed in matching single or double quotes loses them. Each value is read into a
// buffer of a fixed size and so cut to size - 1 characters. A missing file, section or key, or
// an empty value, gives the default listed with each field below.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace elevo {

inline constexpr const char* kSettingsFileName = "elevo.ini";

// The lines of a profile file.
class ProfileFile {
 public:
  // Parses the text of a profile file.
  static ProfileFile Parse(std::string_view text);
  // Reads a profile file; false with a message naming the file when it cannot be read.
  static bool Read(const std::string& path, ProfileFile* file, std::string* err);

  // The value of a key cut to buffer_size - 1 characters, or nullopt when the section or the key
  // is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key,
                                 std::size_t buffer_size) const;

 private:
  struct Entry {
    int section_number;  // counts the section headers, so that repeated names stay apart
    std::string section;
    std::string key;
    std::string value;
  };
  std::vector<Entry> entries_;  // in file order
};

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Colour&) const = default;
  // The colour as one number: red + 256 green + 65536 blue.
  std::uint32_t Value() const { return red + 256u * green + 65536u * blue; }
};

// A colour written as six hexadecimal digits RRGGBB (either case); nullopt for anything else.
std::optional<Colour> ParseColour(std::string_view text);

// A file name from [Files]: the value (already cut to 19 characters) up to its first space or TAB.
std::string FileNameOf(std::string_view value);

// [Files]. Names are at most 19 characters, in the program's folder.
struct FileSettings {
  std::string GTK_file;     // no default: empty when missing
  std::string save_file;    // default: GTK_file (save in place)
  std::string points_file;  // default: empty, no base points
};

// [Zoom]. A zoom speed that is missing or not above 0 takes its default.
struct ZoomSettings {
  int HZoom_fast = 5;
  double HZoom_speed = 0.1;
  double HLargeScroll = 0.9;
  double HSmallScroll = 0.1;
  int VZoom_fast = 5;
  double VZoom_speed = 0.1;
  double VLargeScroll = 0.9;
  double VSmallScroll = 0.1;
};

// [Plot]. A selected-trace segment count or a height line gap that is missing or not above 0
// takes its default; the other-trace counts may be 0 (other traces hidden).
struct PlotSettings {
  int mtrace_points_high = 400;
  int otrace_points_high = 100;
  int mtrace_points_low = 100;
  int otrace_points_low = 25;
  Colour horizontalline_color = {0x80, 0x80, 0x80};
  Colour verticalline_color = {0xC8, 0xC8, 0xC8};
  Colour selectline_color = {0xFF, 0x00, 0xFF};
  double camber_height_rate = 0.3;
  double min_heightlines_gap = 30;
  Colour backcolor = {0xFF, 0xFF, 0xFF};
  Colour base_points_color = {0xFF, 0x00, 0x00};
  Colour base_foretrace_color = {0x00, 0x00, 0xFF};
  Colour base_backtrace_color = {0x00, 0xA0, 0x00};
};

// Each reads the file anew, as the editor does every time it needs a value. A file that cannot
// be read gives all defaults.
FileSettings ReadFileSettings(const std::string& ini_path);
ZoomSettings ReadZoomSettings(const std::string& ini_path);
PlotSettings ReadPlotSettings(const std::string& ini_path);

// The same from a file already read.
FileSettings FileSettingsOf(const ProfileFile& file);
ZoomSettings ZoomSettingsOf(const ProfileFile& file);
PlotSettings PlotSettingsOf(const ProfileFile& file);

// Empty when the settings file can be read, else a message naming it and the problem.
std::string SettingsFileProblem(const std::string& ini_path);

// The path of a file named in the settings: the name in the program's folder.
std::string FileInFolder(const std::string& folder, const std::string& name);

}  // namespace elevo
