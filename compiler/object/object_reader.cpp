// Reading an object file into a fresh compiled track object.
//
// The file is held in memory and every length, count and offset in it is checked before it
// is used: the sections must lie within the header's length and add up to it, tree offsets
// must lie inside the tree section, and the node walk is bounded (see ObjectSource). A file
// that fails a check is refused as a whole.

#include <cstdio>
#include <string>

#include "common/file_io.h"
#include "frontend/configuration.h"
#include "object/object_source.h"
#include "object/track3do.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

// Larger than any compiled track; keeps a bad name from making us read a huge file.
constexpr std::size_t kMaxObjectFileSize = std::size_t(512) << 20;

// Dumping the tree's contents takes both switches; trackload alone logs only the sections.
bool TreeLog() { return LogOn(LogSwitch::lists) && LogOn(LogSwitch::trackload); }

// Reads the word `at` bytes past the tree offset `offset`. The result is 0 when the read stores
// nothing, so a value from here proves nothing by itself: callers check with Fits or ok() before
// they rely on it.
std::int32_t Word(ObjectSource& file, std::int32_t offset, std::int64_t at) {
  std::int32_t v = 0;
  file.ReadWord(offset, at, &v);
  return v;
}

// Takes the lowest byte first, so the word 0x33444F34 would read "4OD3". Bytes outside printable
// ASCII become '?', which keeps error messages readable and cannot match a known tag, as none
// contains one.
std::string TagText(std::uint32_t tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>(tag >> (8 * i));
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

// The count at byte 4 is in words, four to an entry: a count of 10 gives two entries and the two
// words left over are ignored. Entry i starts at byte 8 + 16 * i. Fits comes before the loop so
// that a count the tree cannot hold is refused before entries are added.
void ReadFbList(Track3DO& track, ObjectSource& file, std::int32_t f) {
  const std::int32_t c = Word(file, f, 4);
  if (!file.Fits(f, 2, c / 4, 4, "the FB list")) return;
  for (std::int32_t i = 0; i < c / 4; ++i) {
    double m[4];
    for (int k = 0; k < 4; ++k) m[k] = Word(file, f, 8 + 16 * i + 4 * k) * kFileUnitsToMetres;
    if (TreeLog()) std::printf("[%6d]: %10.3f, %10.3f, %10.3f, %10.3f\n", i, m[0], m[1], m[2], m[3]);
    track.fb_list.push_back(FbEntry{m[0], m[1], m[2], m[3]});
  }
}

void ReadVisList(Track3DO& track, ObjectSource& file, std::int32_t v) {
  const std::int32_t n = Word(file, v, 4);
  if (!file.Fits(v, 2, n, 1, "the VisList")) return;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t section = Word(file, v, 8 + 4 * i);
    if (TreeLog()) std::printf("[%5d] -> Vis. section %5d\n", i, section);
    track.VisList.push_back(VisEntry{i, section});
  }
}

// The group is ten words: two at the front, seven subtree offsets at bytes 8 to 32 and the offset
// of the numbers at byte 36.
void ReadSluGroup(Track3DO& track, ObjectSource& file, std::int32_t g) {
  if (!file.Fits(g, 10, 0, 0, "an SLU group")) return;
  SluEntry slu;
  slu.group_offset = g;
  for (int k = 0; k < 7; ++k) {
    slu.subtrees[k] = ReadChild(file, Word(file, g, 8 + 4 * k), *track.trackside, track.strings);
  }
  slu.numbers->Read(file, Word(file, g, 36), *track.trackside, track.strings);
  // An entry is stored only when all of its parts could be read, so a failure does not leave a
  // half-filled one in the list.
  if (file.ok()) track.slus.push_back(std::move(slu));
}

void ReadTfoList(Track3DO& track, ObjectSource& file, std::int32_t t) {
  const std::int32_t m = Word(file, t, 4);
  if (!file.Fits(t, 2, m, 1, "the TFOList")) return;
  for (std::int32_t i = 0; i < m && file.ok(); ++i) {
    const std::int32_t f = Word(file, t, 8 + 4 * i);
    int cid = -1;
    // An offset of -1 means no piece. It still adds a cid of -1, so that position i in the list
    // remains entry i of the file.
    if (f != -1) {
      cid = track.trackside->AddT15(file, f, track.strings);
      if (TreeLog()) std::printf("[%5d] @ %10d, myid: %8d\n", i, f, cid);
    }
    track.TFOList.push_back(cid);
  }
}

