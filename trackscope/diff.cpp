/*
 * Compares two parsed object files from front to back and turns each mismatch into a line of text.
 * Header and tree are compared as raw 32-bit words, vertices, planes and strings as parsed
 * entries. A map of record extents, built from the first file alone, lets a differing tree word be
 * named by its record and printed as a float or an integer. All findings go through one counter
 * that keeps the full total but stores only the first lines, and a whole-file byte check runs
 * last, only if nothing else was found.
 */
#include "trackscope/diff.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <map>

#include "common/byte_io.h"
#include "trackside/trackside.h"

namespace trackscope {
namespace {

// `at` is a byte position in the file, not a word index or a tree offset; four bytes must be
// available from there.
std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::int64_t at) {
  return common::LoadU32(bytes.data() + at);
}

struct Record {
  int type = 0;
  std::int64_t size = 0;  // bytes
  std::vector<bool> float_words;  // which words hold floats
};

// The records of a tree by offset, as far as the reader met them.
std::map<std::int64_t, Record> RecordsOf(const ObjectFile& file) {
  const kurvex::Track3DO& track = *file.track;
  std::map<std::int64_t, Record> records;
  // A second add at the same offset replaces type, size and float flags. The reference stays valid
  // as the map grows, so callers set the flags after adding.
  const auto add = [&](std::int64_t offset, int type, std::int64_t size) -> Record& {
    Record& r = records[offset];
    r.type = type;
    r.size = size;
    r.float_words.assign(std::size_t(std::max<std::int64_t>(size, 0) / 4), false);
    return r;
  };
  const auto visit = [&](const kurvex::Node3D& node, const NodeContext& context) {
    // A node without a file position or without bytes cannot contain a differing word.
    if (context.offset < 0 || node.Size() == 0) return;
    Record& r = add(context.offset, node.type(), node.Size());
    if (dynamic_cast<const kurvex::TransformNode*>(&node) != nullptr) {
      for (std::size_t w = 1; w <= 7; ++w) r.float_words[w] = true;
    } else if (const auto* polygon = AsPolygon(node)) {
      const kurvex::PolygonLayout layout = kurvex::PolygonNode::LayoutOf(node.type());
      if (layout.texture_pairs) {
        // Each vertex has two floats after the two leading words and the header. With 3 header
        // words and 4 vertices, words 5 to 12 are marked; the size check keeps the loop inside the
        // record.
        const std::size_t first = 2 + std::size_t(layout.header_words);
        for (std::size_t w = 0; w < 2 * polygon->vertices.size() && first + w < r.float_words.size(); ++w) {
          r.float_words[first + w] = true;
        }
      }
    }
  };
  for (const kurvex::SluEntry& slu : track.slus) {
    if (slu.group_offset >= 0) add(slu.group_offset, 0x4, 40);
  }
  // The SLU group holds the offsets of its seven subtrees and of its number list.
  for (const kurvex::SluEntry& slu : track.slus) {
    // Group offsets count from the tree base, while Word needs a file position. The seven subtree
    // offsets fill bytes 8 to 35 of the 40-byte group and the number list's offset the last four.
    const std::int64_t group = file.track->tree_base + slu.group_offset;
    for (std::size_t k = 0; k < slu.subtrees.size(); ++k) {
      VisitTree(slu.subtrees[k], static_cast<std::int32_t>(Word(file.bytes, group + 8 + 4 * std::int64_t(k))), visit);
    }
    VisitTree(slu.numbers, static_cast<std::int32_t>(Word(file.bytes, group + 36)), visit);
  }
  for (const kurvex::T15Piece& piece : track.trackside->Pieces()) {
    Record& r = add(piece.offset, 0xF, 64 + 16 * std::int64_t(piece.set_ids.size()));
    // After 16 leading words come groups of four, one per set id: three floats, then a word that
    // is not one. So 16, 17 and 18 are marked and 19 is not.
    for (std::size_t w = 16; w < r.float_words.size(); ++w) r.float_words[w] = (w - 16) % 4 != 3;
  }
  for (const kurvex::TracksideSet& set : track.trackside->Sets()) {
    add(set.name_record_offset, 0xE, 12);
    Record& r = add(set.transform_offset, 0x13, 36);
    for (std::size_t w = 1; w <= 7; ++w) r.float_words[w] = true;
  }
  return records;
}

// The XOR must be exactly 1, so 0x3F800000 and 0x3F800001 match, but the neighbours 0x3F800001 and
// 0x3F800002 do not, as their XOR is 3. The finite test keeps infinity against a NaN from
// counting.
bool LastBitOnly(std::uint32_t a, std::uint32_t b) {
  const float fa = std::bit_cast<float>(a), fb = std::bit_cast<float>(b);
  return std::isfinite(fa) && std::isfinite(fb) && (a ^ b) == 1u;
}

class Differ {
 public:
  Differ(const ObjectFile& a, const ObjectFile& b, int max_listed) : a_(a), b_(b), max_listed_(max_listed) {}

