/*
 * Runs one trackscope command line. RunCommand looks up the first word in the table from Commands,
 * sorts the other words into an Arguments by that command's flags and valued options, checks the
 * number of positional arguments and calls the row's run function. Handlers can therefore index
 * positional without testing its size; only dat, whose count varies, checks it per action. Results
 * go to out and complaints to err, and the returned number is the exit status: kExitFindings when
 * check or diff has something to report, kExitUnreadable for wrong words and failed reads or
 * writes.
 */
#include "trackscope/commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "common/file_io.h"
#include "layout_editor/model/layout_edits.h"
#include "record_cipher.h"
#include "track/gtk_file.h"
#include "track/gtk_layout.h"
#include "track/gtk_records.h"
#include "track/track_description.h"
#include "track_fit/track_fit.h"
#include "track_check/track_check.h"
#include "track_check/track_file.h"
#include "track_text/text_edit.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"
#include "trackscope/check.h"
#include "trackscope/dat_archive.h"
#include "trackscope/diff.h"
#include "trackscope/gltf_export.h"
#include "trackscope/info.h"
#include "trackscope/object_file.h"
#include "trackscope/plan.h"
#include "trackscope/starter_files.h"
#include "trackside/object_lookup.h"

namespace trackscope {
namespace {

// The words of one command line: positional arguments, flags and options with a value.
struct Arguments {
  std::vector<std::string> positional;
  // Keyed by the option as typed, dashes included. A flag is stored with an empty value, so ask
  // for it with Has; a repeated option keeps its last value.
  std::map<std::string, std::string> options;
  bool Has(const std::string& flag) const { return options.count(flag) != 0; }
};

// One row of the command table. An option is accepted only if it is in flags or valued, and the
// list it is in decides whether the next word is taken as its value.
struct Command {
  const char* name;
  const char* usage;
  const char* summary;
  std::vector<std::string> flags;          // options without a value
  std::vector<std::string> valued;         // options with a value
  int (*run)(const Arguments&, std::ostream&, std::ostream&);
};

// Returns the status as well as printing, so that a handler can report and leave in one statement.
// It serves for wrong option values too, not only for files.
int Unreadable(std::ostream& err, const std::string& message) {
  err << "trackscope: " << message << "\n";
  return kExitUnreadable;
}

// Prints its own message on failure; callers just return kExitUnreadable and must not report
// again.
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& err) {
  std::string message;
  if (common::WriteFileAtomically(path, bytes, &message)) return true;
  err << "trackscope: " << message << "\n";
  return false;
}

int RunInfo(const Arguments& a, std::ostream& out, std::ostream& err) {
  const std::string& path = a.positional[0];
  const bool json = a.Has("--json");
  std::string message;
  switch (KindOfFile(path)) {
    case FileKind::kTrackDescription: {
      kurvex::TrackDescription td;
      if (!trackcheck::ReadTrackDescription(path, &td, &message)) return Unreadable(err, message);
      out << TrackDescriptionInfo(td, path, json);
      return kExitOk;
    }
    case FileKind::kArchive: {
      std::vector<std::uint8_t> bytes;
      std::vector<DatMember> members;
      // The directory is read only if the file was, so message holds the reason of whichever step
      // failed.
      if (!common::ReadWholeFile(path, &bytes, &message) || !ReadDatDirectory(bytes, path, &members, &message)) {
        return Unreadable(err, message);
      }
      out << ArchiveInfo(members, path, json);
      return kExitOk;
    }
    case FileKind::kObject: {
      ObjectFile file;
      if (!ReadObjectFile(path, &file, &message)) return Unreadable(err, message);
      out << ObjectInfo(file, json);
      return kExitOk;
    }
    // Leaves the switch for the message at the end; the other cases all return.
    case FileKind::kUnknown: break;
  }
  return Unreadable(err, "'" + path + "' is neither an object file (.N3D, .3DO), a track description (.GTK, .toml) nor an archive (.DAT)");
}

// Anything that is not a track description is tried as an object file, whatever its name, and
// CheckObjectBytes decides whether it is one.
int RunCheck(const Arguments& a, std::ostream& out, std::ostream& err) {
  const std::string& path = a.positional[0];
  std::vector<std::uint8_t> bytes;
  std::string message;
  CheckReport report;
  if (KindOfFile(path) == FileKind::kTrackDescription) {
    if (!trackcheck::CheckTrackFile(path, &report, &message)) return Unreadable(err, message);
  } else if (!common::ReadWholeFile(path, &bytes, &message, std::size_t(512) << 20) ||
             !CheckObjectBytes(bytes, path, &report, &message)) {
    return Unreadable(err, message);
  }
  // The report is printed before the status is chosen, so findings reach the output even when the
  // exit status is 1. Two warnings and no errors give 0, or 1 with --strict.
  out << (a.Has("--json") ? CheckReportJson(report, path) : CheckReportText(report, path));
  if (report.errors > 0 || (a.Has("--strict") && report.warnings > 0)) return kExitFindings;
  return kExitOk;
}

// The one level of detail --lod (0 finest) or --resolution names; false after a message when
// the value is wrong.
bool ChosenLevel(const Arguments& a, std::optional<Resolution>* only, std::ostream& err) {
  // With neither option given, *only stays empty and the result is still true; BuildGlb then gets
  // no single level to keep to.
  const bool lod = a.Has("--lod");
  if (!lod && !a.Has("--resolution")) return true;
  if (lod && a.Has("--resolution")) {
    Unreadable(err, "give --lod or --resolution, not both");
    return false;
  }
  const std::string& value = a.options.at(lod ? "--lod" : "--resolution");
  for (const Resolution r : kResolutions) {
    // The value is compared as text with each level's number or name, so spellings such as "01" or
    // "High" are refused rather than converted.
    if (value == (lod ? std::to_string(LevelOfDetail(r)) : std::string(ResolutionName(r)))) {
      *only = r;
      return true;
    }
  }
  Unreadable(err, lod ? "--lod takes 0 (high), 1 (medium) or 2 (low), not '" + value + "'"
                      : "--resolution takes low, medium or high, not '" + value + "'");
  return false;
}

int RunGltf(const Arguments& a, std::ostream&, std::ostream& err) {
  std::optional<Resolution> only;
  // The option is judged before the file is read, so a wrong level is reported at once and no
  // output file is touched.
  if (!ChosenLevel(a, &only, err)) return kExitUnreadable;
  ObjectFile file;
  std::string message;
  if (!ReadObjectFile(a.positional[0], &file, &message)) return Unreadable(err, message);
  return Write(a.positional[1], BuildGlb(*file.track, only), err) ? kExitOk : kExitUnreadable;
}

int RunPlan(const Arguments& a, std::ostream&, std::ostream& err) {
  PlanOptions options;
  options.pieces = a.Has("--pieces");
  if (a.Has("--size")) {
    const std::string& text = a.options.at("--size");
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options.size);
    // The parse must also end at the end of the word: "800px" yields 800 without an error code but
    // stops at the p, and is refused. A number too large for the type sets the error code.
    if (ec != std::errc() || end != text.data() + text.size() || options.size < kPlanMinSize ||
        options.size > kPlanMaxSize) {
      return Unreadable(err, "--size takes a whole number from " + std::to_string(kPlanMinSize) + " to " +
                                 std::to_string(kPlanMaxSize) + ", not '" + text + "'");
    }
  }
  const std::string& path = a.positional[0];
  std::string message;
  if (a.Has("--overlay")) {
    trackfit::TracedLine line;
    if (!trackfit::ReadTracedLine(a.options.at("--overlay"), &line, &message)) return Unreadable(err, message);
    options.overlay_x = std::move(line.x);
    options.overlay_y = std::move(line.y);
  }
  // Each branch below either fills the image or returns, so it holds a value when it is encoded at
  // the end.
  std::optional<Image> image;
  if (KindOfFile(path) == FileKind::kTrackDescription) {
    kurvex::TrackDescription td;
    if (!trackcheck::ReadTrackDescription(path, &td, &message)) return Unreadable(err, message);
    image = PlanOfDescription(td, options);
  } else {
    ObjectFile file;
    if (!ReadObjectFile(path, &file, &message)) return Unreadable(err, message);
    image = PlanOfTrack(*file.track, options);
  }
  return Write(a.positional[1], EncodePng(*image), err) ? kExitOk : kExitUnreadable;
}

