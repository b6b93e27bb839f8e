// Writing a compiled track as an object file. Every record is appended in sequence and every
// offset and length is known from the records' sizes before they are written, so the bytes can
// go straight on to the file: nothing written is ever gone back to.

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/byte_io.h"
#include "common/file_io.h"
#include "common/ordered_work.h"
#include "frontend/configuration.h"
#include "object/track3do.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

constexpr std::uint32_t kMagic = 0x33444F34;  // "4OD3"
// Bytes of the file Save keeps in memory at once; the rest is on its way to the disk. An eighth
// of a MiB takes under a thousand writes for the largest tracks and little memory for small ones.
constexpr std::size_t kSaveBufferBytes = std::size_t(1) << 17;

bool TreeLog() { return LogOn(LogSwitch::lists) && LogOn(LogSwitch::tracksave); }

void PutTag(common::ByteWriter& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.PutU8(static_cast<std::uint8_t>(tag[i]));
}

void PutSectionHead(common::ByteWriter& out, const char* tag, std::int32_t length) {
  PutTag(out, tag);
  out.PutI32(0);
  out.PutI32(length);
}

// Writes a GroupNode record straight from a list of child offsets.
void PutGroup(common::ByteWriter& out, const std::vector<std::int32_t>& children) {
  out.PutI32(0x4);
  out.PutI32(static_cast<std::int32_t>(children.size()));
  for (std::int32_t c : children) out.PutI32(c);
}

int PoolBlockBytes(const Pool& pool) { return 12 + 16 * pool.Total(); }

// The string block's data is space-padded to a multiple of four; the padding is not in L.
int StringBlockBytes(const GStringList& strings) { return 12 + (strings.TotalSize() + 3) / 4 * 4; }

// Bytes of a subtree as Write lays it out: every record under every parent once (a node under
// two parents is written twice; a piece reference writes nothing).
std::size_t SubtreeBytes(const Node3D& node) {
  std::size_t bytes = static_cast<std::size_t>(node.OwnBytes());
  for (const NodeLink& link : node.links()) {
    if (link.child) bytes += SubtreeBytes(*link.child);
  }
  return bytes;
}

// Four floats per entry: w, x, y, z, or for planes nx, ny, nz, d (d is kept in w). Written on
// one thread: the entries go out as fast as memory takes them, and runs on other threads cost
// more in fresh buffers than they save.
int WritePoolBlock(common::ByteWriter& out, const Pool& pool, const char* tag, bool w_last) {
  const int length = PoolBlockBytes(pool) - 12;
  PutSectionHead(out, tag, length);
  for (const PoolEntry& e : pool.Entries()) {
    if (!w_last) out.PutF32(e.w);
    out.PutF32(e.x);
    out.PutF32(e.y);
    out.PutF32(e.z);
    if (w_last) out.PutF32(e.w);
  }
  return 12 + length;
}

// The offsets of the tree's top records relative to the tree base, from the sizes of the parts
// before them (see track3do.h).
struct TreeLayout {
  std::int64_t v = 0;  // the VisList
  std::int64_t t = 0;  // the TFOList
  std::int64_t b = 0;  // the big group
  std::int64_t f = 0;  // the FB list
  std::int64_t r = 0;  // the root group, the last record
  // The section's L: the end of the root group.
  std::int64_t Length() const { return r + 16; }
};

// Bytes of the SLU entries' subtrees (Track3DO::ReStringing gives them too, as it restrings).
std::int64_t SluTreeBytes(const Track3DO& track) {
  std::int64_t bytes = 0;
  for (const SluEntry& slu : track.slus) {
    for (const NodePtr& tree : slu.subtrees) {
      if (tree) bytes += static_cast<std::int64_t>(SubtreeBytes(*tree));
    }
  }
  return bytes;
}

// tree_bytes: SluTreeBytes(track).
TreeLayout LayOutTree(const Track3DO& track, std::int64_t tree_bytes) {
  std::int64_t slu_bytes = tree_bytes;
  for (const SluEntry& slu : track.slus) slu_bytes += static_cast<std::int64_t>(SubtreeBytes(*slu.numbers)) + 40;
  const auto words = [](std::size_t n) { return 4 * static_cast<std::int64_t>(n); };
  TreeLayout l;
  l.v = 4 + track.trackside->SavedBytes();
  l.t = l.v + 8 + words(track.VisList.size()) + slu_bytes;
  l.b = l.t + 8 + words(track.TFOList.size());
  l.f = l.b + 8 + words(track.slus.size() + 2);
  l.r = l.f + 8 + words(4 * track.fb_list.size());
  return l;
}

