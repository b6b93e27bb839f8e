/*
 * Turns the text of a profile file into a flat list of entries and fills settings structs from it.
 * Parse tags each entry with the number of its section header, and Get uses that number to stay
 * inside one section. The functions ending in Of query the entries through a Reader, which treats
 * empty text as missing and leaves a number or colour at its default when the text is unusable.
 * The functions that take a path first read the file, and SettingsFileProblem is where a read
 * error comes out.
 */
#include "model/settings.h"

#include <cctype>
#include <functional>

#include "common/file_io.h"
#include "model/numbers.h"

namespace elevo {
namespace {

// A settings file is a few hundred bytes; anything near this size is not one.
constexpr std::size_t kMaxSettingsSize = std::size_t(1) << 20;

std::string_view Trim(std::string_view s) {
  // CR counts as blank because Parse splits at LF only, so the CR of a CR LF line end is still on
  // the line.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string_view Unquoted(std::string_view v) {
  // The size check keeps a lone quote from serving as both the opening and the closing one. Blanks
  // inside the quotes stay, since trimming happens before this call.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// An unreadable file reads as an empty one.
ProfileFile ReadOrEmpty(const std::string& ini_path) {
  ProfileFile file;
  std::string err;
  // Read assigns the file only on success, so after a failure it is still the empty one built
  // above.
  ProfileFile::Read(ini_path, &file, &err);
  return file;
}

// The settings rules over one reading of the file.
class Reader {
 public:
  explicit Reader(const ProfileFile& file) : file_(file) {}
  std::optional<std::string> Text(const char* section, const char* key, std::size_t buffer) const {
    auto v = file_.Get(section, key, buffer);
    if (v && v->empty()) return std::nullopt;
    return v;
  }
  // A number; the default when missing or when it fails the check.
  template <typename T>
  void Number(const char* section, const char* key, std::size_t buffer, T* out,
              const std::function<bool(double)>& usable = [](double) { return true; }) const {
    const auto text = Text(section, key, buffer);
    if (!text) return;
    const double v = LeadingNumber(*text);
    if (!usable(v)) return;
    if constexpr (std::is_integral_v<T>) {
      // Integer fields are rounded first; when ToWord gives no value the field keeps its default.
      if (const auto w = ToWord(Nearest(v))) *out = *w;
    } else {
      *out = v;
    }
  }
  void ColourValue(const char* key, Colour* out) const {
    // A buffer of 7 leaves six characters, so "FF0000 ; red" is cut to "FF0000" and still parses.
    if (const auto text = Text("Plot", key, 7)) {
      if (const auto c = ParseColour(*text)) *out = *c;
    }
  }

 private:
  // Held by reference, so the ProfileFile must outlive the Reader.
  const ProfileFile& file_;
};

// A NaN compares false here and in NotNegative, so it would fail either check.
bool Positive(double v) { return v > 0; }
bool NotNegative(double v) { return v >= 0; }

}  // namespace

ProfileFile ProfileFile::Parse(std::string_view text) {
  ProfileFile file;
  // Without dropping the UTF-8 byte order mark, a header on the first line would not begin with
  // "[" and its section would be missed.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string section;
  // Stays -1 until the first header; key lines before that are skipped.
  int section_number = -1;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = Trim(text.substr(0, eol));
    // At the last line eol is npos, and npos + 1 would wrap to 0, remove nothing and loop forever.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // For "[Files]" close is 6, so 5 characters are taken after the bracket. With no closing
      // bracket the rest of the line is the name.
      section = std::string(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
      ++section_number;
      continue;
    }
    // The first "=" splits the line, so a value may itself contain "=".
    const std::size_t eq = line.find('=');
    if (section_number < 0 || eq == std::string_view::npos) continue;
    file.entries_.push_back({section_number, section, std::string(Trim(line.substr(0, eq))),
                             std::string(Unquoted(Trim(line.substr(eq + 1))))});
  }
  return file;
}

bool ProfileFile::Read(const std::string& path, ProfileFile* file, std::string* err) {
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, err, kMaxSettingsSize)) return false;
  *file = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return true;
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key,
                                            std::size_t buffer_size) const {
  // Only the first section of a name is searched.
  int first_section = -1;
  for (const Entry& e : entries_) {
    if (!SameName(e.section, section)) continue;
    if (first_section < 0) first_section = e.section_number;
    // A later section of the same name has another number and is passed over, even when the first
    // one lacks the key.
    if (e.section_number != first_section) continue;
    if (SameName(e.key, key)) {
      // One place of the buffer is for the terminator: size 20 keeps 19 characters. The test for 0
      // stops the unsigned subtraction from wrapping and returning the whole value.
      return e.value.substr(0, buffer_size == 0 ? 0 : buffer_size - 1);
    }
  }
  return std::nullopt;
}