// Fills both bytes and members, and extraction needs them together: a member is only an offset and
// a length into these bytes.
bool ReadArchive(const std::string& path, std::vector<std::uint8_t>* bytes, std::vector<DatMember>* members,
                 std::ostream& err) {
  std::string message;
  if (common::ReadWholeFile(path, bytes, &message) && ReadDatDirectory(*bytes, path, members, &message)) return true;
  err << "trackscope: " << message << "\n";
  return false;
}

// The action itself is p[0], so the archive is p[1] and the sizes tested below count the action
// too. A known action with the wrong number of arguments matches no branch and ends at the message
// at the bottom.
int RunDat(const Arguments& a, std::ostream& out, std::ostream& err) {
  const std::string& action = a.positional[0];
  const auto& p = a.positional;
  std::vector<std::uint8_t> bytes;
  std::vector<DatMember> members;
  if (action == "list" && p.size() == 2) {
    if (!ReadArchive(p[1], &bytes, &members, err)) return kExitUnreadable;
    out << ArchiveInfo(members, p[1], a.Has("--json"));
    return kExitOk;
  }
  if (action == "extract" && (p.size() == 3 || p.size() == 4)) {
    if (!ReadArchive(p[1], &bytes, &members, err)) return kExitUnreadable;
    const DatMember* m = FindDatMember(members, p[2]);
    if (m == nullptr) return Unreadable(err, "'" + p[1] + "' has no member '" + p[2] + "'");
    // The default output is named after the member; a name from the archive must not lead
    // out of the current folder.
    if (p.size() == 3 && !kurvex::IsPlainObjectName(m->name)) {
      return Unreadable(err, "member name '" + m->name + "' is not a plain file name; give the output file");
    }
    // The range is half open: offset 100 and length 40 copy bytes 100 to 139.
    const std::vector<std::uint8_t> member(bytes.begin() + m->offset, bytes.begin() + m->offset + m->length);
    return Write(p.size() == 4 ? p[3] : m->name + ".3do", member, err) ? kExitOk : kExitUnreadable;
  }
  if (action == "pack" && p.size() >= 3) {
    std::vector<kurvex::DatMember> inputs;
    // Input files start at p[2], after the action and the output. All of them are read and the
    // archive is built before anything is written, so one unreadable input leaves an existing
    // output as it was.
    for (std::size_t i = 2; i < p.size(); ++i) {
      kurvex::DatMember input;
      input.name = MemberNameOf(p[i]);
      std::string message;
      if (!common::ReadWholeFile(p[i], &input.bytes, &message)) return Unreadable(err, message);
      // The size is tested first because the comparison takes four bytes from the start, which a
      // shorter file does not have.
      if (input.bytes.size() < 4 || std::string(input.bytes.begin(), input.bytes.begin() + 4) != "4OD3") {
        return Unreadable(err, "'" + p[i] + "' is not an object file (it does not start with \"4OD3\")");
      }
      inputs.push_back(std::move(input));
    }
    std::string message;
    if (!kurvex::BuildDatArchive(inputs, &bytes, &message)) return Unreadable(err, "cannot pack '" + p[1] + "': " + message);
    return Write(p[1], bytes, err) ? kExitOk : kExitUnreadable;
  }
  return Unreadable(err, "dat: unknown action or wrong number of arguments; see 'trackscope dat --help'");
}