// Reads the compiled track's tree whose root pointer is at the file's tree base.
void ReadTree(Track3DO& track, ObjectSource& file) {
  if (TreeLog()) std::printf("ReadTree @ %d\n", static_cast<int>(file.base()));
  // The first word of the tree section is the root group's offset. The root group in turn holds
  // the big group's offset at byte 8 and the FB list's at byte 12, hence the check for four words.
  const std::int32_t r = Word(file, 0, 0);
  if (!file.Fits(r, 4, 0, 0, "the root group")) return;
  const std::int32_t b = Word(file, r, 8);
  const std::int32_t f = Word(file, r, 12);
  ReadFbList(track, file, f);

  const std::int32_t n = Word(file, b, 4);
  if (!file.Fits(b, 2, n, 1, "the big group")) return;
  // The first child is the VisList and the last the TFOList. With a count of 1 both would be the
  // same word, and with 0 the last would be the count itself.
  if (n < 2) {
    file.Fail("the big group has " + std::to_string(n) + " children; it needs at least two");
    return;
  }
  if (TreeLog()) std::printf("Vis. pointers\n-----------------\n");
  ReadVisList(track, file, Word(file, b, 8));

  if (TreeLog()) std::printf("T-4,8's\n------------\n");
  // The children between the first and the last are SLU groups. With n = 5 the VisList offset is
  // at byte 8, the groups' at 12, 16 and 20 and the TFOList's at 24; with n = 2 there are no
  // groups and the loop does not run.
  for (std::int32_t j = 2; j <= n - 1 && file.ok(); ++j) {
    if (TreeLog()) std::printf("[%5d]: ", j - 2);
    ReadSluGroup(track, file, Word(file, b, 8 + 4 * (j - 1)));
  }

  if (TreeLog()) std::printf("BIG T-15's\n--------------\n");
  ReadTfoList(track, file, Word(file, b, 4 + 4 * std::int64_t(n)));
}

// Serves the vertex and the normal sections. A record is four floats of 4 bytes, and the last
// three are the coordinates that the log shows. The caller derives n from the section's checked
// length, so the records lie inside the section.
void ReadVertices(Pool& pool, ObjectSource& file, std::int64_t data, std::int32_t n, bool log) {
  if (log) std::printf("%10d vertices\n", n);
  for (std::int32_t i = 0; i < n; ++i) {
    double v[4];
    for (int k = 0; k < 4; ++k) file.ReadFloatAt(data + 16 * i + 4 * k, &v[k]);
    pool.AddEntry(v[0], v[1], v[2], v[3]);
    if (log) std::printf("[%6d]: %10.3f,%10.3f,%10.3f\n", i, v[1], v[2], v[3]);
  }
}

void ReadPlanes(PlaneList& pool, ObjectSource& file, std::int64_t data, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    double v[4];
    for (int k = 0; k < 4; ++k) file.ReadFloatAt(data + 16 * i + 4 * k, &v[k]);
    // A plane record ends with the value that AddEntry takes first, whereas a vertex record begins
    // with it.
    pool.AddEntry(v[3], v[0], v[1], v[2]);
  }
}

// Splits the section at its zero bytes and drops every 0xFF. The bytes 'a', 'b', 0, 0xFF, 'c', 0
// give "ab" and "c", and the log shows offset 3 for the second, the place right after the zero.
// Two zeros in a row give an empty string; text after the last zero is not added.
void ReadStrings(GStringList& strings, ObjectSource& file, std::int64_t data, std::int32_t length) {
  const bool log = LogOn(LogSwitch::lists) && LogOn(LogSwitch::trackload);
  std::string text;
  std::int32_t start = 0;
  for (std::int32_t i = 0; i < length; ++i) {
    const std::uint8_t byte = file.ByteAt(static_cast<std::size_t>(data + i));
    if (byte == 0xFF) continue;
    if (byte != 0) {
      text += static_cast<char>(byte);
      continue;
    }
    strings.AddString(text);
    if (log) std::printf("Offset: %05u, String: \xAF%s\xAE.\n", static_cast<unsigned>(start), text.c_str());
    text.clear();
    start = i + 1;
  }
}