std::optional<Colour> ParseColour(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  std::uint8_t c[3];
  for (int i = 0; i < 3; ++i) {
    int digits[2];
    for (int j = 0; j < 2; ++j) {
      const int ch = std::toupper(static_cast<unsigned char>(text[2 * i + j]));
      if (!std::isxdigit(ch)) return std::nullopt;
      // Upper-casing first lets one offset serve both cases: "A" is 65, and 65 - 48 - 7 = 10. The
      // pair "aB" gives 10 and 11, so 16 * 10 + 11 = 171.
      digits[j] = ch - 48 - (ch >= 'A' ? 7 : 0);
    }
    c[i] = static_cast<std::uint8_t>(16 * digits[0] + digits[1]);
  }
  return Colour{c[0], c[1], c[2]};
}

std::string FileNameOf(std::string_view value) {
  return std::string(value.substr(0, value.find_first_of(" \t")));
}

FileSettings ReadFileSettings(const std::string& ini_path) { return FileSettingsOf(ReadOrEmpty(ini_path)); }

FileSettings FileSettingsOf(const ProfileFile& file) {
  const Reader r(file);
  FileSettings s;
  // The cut to 19 characters comes before the search for a blank, so a trailing remark counts
  // towards the 19 but never ends up in the name.
  const auto name = [&](const char* key) { return FileNameOf(r.Text("Files", key, 20).value_or("")); };
  s.GTK_file = name("GTK_file");
  s.save_file = name("save_file");
  // Needs GTK_file to be set already; when both keys are missing both names stay empty.
  if (s.save_file.empty()) s.save_file = s.GTK_file;
  s.points_file = name("points_file");
  return s;
}

ZoomSettings ReadZoomSettings(const std::string& ini_path) { return ZoomSettingsOf(ReadOrEmpty(ini_path)); }

ZoomSettings ZoomSettingsOf(const ProfileFile& file) {
  const Reader r(file);
  ZoomSettings s;
  r.Number("Zoom", "HZoom_fast", 5, &s.HZoom_fast);
  r.Number("Zoom", "HZoom_speed", 8, &s.HZoom_speed, Positive);
  r.Number("Zoom", "HLargeScroll", 8, &s.HLargeScroll);
  r.Number("Zoom", "HSmallScroll", 8, &s.HSmallScroll);
  r.Number("Zoom", "VZoom_fast", 5, &s.VZoom_fast);
  r.Number("Zoom", "VZoom_speed", 8, &s.VZoom_speed, Positive);
  r.Number("Zoom", "VLargeScroll", 8, &s.VLargeScroll);
  r.Number("Zoom", "VSmallScroll", 8, &s.VSmallScroll);
  return s;
}

PlotSettings ReadPlotSettings(const std::string& ini_path) { return PlotSettingsOf(ReadOrEmpty(ini_path)); }

PlotSettings PlotSettingsOf(const ProfileFile& file) {
  const Reader r(file);
  PlotSettings s;
  // Three characters are kept here, so 1234 reads as 123.
  r.Number("Plot", "mtrace_points_high", 4, &s.mtrace_points_high, Positive);
  r.Number("Plot", "otrace_points_high", 4, &s.otrace_points_high, NotNegative);
  r.Number("Plot", "mtrace_points_low", 4, &s.mtrace_points_low, Positive);
  r.Number("Plot", "otrace_points_low", 4, &s.otrace_points_low, NotNegative);
  r.ColourValue("horizontalline_color", &s.horizontalline_color);
  r.ColourValue("verticalline_color", &s.verticalline_color);
  r.ColourValue("selectline_color", &s.selectline_color);
  r.Number("Plot", "camber_height_rate", 7, &s.camber_height_rate);
  r.Number("Plot", "min_heightlines_gap", 7, &s.min_heightlines_gap, Positive);
  r.ColourValue("backcolor", &s.backcolor);
  r.ColourValue("base_points_color", &s.base_points_color);
  r.ColourValue("base_foretrace_color", &s.base_foretrace_color);
  r.ColourValue("base_backtrace_color", &s.base_backtrace_color);
  return s;
}

std::string SettingsFileProblem(const std::string& ini_path) {
  ProfileFile file;
  std::string err;
  // An empty file reads successfully and so is no problem.
  return ProfileFile::Read(ini_path, &file, &err) ? std::string() : err;
}

std::string FileInFolder(const std::string& folder, const std::string& name) {
  // Returning early keeps a bare name relative; adding "/" would make it a path from the root. It
  // also guards back(), which needs a non-empty string.
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace elevo