int RunDiff(const Arguments& a, std::ostream& out, std::ostream& err) {
  ObjectFile x, y;
  std::string message;
  if (!ReadObjectFile(a.positional[0], &x, &message) || !ReadObjectFile(a.positional[1], &y, &message)) {
    return Unreadable(err, message);
  }
  const DiffReport report = DiffObjectFiles(x, y);
  out << DiffReportText(report, a.positional[0], a.positional[1]);
  // As with check, status 1 means the command worked and found something; 2 is kept for files it
  // could not read.
  return report.total == 0 ? kExitOk : kExitFindings;
}

// The text form of a .GTK: short, as a person would write it, or with --full every value written
// out; marked as converted either way, so that it builds the same .GTK whatever a check finds.
int RunText(const Arguments& a, std::ostream& out, std::ostream& err) {
  kurvex::GtkRecords records;
  std::string message;
  if (!trackcheck::ReadGtkRecords(a.positional[0], &records, &message)) return Unreadable(err, message);
  // The converted mark set here is what lets RunGtk build the file again despite errors, so it
  // must be written with or without --full.
  const std::string text =
      tracktext::WriteTrackText(kurvex::LayoutOfRecords(records), {.full = a.Has("--full"), .converted = true});
  if (!Write(a.positional[1], std::vector<std::uint8_t>(text.begin(), text.end()), err)) return kExitUnreadable;
  out << "wrote '" << a.positional[1] << "': " << records.SectionCount() << " sections, " << records.TraceCount()
      << " traces, " << records.walls.size() << " walls\n";
  return kExitOk;
}