// Reads the sections that follow the header. p is the file position of the section at hand,
// c what the header says is left.
void ReadSections(Track3DO& track, ObjectSource& file, std::int64_t c) {
  const bool log = LogOn(LogSwitch::trackload);
  const bool list_log = log && LogOn(LogSwitch::lists);
  bool have_tree = false;
  std::int64_t p = 12;
  while (c != 0 && file.ok()) {
    // A section header takes 12 bytes: the tag at 0 and the length at 8. This check also keeps c -
    // 12 below from going negative.
    if (c < 12) {
      file.Fail("the sections do not add up to the header's length (" + std::to_string(c) +
                " bytes left over at file position " + std::to_string(p) + ")");
      return;
    }
    std::int32_t tag_word = 0, length = 0;
    file.ReadWordAt(p, &tag_word);
    file.ReadWordAt(p + 8, &length);
    const std::uint32_t tag = static_cast<std::uint32_t>(tag_word);
    const std::string tag_text = TagText(tag);
    if (log) std::printf("Section: %10d\n", tag_word);
    if (length < 0 || length > c - 12) {
      file.Fail("section '" + tag_text + "' at file position " + std::to_string(p) + " claims " +
                std::to_string(length) + " bytes, more than the header's length leaves");
      return;
    }
    const std::int64_t data = p + 12;
    // The bytes to step over, header included. Sections with a tag not listed below are skipped by
    // this default; the known ones may adjust it to their record size.
    std::int64_t d = 12 + length;
    if (tag_text == "SZYX" || tag_text == "NALP" || tag_text == "MRON") {
      const std::int32_t n = length / 16;
      // Only whole records count: a length of 40 gives n = 2 and d = 44, so the next header is
      // expected 8 bytes before the claimed end.
      d = 12 + 16 * std::int64_t(n);
      if (tag_text == "SZYX") ReadVertices(*track.vertices, file, data, n, list_log);
      else if (tag_text == "NALP") ReadPlanes(*track.planes, file, data, n);
      else ReadVertices(*track.normals, file, data, n, false);
    } else if (tag_text == "NRTS") {
      // Strings are padded to a multiple of four that the length does not include: a length of 5
      // gives d = 20.
      d = 12 + (std::int64_t(length) + 3) / 4 * 4;
      ReadStrings(track.strings, file, data, length);
    } else if (tag_text == "MIRP") {
      track.tree_base = data;
      // Tree offsets are resolved against this range, so it must be set before ReadTree follows
      // the first one.
      file.SetTree(data, data + length);
      have_tree = true;
      ReadTree(track, file);
      if (log) std::printf("Finished Main Tree, seeking to: %d\n", static_cast<int>(p + length + 8));
    } else if (tag_text == "DNAH") {
      // The handle's o1 is an offset into the tree, which means nothing until SetTree has run.
      if (!have_tree) {
        file.Fail("the handle section at file position " + std::to_string(p) +
                  " comes before the tree section");
        return;
      }
      std::int32_t s = 0, o1 = 0;
      if (length < 8) {
        file.Fail("the handle section at file position " + std::to_string(p) + " is too short");
        return;
      }
      file.ReadWordAt(data, &s);
      file.ReadWordAt(data + 4, &o1);
      if (list_log) std::printf("Handle, s=%d, o1=%d\n", s, o1);
      track.handle_root = ReadChild(file, o1, *track.trackside, track.strings);
      d = 12 + length / 8 * 8;
    }
    // The length check above does not cover the padding. With 17 bytes left, a string section of
    // length 5 passes it, but its padded 20 bytes do not fit.
    if (d > c) {
      file.Fail("section '" + tag_text + "' at file position " + std::to_string(p) +
                " runs past the header's length");
      return;
    }
    if (log) std::printf("Read %10d bytes\nSeeking to %d\n", static_cast<int>(d), static_cast<int>(p + d));
    p += d;
    c -= d;
  }
}

}  // namespace

// Replaces the track's pools and empties its lists before looking at the data, so after a failure
// the track holds whatever was read up to that point, not its former contents. `err` is written
// only on failure and must not be null then.
bool LoadBytes(Track3DO& track, const std::vector<std::uint8_t>& data, const std::string& name,
               std::string* err) {
  const Tuning& tuning = Config().tuning;
  track.vertices = std::make_unique<VertexList>(tuning.vertex_bucket_capacity);
  track.planes = std::make_unique<PlaneList>(tuning.plane_bucket_capacity);
  track.normals = std::make_unique<VertexList>(tuning.normal_bucket_capacity);
  track.strings = GStringList();
  track.trackside = std::make_unique<Trackside>();
  track.VisList.clear();
  track.slus.clear();
  track.fb_list.clear();
  track.TFOList.clear();
  track.handle_root = nullptr;

  ObjectSource file(data, name);
  std::int32_t magic = 0, version = 0, c = 0;
  // Tested first because the size is unsigned: data.size() - 12 would wrap to a huge number for a
  // shorter file, and the length check below would let it through.
  if (data.size() < 12) {
    file.Fail("it is " + std::to_string(data.size()) + " bytes long, shorter than a header");
  } else {
    file.ReadWordAt(0, &magic);
    file.ReadWordAt(4, &version);
    file.ReadWordAt(8, &c);
    if (static_cast<std::uint32_t>(magic) != 0x33444F34) {
      file.Fail("it does not start with \"4OD3\"");
    } else if (c < 0 || std::uint64_t(c) > data.size() - 12) {
      file.Fail("its header claims " + std::to_string(c) + " bytes after the header, but " +
                std::to_string(data.size() - 12) + " follow");
    } else {
      ReadSections(track, file, c);
    }
  }
  if (file.ok()) return true;
  *err = "'" + name + "' is malformed: " + file.problem();
  return false;
}

// When the file cannot be read or is over the size limit, the track keeps its former contents, as
// LoadBytes has not yet reset it.
bool Load(Track3DO& track, const std::string& path, std::string* err) {
  std::vector<std::uint8_t> data;
  if (!common::ReadWholeFile(path, &data, err, kMaxObjectFileSize)) return false;
  return LoadBytes(track, data, path, err);
}

}  // namespace kurvex