  // Call it once per Differ, since the report accumulates. The byte check has to come last because
  // it relies on the total of all the others.
  DiffReport Run() {
    CompareHeader();
    ComparePool("vertex", *a_.track->vertices, *b_.track->vertices);
    ComparePool("plane", *a_.track->planes, *b_.track->planes);
    CompareStrings();
    CompareTree();
    if (report_.total == 0 && a_.bytes != b_.bytes) {
      // If one file is a prefix of the other, i stops at the shorter length.
      std::size_t i = 0;
      while (i < a_.bytes.size() && i < b_.bytes.size() && a_.bytes[i] == b_.bytes[i]) ++i;
      Add("file: the bytes differ from file position " + std::to_string(i) + " on, outside the blocks compared");
    }
    return report_;
  }

 private:
  void Add(const std::string& text) {
    // The total grows even when the list is full, so a limit of 0 still gives the right count.
    if (static_cast<int>(report_.differences.size()) < max_listed_) report_.differences.push_back(text);
    ++report_.total;
  }

  void CompareHeader() {
    for (int w = 0; w < 3; ++w) {
      const std::uint32_t x = Word(a_.bytes, 4 * w), y = Word(b_.bytes, 4 * w);
      static const char* const kNames[] = {"magic", "version", "length"};
      if (x != y) Add(std::string("header: ") + kNames[w] + " " + std::to_string(x) + " vs " + std::to_string(y));
    }
  }

  void ComparePool(const std::string& kind, const kurvex::Pool& x, const kurvex::Pool& y) {
    if (x.Total() != y.Total()) {
      Add(kind + " block: " + std::to_string(x.Total()) + " vs " + std::to_string(y.Total()) + " entries");
    }
    // Entries past the shorter pool are reported only by the count line above.
    for (int i = 0; i < std::min(x.Total(), y.Total()); ++i) {
      const kurvex::PoolEntry& p = x.Entries()[std::size_t(i)];
      const kurvex::PoolEntry& q = y.Entries()[std::size_t(i)];
      const double pv[4] = {p.w, p.x, p.y, p.z}, qv[4] = {q.w, q.x, q.y, q.z};
      bool differs = false, last_bit = true;
      for (int c = 0; c < 4; ++c) {
        // Comparing float bits makes 0 and -0 differ and two NaNs with the same bits equal.
        const auto u = std::bit_cast<std::uint32_t>(static_cast<float>(pv[c]));
        const auto v = std::bit_cast<std::uint32_t>(static_cast<float>(qv[c]));
        if (u == v) continue;
        differs = true;
        // Counted per component, while the entry gets one line. If w differs in the last bit and x
        // by more, the count rises by one and the line has no suffix.
        if (LastBitOnly(u, v)) ++report_.last_bit_floats;
        else last_bit = false;
      }
      if (!differs) continue;
      char text[256];
      std::snprintf(text, sizeof text, "%s %d: (%.9g, %.9g, %.9g, %.9g) vs (%.9g, %.9g, %.9g, %.9g)%s",
                    kind.c_str(), i, pv[0], pv[1], pv[2], pv[3], qv[0], qv[1], qv[2], qv[3],
                    last_bit ? " (last bit only)" : "");
      Add(text);
    }
  }