// Whether the text was written by `trackscope text` and not changed since: it is then the very
// track a .GTK held, and builds that .GTK again whatever its findings.
bool WrittenByConversion(const tracktext::TrackText& text) { return text.converted; }

// A .GTK from its text form: what was filled in, the findings of the track and its side files,
// and the closing gap. A track with errors is refused (nothing written, the findings on standard
// error) unless --force is given or the text is a conversion.
int RunGtk(const Arguments& a, std::ostream& out, std::ostream& err) {
  const std::string& path = a.positional[0];
  tracktext::TrackText text;
  std::string message;
  cipher::Key key;
  // The key is fetched before the text is read, so a problem with it ends the command before any
  // output, though it is needed only when the records are encoded.
  if (!cipher::KeyFromEnvironment(&key, &message) || !tracktext::ReadTrackTextFile(path, &text, &message)) {
    err << message << "\n";
    return kExitUnreadable;
  }
  // Printed before the check, so that the reader of a refusal can also see which values were
  // filled in rather than written.
  for (const std::string& line : text.filled) out << "filled in " << line << "\n";
  const CheckReport report = trackcheck::CheckTrack(text.layout, {path, &text});
  // Warnings alone do not stop the build. One error does, unless --force is given or the text is
  // marked as converted, and the report then goes to err instead of out.
  if (report.errors > 0 && !a.Has("--force") && !WrittenByConversion(text)) {
    err << CheckReportText(report, path) << "trackscope: '" << a.positional[1]
        << "' not written: the track has errors (--force writes it all the same)\n";
    return kExitUnreadable;
  }
  out << CheckReportText(report, path);
  // The layout becomes records, which are what is encoded into the file, and the records become
  // the description that the closing check and the starter files use. Both uses thus see the track
  // as stored, not as typed.
  const kurvex::GtkRecords records = tracktext::GtkRecordsOf(text.layout);
  const kurvex::TrackDescription td = kurvex::DescriptionOfRecords(records);
  if (const tracktext::ClosingReport closing = tracktext::CheckClosing(text, td, path); closing.closed) {
    out << closing.text << "\n";
  }
  if (!Write(a.positional[1], kurvex::EncodeGtk(records, key), err)) return kExitUnreadable;
  out << "wrote '" << a.positional[1] << "': " << text.layout.sections.size() << " sections\n";
  // Side files come last, after the .GTK has been written, since they are placed beside it.
  if (!a.Has("--starter")) return kExitOk;
  StarterReport starter;
  const bool written = WriteStarterFiles(a.positional[1], td, &starter, &message);
  // Both lists are printed before the result is looked at, so after a failure the user still sees
  // which files were written and which were kept.
  for (const std::string& file : starter.written) out << "wrote '" << file << "'\n";
  for (const std::string& file : starter.skipped) out << "kept '" << file << "': it exists already\n";
  return written ? kExitOk : Unreadable(err, message);
}