unsigned Hex(std::int64_t v) { return static_cast<unsigned>(v); }

// One SLU entry's trees at `pos`, then its group record. Returns the offset after the group.
int WriteSluEntry(common::ByteWriter& out, SluEntry& slu, const Track3DO& track, int pos) {
  if (TreeLog()) std::printf("bsf before: %8X\n", Hex(pos));
  std::vector<std::int32_t> group(8, -1);
  for (std::size_t k = 0; k < slu.subtrees.size(); ++k) {
    const NodePtr& tree = slu.subtrees[k];
    if (!tree) continue;
    const int e = tree->Write(out, pos, *track.trackside, *track.vertices, *track.planes);
    // A subtree that is only a piece reference writes nothing and gets no slot.
    if (tree->Size() == 0) continue;
    group[k] = e;
    pos = e + tree->Size();
  }
  const int n = slu.numbers->Write(out, pos, *track.trackside, *track.vertices, *track.planes);
  pos = n + slu.numbers->Size();
  group[7] = n;
  if (TreeLog()) {
    std::printf("bsf after: %8X\n", Hex(pos));
    std::printf("Covering T-4, 8, %8X,%8X,%8X,%8X; %8X,%8X; %8X, T-10: %8X\n", Hex(group[0]),
                Hex(group[1]), Hex(group[2]), Hex(group[3]), Hex(group[4]), Hex(group[5]),
                Hex(group[6]), Hex(n));
  }
  PutGroup(out, group);
  slu.group_offset = pos;
  return pos + 40;
}

// A run of whole SLU entries, at the offset its place in the tree gives it, and its records once
// written into memory.
struct TreeStretch {
  std::size_t begin = 0;
  std::size_t end = 0;
  int pos = 0;      // the offset of its first record
  int end_pos = 0;  // the offset after its last group, as laid out
  std::vector<std::uint8_t> bytes;
};

// Bytes a stretch holds, about: a few of them in flight per thread are little memory, and the
// largest tracks still make only a few hundred.
constexpr std::int64_t kStretchBytes = std::int64_t(1) << 18;

std::vector<TreeStretch> CutIntoStretches(const Track3DO& track, const TreeSizes& sizes, int pos) {
  std::vector<TreeStretch> stretches;
  for (std::size_t i = 0; i < track.slus.size(); ++i) {
    const std::int64_t entry = sizes.slu_bytes[i] + static_cast<std::int64_t>(SubtreeBytes(*track.slus[i].numbers)) + 40;
    if (stretches.empty() || stretches.back().end_pos - stretches.back().pos + entry > kStretchBytes) {
      const int at = stretches.empty() ? pos : stretches.back().end_pos;
      stretches.push_back({i, i, at, at, {}});
    }
    stretches.back().end = i + 1;
    stretches.back().end_pos = static_cast<int>(stretches.back().end_pos + entry);
  }
  return stretches;
}

// The SLU entries' trees, each with its group record. Returns the offset after the last group.
// On several threads, stretches of entries are written into memory at once, each at the offset
// the layout gives it, and handed on in order. A node under two parents would be written by two
// threads, which Write is not made for, so such a tree, and one whose writing prints, is written
// on this thread alone.
int WriteSluTrees(common::ByteWriter& out, Track3DO& track, int pos, const TreeSizes& sizes, int jobs) {
  if (jobs <= 1 || sizes.shared || TreeLog()) {
    for (SluEntry& slu : track.slus) pos = WriteSluEntry(out, slu, track, pos);
    return pos;
  }
  std::vector<TreeStretch> stretches = CutIntoStretches(track, sizes, pos);
  const auto make = [&](std::size_t k) {
    TreeStretch& s = stretches[k];
    common::ByteWriter memory;
    memory.Reserve(static_cast<std::size_t>(s.end_pos - s.pos));
    int at = s.pos;
    for (std::size_t i = s.begin; i < s.end; ++i) at = WriteSluEntry(memory, track.slus[i], track, at);
    s.bytes = memory.Take();
    // Laid out other than written, the stretches would not join: the save then reports the
    // records' sizes against the layout.
    return at == s.end_pos;
  };
  const auto take = [&](std::size_t k) {
    out.PutBytes(stretches[k].bytes);
    std::vector<std::uint8_t>().swap(stretches[k].bytes);
    return true;
  };
  // Two stretches per thread in flight keep the threads busy while the file takes the bytes.
  common::RunInOrder({.items = stretches.size(), .jobs = jobs, .window = 2 * static_cast<std::size_t>(jobs)}, make,
                     take);
  return stretches.empty() ? pos : stretches.back().end_pos;
}

}  // namespace