  void CompareStrings() {
    const auto& x = a_.track->strings.Entries();
    const auto& y = b_.track->strings.Entries();
    if (x.size() != y.size()) {
      Add("string block: " + std::to_string(x.size()) + " vs " + std::to_string(y.size()) + " strings");
    }
    // Strings are paired by index, so one inserted early can make many later ones differ.
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
      if (x[i].text != y[i].text) Add("string " + std::to_string(i) + ": '" + x[i].text + "' vs '" + y[i].text + "'");
    }
  }

  void CompareTree() {
    const std::int64_t base_a = a_.track->tree_base, base_b = b_.track->tree_base;
    // A base of 0 means the file has no tree; returning here also keeps the length read below from
    // going before the file's start.
    if (base_a == 0 || base_b == 0) {
      if (base_a != base_b) Add(std::string("tree: only ") + (base_a ? "the first" : "the second") + " file has one");
      return;
    }
    // The tree's byte length is the word just before its base.
    const std::int64_t length_a = Word(a_.bytes, base_a - 4), length_b = Word(b_.bytes, base_b - 4);
    if (length_a != length_b) {
      Add("tree: " + std::to_string(length_a) + " vs " + std::to_string(length_b) + " bytes");
    }
    const std::map<std::int64_t, Record> records = RecordsOf(a_);
    for (std::int64_t at = 0; at + 4 <= std::min(length_a, length_b); at += 4) {
      const std::uint32_t x = Word(a_.bytes, base_a + at), y = Word(b_.bytes, base_b + at);
      if (x == y) continue;
      std::string where = "tree offset " + Hex(at);
      bool is_float = false;
      // upper_bound finds the first record starting after `at`, so the one before it is the only
      // candidate. With a 40-byte record at 0 and the next at 52, offset 8 is word 2 of the first,
      // while 44 falls in the gap and is reported by offset alone.
      auto it = records.upper_bound(at);
      if (it != records.begin() && (--it)->first + it->second.size > at) {
        const std::size_t word = std::size_t((at - it->first) / 4);
        where = "tree: record type " + Hex(it->second.type) + " at tree offset " + Hex(it->first) + ", word " +
                std::to_string(word);
        is_float = word < it->second.float_words.size() && it->second.float_words[word];
      } else {
        where = "tree: " + where;
      }
      if (is_float) {
        char text[96];
        // Nine significant digits are enough to tell any two different floats apart.
        std::snprintf(text, sizeof text, ": %.9g vs %.9g", std::bit_cast<float>(x), std::bit_cast<float>(y));
        if (LastBitOnly(x, y)) ++report_.last_bit_floats;
        Add(where + text + (LastBitOnly(x, y) ? " (last bit only)" : ""));
      } else {
        // Signed, so a word of all one bits prints as -1.
        Add(where + ": " + std::to_string(static_cast<std::int32_t>(x)) + " vs " +
            std::to_string(static_cast<std::int32_t>(y)));
      }
    }
  }

  const ObjectFile& a_;
  const ObjectFile& b_;
  int max_listed_;
  DiffReport report_;
};

}  // namespace

DiffReport DiffObjectFiles(const ObjectFile& a, const ObjectFile& b, int max_listed) {
  return Differ(a, b, max_listed).Run();
}

std::string DiffReportText(const DiffReport& report, const std::string& a, const std::string& b) {
  if (report.total == 0) return "'" + a + "' and '" + b + "' are identical\n";
  std::string text;
  for (const std::string& d : report.differences) text += d + "\n";
  // With 25 differences and 20 listed, this says 5 more. The last-bit count can exceed the total,
  // as one pool line covers up to four floats.
  if (report.total > static_cast<int>(report.differences.size())) {
    text += "... and " + std::to_string(report.total - static_cast<int>(report.differences.size())) + " more\n";
  }
  text += std::to_string(report.total) + (report.total == 1 ? " difference" : " differences") + ", " +
          std::to_string(report.last_bit_floats) + " float values differ only in the last bit\n";
  return text;
}

}  // namespace trackscope