// Two numbers "A,B".
bool NumberPair(const std::string& text, double* a, double* b) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  const char* end = text.data() + text.size();
  const auto first = std::from_chars(text.data(), text.data() + comma, *a);
  const auto second = std::from_chars(text.data() + comma + 1, end, *b);
  // Each number must use up its whole side of the comma: "12.5,-3" gives 12.5 and -3, while "1, 2"
  // fails at the space and "1,2,3" at the second comma. from_chars also accepts "inf" and "nan",
  // which the last two tests turn away.
  return first.ec == std::errc() && first.ptr == text.data() + comma && second.ec == std::errc() && second.ptr == end &&
         std::isfinite(*a) && std::isfinite(*b);
}

// A number option within [low, high]; false with the message when it is not one.
bool NumberOption(const Arguments& a, const std::string& name, double low, double high, double* out, std::ostream& err) {
  // A missing option counts as success and leaves *out alone, so the default already in the
  // options stands.
  if (!a.Has(name)) return true;
  const std::string& text = a.options.at(name);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  // Written as "inside the range" rather than "not outside it" because a NaN fails both
  // comparisons and is refused this way. A number out of range has already been stored in *out, so
  // the caller must stop on false.
  if (ec == std::errc() && end == text.data() + text.size() && *out >= low && *out <= high) return true;
  err << "trackscope: " << name << " takes a number from " << low << " to " << high << ", not '" << text << "'\n";
  return false;
}

// A track description fitted to a circuit's traced centre line.
int RunFit(const Arguments& a, std::ostream& out, std::ostream& err) {
  trackfit::FitOptions options;
  options.reverse = a.Has("--reverse");
  // The chain stops at the first wrong value, so one message is printed even if several options
  // are wrong.
  if (!NumberOption(a, "--tolerance", 0.05, 20, &options.tolerance, err) ||
      !NumberOption(a, "--min-length", 1, 1000, &options.min_length, err) ||
      !NumberOption(a, "--width", 2, 100, &options.width, err) || !NumberOption(a, "--camber", -20, 20, &options.camber, err)) {
    return kExitUnreadable;
  }
  std::string message;
  if (a.Has("--walls") && !trackfit::ReadWallProfileFile(a.options.at("--walls"), &options.walls, &message)) {
    return Unreadable(err, message);
  }
  double start[2] = {0, 0};
  options.has_start = a.Has("--start");
  if (options.has_start && !NumberPair(a.options.at("--start"), &start[0], &start[1])) {
    return Unreadable(err, "--start takes X,Y (or LAT,LON for a geographic line), not '" + a.options.at("--start") + "'");
  }
  trackfit::TracedLine line;
  if (!trackfit::ReadTracedLine(a.positional[0], &line, &message)) return Unreadable(err, message);
  // The start is taken as plain X,Y first. For a geographic line the same two numbers are latitude
  // and longitude, and ProjectToLine replaces them with the line's own coordinates; that is why
  // the line has to be read before this point.
  options.start_x = start[0], options.start_y = start[1];
  if (options.has_start && line.geographic &&
      !trackfit::ProjectToLine(line, start[0], start[1], &options.start_x, &options.start_y)) {
    return Unreadable(err, "--start " + a.options.at("--start") + " is no latitude and longitude");
  }
  trackfit::FitResult result;
  if (!trackfit::FitTrack(line, options, &result, &message)) return Unreadable(err, message);
  const std::string text = trackfit::FitText(result);
  if (!Write(a.positional[1], std::vector<std::uint8_t>(text.begin(), text.end()), err)) return kExitUnreadable;
  out << (a.Has("--json") ? trackfit::FitReportJson(result.report) : trackfit::FitReportText(result.report));
  // Left out with --json so that the output is the JSON report and nothing else.
  if (!a.Has("--json")) out << "wrote '" << a.positional[1] << "'\n";
  return kExitOk;
}