std::int32_t MetresToFileUnits(double metres) {
  return static_cast<std::int32_t>(std::trunc(metres * kMetresToFileUnits));
}

Track3DO::Track3DO()
    : vertices(std::make_unique<VertexList>(Config().tuning.vertex_bucket_capacity)),
      planes(std::make_unique<PlaneList>(Config().tuning.plane_bucket_capacity)),
      normals(std::make_unique<VertexList>(Config().tuning.normal_bucket_capacity)),
      trackside(std::make_unique<Trackside>()) {}

Track3DO::~Track3DO() = default;

std::int64_t Track3DO::ReStringing(TreeSizes* sizes) {
  if (LogOn(LogSwitch::tracktex)) std::printf("Track3DO::ReStringing\n");
  if (sizes != nullptr) *sizes = {};
  bool* const shared = sizes != nullptr ? &sizes->shared : nullptr;
  std::int64_t bytes = 0;
  for (SluEntry& slu : slus) {
    std::int64_t own = 0;
    for (NodePtr& tree : slu.subtrees) {
      if (tree) own += static_cast<std::int64_t>(Node3D::RestringSubtree(*tree, strings, shared));
    }
    if (sizes != nullptr) sizes->slu_bytes.push_back(own);
    bytes += own;
  }
  return bytes;
}

int WriteVertexBlock(common::ByteWriter& out, const Pool& vertices, const char* tag) {
  return WritePoolBlock(out, vertices, tag, false);
}

int WritePlaneBlock(common::ByteWriter& out, const PlaneList& planes) {
  return WritePoolBlock(out, planes, "NALP", true);
}

int WriteStringBlock(common::ByteWriter& out, const GStringList& strings) {
  const int length = strings.TotalSize();
  PutSectionHead(out, "NRTS", length);
  for (const GString& s : strings.Entries()) {
    out.PutString(s.text);
    out.PutU8(0);
  }
  out.PutU8(0xFF);
  const int written = StringBlockBytes(strings);
  for (int padded = 12 + length; padded < written; ++padded) out.PutU8(0x20);
  return written;
}

namespace {

std::size_t FileSize(const Track3DO& track, const TreeLayout& layout) {
  return 12 + static_cast<std::size_t>(PoolBlockBytes(*track.vertices)) +
         static_cast<std::size_t>(PoolBlockBytes(*track.planes)) +
         static_cast<std::size_t>(StringBlockBytes(track.strings)) + 12 +
         static_cast<std::size_t>(layout.Length());
}

int WriteLaidOutTree(common::ByteWriter& out, Track3DO& track, const TreeLayout& layout, const TreeSizes& sizes,
                     int jobs) {
  const std::int64_t base = static_cast<std::int64_t>(out.size()) + 12;
  PutSectionHead(out, "MIRP", static_cast<std::int32_t>(layout.Length()));
  out.PutI32(static_cast<std::int32_t>(layout.r));

  if (TreeLog()) std::printf("tside->Save...\n");
  const int s = track.trackside->Save(out, base, 4, *track.planes);
  if (TreeLog()) std::printf("tside->Save done.\n");

  const int v = 4 + s;
  if (TreeLog()) std::printf("First T10 Offset: %8X\n", Hex(v));
  out.PutI32(0x10);
  out.PutI32(static_cast<std::int32_t>(track.VisList.size()));
  for (const VisEntry& e : track.VisList) out.PutI32(e.section);
  if (TreeLog()) std::printf("VisList saved.\nSaving node trees...\n");

  const int t = WriteSluTrees(out, track, v + 8 + 4 * int(track.VisList.size()), sizes, jobs);
  if (TreeLog()) std::printf("Node trees saved.\nTFOOffset: %8X\n", Hex(t));
  std::vector<std::int32_t> tfo;
  for (int cid : track.TFOList) tfo.push_back(cid == -1 ? -1 : track.trackside->PieceOffset(cid));
  PutGroup(out, tfo);
  const int b = t + 8 + 4 * int(tfo.size());
  if (TreeLog()) {
    std::printf("%d tfo's\n", int(tfo.size()));
    std::printf("bsf: %8X\nTFOList saved.\nbigt4offset: %8X\n", Hex(b - 4), Hex(b - 4));
  }

  std::vector<std::int32_t> big{v};
  for (const SluEntry& slu : track.slus) big.push_back(slu.group_offset);
  big.push_back(t);
  PutGroup(out, big);
  const int f = b + 8 + 4 * int(big.size());
  if (TreeLog()) std::printf("bsf: %8X\nsecondt10offset: %8X\n", Hex(f - 4), Hex(f - 4));

  out.PutI32(0x10);
  out.PutI32(4 * static_cast<std::int32_t>(track.fb_list.size()));
  for (const FbEntry& e : track.fb_list) {
    for (double metres : {e.f, e.blf, e.b, e.flb}) out.PutI32(MetresToFileUnits(metres));
  }
  const int r = f + 8 + 16 * int(track.fb_list.size());
  if (TreeLog()) std::printf("bsf: %8X\nRoot offset: %8X\n", Hex(r - 4), Hex(r));

  PutGroup(out, {b, f});

  if (TreeLog()) std::printf("Firstpointer @ 0x%08X = 0x%08X\n", Hex(base), Hex(r));
  if (TreeLog()) std::printf("Finished writing tree, bsf=%d\n", r - 4);
  // The length of the tree as its records were laid out on the way, which Save holds against
  // the layout written in the head.
  return 12 + r + 16;
}

}  // namespace

