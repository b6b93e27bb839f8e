/*
 * Turns TOML text into a WallProfile by laying the keys it finds over the struct's defaults. The
 * file variant loads the bytes and hands them to the text variant, which parses them and passes
 * the root table to a ProfileReader. The reader checks key names first, then types and ranges, and
 * last the barrier as a whole. The first mistake ends the work: its message is kept in the reader,
 * false travels back up, and the caller's profile stays as it was.
 */
#include "track_fit/wall_profile.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <toml++/toml.h>

#include "common/file_io.h"

namespace trackfit {

namespace {

constexpr std::size_t kMaxProfileSize = 1 << 20;

class ProfileReader {
 public:
  explicit ProfileReader(const std::string& name) : name_(name) {}
  bool Read(const toml::table& root, WallProfile* out);
  const std::string& error() const { return error_; }

 private:
  // Returns false so that a check can record its message and leave in one statement. Line and
  // column are raised to at least 1, so a node without a source position still gives a usable
  // place.
  bool Fail(const toml::source_region& at, const std::string& what) {
    error_ = name_ + ":" + std::to_string(std::max<unsigned>(at.begin.line, 1)) + ":" +
             std::to_string(std::max<unsigned>(at.begin.column, 1)) + ": " + what;
    return false;
  }
  bool OnlyKeys(const toml::table& t, std::initializer_list<std::string_view> keys, const std::string& where);
  bool Metres(const toml::node& node, const std::string& what, double low, double high, double* out);
  bool Integer(const toml::node& node, const std::string& what, std::int32_t* out);
  bool ReadBand(const toml::node& node, const std::string& what, bool kerb, Band* band, KerbPlaces* places);

  std::string name_;
  std::string error_;
};

// Refuses misspelt keys, which would otherwise be skipped and silently leave a default in force.
// The error points at the key, not its value.
bool ProfileReader::OnlyKeys(const toml::table& t, std::initializer_list<std::string_view> keys, const std::string& where) {
  for (auto&& [key, value] : t) {
    bool known = false;
    for (std::string_view k : keys) known = known || key.str() == k;
    if (!known) {
      std::string list;
      for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      return Fail(key.source(), "unknown key '" + std::string(key.str()) + "' in " + where + " (known: " + list + ")");
    }
  }
  return true;
}

bool ProfileReader::Metres(const toml::node& node, const std::string& what, double low, double high, double* out) {
  if (const auto* i = node.as_integer()) *out = double(i->get());
  else if (const auto* f = node.as_floating_point()) *out = f->get();
  else return Fail(node.source(), what + " must be a number of metres");
  // Written as a negated "inside" test so that nan, which TOML allows as a float, fails too. By
  // now *out already holds the refused value, which is harmless because Read passes fields of its
  // local profile.
  if (!(*out >= low && *out <= high)) {
    char range[64];
    std::snprintf(range, sizeof range, " must lie between %g and %g m", low, high);
    return Fail(node.source(), what + range);
  }
  return true;
}

bool ProfileReader::Integer(const toml::node& node, const std::string& what, std::int32_t* out) {
  const auto* i = node.as_integer();
  // The range is tested on the 64-bit value before the cast: 4294967296 is refused instead of
  // being narrowed to 0. A float such as 3.0 is refused as well.
  if (i == nullptr || i->get() < INT32_MIN || i->get() > INT32_MAX) return Fail(node.source(), what + " must be a whole number");
  *out = static_cast<std::int32_t>(i->get());
  return true;
}

// Overwrites only the fields whose keys are present, so the band must arrive holding its defaults.
// `places` changes only for a "where" key, which OnlyKeys lets through for the kerb alone.
bool ProfileReader::ReadBand(const toml::node& node, const std::string& what, bool kerb, Band* band, KerbPlaces* places) {
  const toml::table* t = node.as_table();
  if (t == nullptr) return Fail(node.source(), what + " must be a table");
  if (!(kerb ? OnlyKeys(*t, {"width", "surface", "height", "zero2", "where"}, what)
             : OnlyKeys(*t, {"width", "surface", "height", "zero2"}, what))) {
    return false;
  }
  if (const toml::node* v = t->get("width"); v != nullptr && !Metres(*v, what + " width", 0, 100, &band->width)) return false;
  if (const toml::node* v = t->get("height"); v != nullptr && !Metres(*v, what + " height", 0, 100, &band->height)) return false;
  if (const toml::node* v = t->get("surface"); v != nullptr && !Integer(*v, what + " surface", &band->surface)) return false;
  if (const toml::node* v = t->get("zero2"); v != nullptr && !Integer(*v, what + " zero2", &band->zero2)) return false;
  if (const toml::node* v = t->get("where")) {
    const auto* s = v->as_string();
    if (s != nullptr && s->get() == "corners") *places = KerbPlaces::kCorners;
    else if (s != nullptr && s->get() == "everywhere") *places = KerbPlaces::kEverywhere;
    else if (s != nullptr && s->get() == "nowhere") *places = KerbPlaces::kNowhere;
    else return Fail(v->source(), what + " where is \"corners\", \"everywhere\" or \"nowhere\"");
  }
  return true;
}

bool ProfileReader::Read(const toml::table& root, WallProfile* out) {
  if (!OnlyKeys(root, {"road", "kerb", "verge", "barrier"}, "the wall profile")) return false;
  // Filled locally and copied to *out after the last check, so a failure halfway leaves no mixed
  // profile with the caller.
  WallProfile p;
  if (const toml::node* v = root.get("road"); v != nullptr && !Integer(*v, "road", &p.road)) return false;
  KerbPlaces unused = KerbPlaces::kCorners;
  if (const toml::node* v = root.get("kerb"); v != nullptr && !ReadBand(*v, "kerb", true, &p.kerb, &p.kerbs)) return false;
  if (const toml::node* v = root.get("verge"); v != nullptr && !ReadBand(*v, "verge", false, &p.verge, &unused)) return false;
  if (const toml::node* v = root.get("barrier"); v != nullptr && !ReadBand(*v, "barrier", false, &p.barrier, &unused)) return false;
  // The compiler's wall check needs a barrier at both edges: a wall surface, high and thick.
  const toml::source_region at = root.get("barrier") != nullptr ? root.get("barrier")->source() : root.source();
  // Tests the merged values: with no barrier key the defaults (2048, 1.0, 1.0) pass, while {
  // height = 0 } gets through the 0 to 100 range in Metres and is stopped here.
  if (p.barrier.surface < 2048 || !(p.barrier.height > 0) || !(p.barrier.width > 0)) {
    return Fail(at, "the barrier needs a wall surface (2048 or more), a height and a width above 0");
  }
  *out = p;
  return true;
}

}  // namespace

bool ReadWallProfile(std::string_view text, const std::string& name, WallProfile* out, std::string* error) {
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) {
    const auto& e = parsed.error();
    *error = name + ":" + std::to_string(e.source().begin.line) + ":" + std::to_string(e.source().begin.column) + ": " +
             std::string(e.description());
    return false;
  }
  ProfileReader reader(name);
  if (!reader.Read(parsed.table(), out)) {
    *error = reader.error();
    return false;
  }
  return true;
}

bool ReadWallProfileFile(const std::string& path, WallProfile* out, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, error, kMaxProfileSize)) return false;
  // The view borrows `bytes`, which lives until the call returns, and carries its own length, so
  // no terminator is needed. The path serves as the name in messages.
  return ReadWallProfile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, out, error);
}

}  // namespace trackfit