// What closing the loop changed in one section: "section 8 (corner): radius 80.0 -> 72.5 m".
std::string ClosingChange(int index, const kurvex::LayoutSection& before, const kurvex::LayoutSection& after) {
  using tracktext::Unit;
  // These helpers write numbers through the track text's own formatting, so the message shows
  // values the way the .toml does.
  const auto length = [](const kurvex::LayoutSection& s) { return tracktext::WordText(s.length, Unit::kMetres); };
  const auto arc = [](const kurvex::LayoutSection& s) { return tracktext::WordText(s.Curvature, Unit::kArc); };
  std::string line = "section " + std::to_string(index);
  if (after.IsStraight()) return line + " (straight): length " + length(before) + " -> " + length(after) + " m";
  const auto radius = [&](const kurvex::LayoutSection& s) {
    // The radius is worked out from the section's length and its arc together, so a change in
    // either can appear as a new radius.
    return tracktext::RadiusText(s.length, tracktext::TextValue(s.Curvature, Unit::kArc));
  };
  line += " (corner): radius " + radius(before) + " -> " + radius(after) + " m";
  // The stored values are compared, not their texts, and the arc is mentioned only if it changed.
  if (before.Curvature != after.Curvature) line += ", arc " + arc(before) + " -> " + arc(after) + " degrees";
  return line;
}

// Closes the loop of a track description's text with two picked sections, as trazo does, and
// writes the text back with those sections' values changed and every other byte kept.
int RunClose(const Arguments& a, std::ostream& out, std::ostream& err) {
  const std::string& path = a.positional[0];
  if (!trackcheck::IsTrackText(path)) return Unreadable(err, "'" + path + "' is not a track description's text (.toml)");
  int picked[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const std::string& word = a.positional[std::size_t(i) + 1];
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), picked[i]);
    // Only the form of the number is tested here; whether the two sections exist and can close the
    // loop is left to CloseLoop. A word like "-1" does not get this far, because RunCommand takes
    // it for an unknown option.
    if (ec != std::errc() || end != word.data() + word.size()) return Unreadable(err, "close: '" + word + "' is not a section number");
  }
  std::vector<std::uint8_t> bytes;
  std::string message;
  tracktext::TrackText text;
  if (!common::ReadWholeFile(path, &bytes, &message)) return Unreadable(err, message);
  // The text is kept as read, since EditTrackText works from it to keep the bytes that do not
  // change.
  const std::string original(bytes.begin(), bytes.end());
  if (!tracktext::ReadTrackText(original, path, &text, &message)) return Unreadable(err, message);
  const trazo::EditResult closing = trazo::CloseLoop(text.layout, picked[0], picked[1]);
  if (!closing.change) return Unreadable(err, "cannot close the loop of '" + path + "': " + closing.error);
  // The change is applied to a copy; text.layout stays as the state before, which the comparison
  // further down needs.
  kurvex::TrackLayout closed = text.layout;
  trazo::Apply(closed, *closing.change);
  std::string saved;
  if (!tracktext::EditTrackText(original, path, closed, &saved, &message)) return Unreadable(err, message);
  // Without -o the input file itself is replaced, once the edited text is complete.
  const std::string& output = a.Has("-o") ? a.options.at("-o") : path;
  if (!Write(output, std::vector<std::uint8_t>(saved.begin(), saved.end()), err)) return kExitUnreadable;
  bool changed = false;
  for (std::size_t s = 0; s < closed.sections.size(); ++s) {
    const kurvex::LayoutSection &before = text.layout.sections[s], &after = closed.sections[s];
    // Compares the stored values of all sections, not just the two picked, because closing may
    // also change the arcs of other corners.
    if (before.length == after.length && before.Curvature == after.Curvature) continue;
    out << ClosingChange(int(s), before, after) << "\n";
    changed = true;
  }
  if (!changed) out << "the loop is closed already: no section changed\n";
  // Measured on the closed layout, so the figures show the gap that is left, not the one that was
  // there before.
  const kurvex::LoopGap gap = trazo::GapOf(closed);
  char figures[96];
  std::snprintf(figures, sizeof figures, "closing gap: %.6f m and %.7f degrees\n", gap.metres, gap.degrees);
  out << figures << "wrote '" << output << "'\n";
  return kExitOk;
}

// Declared ahead because the table refers to RunHelp while RunHelp itself walks the table.
int RunHelp(const Arguments&, std::ostream& out, std::ostream&);