std::size_t TrackFileSize(const Track3DO& track) { return FileSize(track, LayOutTree(track, SluTreeBytes(track))); }

std::size_t WriteTrack3DO(Track3DO& track, common::ByteWriter& out, int jobs) {
  const bool log = LogOn(LogSwitch::tracksave);
  track.strings.Clear();
  track.trackside->Restringing(track.strings);
  // Laid out once, from the sizes the restringing walk over the whole tree adds up.
  TreeSizes sizes;
  const TreeLayout layout = LayOutTree(track, track.ReStringing(&sizes));
  const std::size_t size = FileSize(track, layout);
  // One buffer of the final size: growing it on the way would copy the file several times.
  out.Reserve(out.size() + size);

  track.current_offset = 0;
  out.PutU32(kMagic);
  out.PutU32(1);
  out.PutU32(static_cast<std::uint32_t>(size - 12));
  track.current_offset = 12;
  if (log) std::printf("Written 4OD4, curoff: 0x%08X\n", Hex(track.current_offset));

  if (log && LogOn(LogSwitch::lists)) std::printf("%10d vertices\n", track.vertices->Total());
  track.current_offset += WriteVertexBlock(out, *track.vertices);
  if (log) std::printf("Written SZYX, curoff: 0x%08X\n", Hex(track.current_offset));

  if (log && LogOn(LogSwitch::lists)) std::printf("%10d planes\n", track.planes->Total());
  track.current_offset += WritePlaneBlock(out, *track.planes);
  if (log) std::printf("Written NALP, curoff: 0x%08X\n", Hex(track.current_offset));

  track.current_offset += WriteStringBlock(out, track.strings);
  if (log) std::printf("Written NRTS, curoff: 0x%08X\n", Hex(track.current_offset));

  track.current_offset += WriteLaidOutTree(out, track, layout, sizes, jobs);
  if (log) std::printf("curoff (filesize?) = 0x%08X\n", Hex(std::int64_t(out.size())));
  return size;
}

bool Save(Track3DO& track, const std::string& path, int jobs) {
  const auto produce = [&track, jobs](const common::ByteSink& sink, std::string* cause) {
    common::ByteWriter out(sink, kSaveBufferBytes);
    const std::size_t laid_out = WriteTrack3DO(track, out, jobs);
    if (!out.Flush()) return false;
    // The head's lengths and root pointer were written from the sizes laid out before the
    // records; had a record not been the size it said, the file would be wrong.
    if (out.size() == laid_out && track.current_offset == static_cast<std::int64_t>(laid_out)) return true;
    *cause = "the records came to " + std::to_string(out.size()) + " bytes (their offsets to " +
             std::to_string(track.current_offset) + ") where " + std::to_string(laid_out) + " were laid out";
    return false;
  };
  std::string err;
  if (!common::WriteFileStreaming(path, produce, &err)) {
    std::printf("Cannot save N3D: %s\n", err.c_str());
    return false;
  }
  return true;
}

}  // namespace kurvex