// Built on the first call and kept, so references and iterators into it stay valid. The order of
// the rows is the order in which help lists them. A new command that takes positional arguments
// also needs its count in PositionalCount.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"help", "trackscope help", "lists the commands", {}, {}, RunHelp},
      {"info", "trackscope info FILE [--json]",
       "what an object file (.N3D, .3DO), a track description (.GTK, or its text .toml) or an archive\n"
       "    (.DAT) holds",
       {"--json"}, {}, RunInfo},
      {"check", "trackscope check FILE.N3D|FILE.GTK|FILE.toml [--strict] [--json]",
       "checks a compiled track, or a track description before it is compiled: kurvex's wall check\n"
       "    (one finding per cause), traces from right to left, walls in order and within 100 m,\n"
       "    sections that meet, a loop that closes (and what would close it), corners that fold,\n"
       "    roads that cross with less than 4 m between them, height and slope steps, and the side\n"
       "    files beside it (.SHW .TEX .INI .FB .GRV); findings in a text as FILE:LINE:COLUMN; exit 0\n"
       "    without errors (1 with --strict when there are warnings), 1 with errors, 2 when the file\n"
       "    cannot be read",
       {"--strict", "--json"}, {}, RunCheck},
      {"gltf", "trackscope gltf FILE.N3D OUT.glb [--lod 0|1|2] [--resolution high|medium|low]",
       "writes a glTF 2.0 binary: a scene per level of detail, the default scene the finest (LOD 0,\n"
       "    high), then LOD 1 (medium) and LOD 2 (low), or only the one asked for; a node per SLU; the\n"
       "    start line, grid boxes and groove raised 3 cm above the road so that viewers do not flicker",
       {}, {"--lod", "--resolution"}, RunGltf},
      {"plan", "trackscope plan FILE OUT.png [--size N] [--pieces] [--overlay LINE]",
       "draws a compiled track or a track description (.GTK or .toml) from above (N: the longer side in pixels,\n"
       "    default 1024; --pieces: the T15 piece outlines; --overlay: a traced line, as trackscope fit\n"
       "    reads it, drawn over the plan)",
       {"--pieces"}, {"--size", "--overlay"}, RunPlan},
      {"text", "trackscope text FILE.GTK OUT.toml [--full]",
       "writes a track description as text (TOML) as a person would write it, leaving out what follows\n"
       "    from the rest, and marked as converted so that it builds the same .GTK; --full writes every\n"
       "    value out",
       {"--full"}, {}, RunText},
      {"gtk", "trackscope gtk FILE.toml OUT.GTK [--starter] [--force]",
       "builds a track description from its text: fills in what a hand-written file leaves out and\n"
       "    says what it filled, prints what 'trackscope check' finds, and refuses a track with errors\n"
       "    (nothing written, exit 2) unless given --force or the text came from 'trackscope text'\n"
       "    unchanged; --starter also writes beside it the side files a new track needs to compile\n"
       "    (.SET .TEX .INI .FB .SHW .GRV), never over a file that exists",
       {"--starter", "--force"}, {}, RunGtk},
      {"fit",
       "trackscope fit LINE.csv|.gpx|.kml|.geojson OUT.toml [--tolerance M] [--min-length M] [--width M]\n"
       "       [--walls PROFILE.toml] [--camber PERCENT] [--start X,Y|LAT,LON] [--reverse] [--json]",
       "fits a track description to a circuit's traced centre line: straights and corners within M of\n"
       "    the line (default 1.0), none shorter than --min-length (10), closed, walls at the line's\n"
       "    widths (or --width, 12), heights from its elevation; reports the fit",
       {"--reverse", "--json"}, {"--tolerance", "--min-length", "--width", "--walls", "--camber", "--start"}, RunFit},
      {"close", "trackscope close FILE.toml A B [-o OUT]",
       "closes the loop of a track description's text with sections A and B, as trazo does: a picked\n"
       "    straight's length, a picked corner's radius and the corners' arcs change so that the end meets\n"
       "    the start; writes the text back (to OUT with -o) with only those values changed and says\n"
       "    what changed and the closing gap",
       {}, {"-o"}, RunClose},
      {"dat",
       "trackscope dat list ARCHIVE.DAT [--json]\n"
       "       trackscope dat extract ARCHIVE.DAT NAME [OUT]\n"
       "       trackscope dat pack OUT.DAT FILE.3DO...",
       "lists an archive's members, extracts one (to NAME.3do by default), or packs object files\n"
       "    into a new archive (member names: the file names without .3do, at most 13 characters)",
       {"--json"}, {}, RunDat},
      {"diff", "trackscope diff A.N3D B.N3D",
       "the first differences between two object files; exit 0 when identical, 1 when not",
       {}, {}, RunDiff},
  };
  return commands;
}

// A name missing from the map counts as 0, so a command without an entry is refused as soon as it
// gets a positional argument. dat is absent on purpose of its varying count; RunCommand does not
// use the number for it.
std::size_t PositionalCount(const Command& c) {
  static const std::map<std::string, std::size_t> counts = {
      {"help", 0}, {"info", 1}, {"check", 1}, {"gltf", 2}, {"plan", 2}, {"diff", 2}, {"text", 2}, {"gtk", 2}, {"fit", 2}, {"close", 3}};
  const auto it = counts.find(c.name);
  return it == counts.end() ? 0 : it->second;
}

int RunHelp(const Arguments&, std::ostream& out, std::ostream&) {
  out << "trackscope: looks inside a track's files.\n\nCommands:\n";
  for (const Command& c : Commands()) out << "  " << c.usage << "\n    " << c.summary << "\n";
  out << "\nEvery command takes --help. Exit status 2: a file cannot be read or written, or the\n"
         "command line is wrong.\nSee trackscope(1) for the commands in full.\n";
  return kExitOk;
}

// Whole words only: "--size" matches but "--size=800" does not, and ends as an unknown option.
bool Contains(const std::vector<std::string>& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The comma operator prints the help and then discards its status: a call without words is an
  // error with status 2, while asking for help below gives 0.
  if (args.empty()) return RunHelp({}, out, err), kExitUnreadable;
  if (args[0] == "--help" || args[0] == "-h") return RunHelp({}, out, err);
  const auto& commands = Commands();
  const auto command = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return args[0] == c.name; });
  if (command == commands.end()) {
    err << "trackscope: unknown command '" << args[0] << "'; 'trackscope help' lists the commands\n";
    return kExitUnreadable;
  }
  Arguments a;
  // Starts at 1 because word 0 is the command's name. For example, "gltf a.N3D b.glb --lod 1"
  // gives two positional words and the option --lod with value 1; options may stand before,
  // between or after the files.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Handled before the count of arguments is checked, so "dat --help" works with nothing else. A
    // wrong option earlier in the line is still reported first.
    if (word == "--help") {
      out << "usage: " << command->usage << "\n  " << command->summary << "\n";
      return kExitOk;
    }
    if (Contains(command->flags, word)) {
      a.options[word] = "";
    } else if (Contains(command->valued, word)) {
      if (i + 1 == args.size()) {
        err << "trackscope: " << word << " needs a value\n";
        return kExitUnreadable;
      }
      // The next word is taken as the value without a look at its form, which is what lets
      // "--camber -5" pass a negative number. The increment skips that word in the loop.
      a.options[word] = args[++i];
    } else if (word.size() > 1 && word[0] == '-') {
      err << "trackscope " << command->name << ": unknown option '" << word << "'\n";
      return kExitUnreadable;
    } else {
      a.positional.push_back(word);
    }
  }
  const std::size_t wanted = PositionalCount(*command);
  // dat needs at least its action word here, because RunDat reads the first positional at once;
  // every other command must have exactly its count.
  if ((std::string(command->name) == "dat" && a.positional.empty()) ||
      (std::string(command->name) != "dat" && a.positional.size() != wanted)) {
    err << "usage: " << command->usage << "\n";
    return kExitUnreadable;
  }
  return command->run(a, out, err);
}

}  // namespace trackscope
