#include "trackside/trackside_list.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "common/file_io.h"
#include "object/track3do.h"
#include "track/text_scanner.h"
#include "track/track_description.h"
#include "trackside/tso_log.h"

namespace kurvex {
namespace {

constexpr double kFar = 100000000.0;

using Got = TextScanner::Outcome;

const char* ListName(ObjectList list) {
  switch (list) {
    case ObjectList::kFirst: return "first";
    case ObjectList::kInfield: return "infield";
    case ObjectList::kOutfield: return "outfield";
  }
  return "first";
}

struct ObjectRecord {
  int line = 0;
  int id = 0;
  int mode = 0;
  float dx = 0, dy = 0, dz = 0;
  float rot1 = 0, rot2 = 0, rot3 = 0, scale = 0;
  std::string name;
  std::string comment;
};

// An object found, measured and ready to be attached.
struct PreparedObject {
  Placement placement;
  Footprint footprint;
  VertexList turned;
};

bool FitsAFloat(double v) { return std::fabs(v) <= FLT_MAX; }

// One pass over the list. After a fault (reported with the file and the line) nothing more is
// read; the sets made before it stay.
class TsoLoader {
 public:
  TsoLoader(Track3DO& track, std::string_view text, const std::string& list_name,
            const DatArchive& archive, const TrackDescription& td, const std::string& folder)
      : track_(track), in_(text), list_name_(list_name), archive_(archive), td_(td), folder_(folder) {}

  void Run() {
    int n = 0;
    if (!Header(&n)) return;
    std::printf("n=%d\n", n);
    for (int i = 0; i < n; ++i) {
      if (!FirstListObject(i, n)) return;
    }
    if (!Count("infield", &n)) return;
    std::printf("n infield objects=%d\n", n);
    for (int i = 0; i < n; ++i) {
      if (!SideObject(ObjectList::kInfield, i, n)) return;
    }
    if (!Count("outfield", &n)) return;
    LogTso("n outfield objects=%d\n", n);
    for (int i = 0; i < n; ++i) {
      if (!SideObject(ObjectList::kOutfield, i, n)) return;
    }
  }

 private:
  bool Fault(const std::string& problem) {
    std::printf("TSO file '%s', line %d: %s; the rest of the list is skipped\n", list_name_.c_str(),
                in_.ValueLine(), problem.c_str());
    return false;
  }

  // True for a value; otherwise reports what was due in `context`.
  bool Step(Got got, const std::string& context) {
    if (got == Got::kStored) return true;
    if (got == Got::kEnd) return Fault("the list ends inside " + context);
    return Fault("a number was expected in " + context + ", found '" + in_.ValueWord() + "'");
  }

  bool Label(const std::string& context) { return Step(in_.Word(nullptr), context); }

  // "%d", but a number beyond int is refused: %d would keep its low 32 bits, another id, mode or
  // count than the one written.
  Got Int(int* v) {
    long long value = 0;
    const Got got = in_.LongLong(&value);
    if (got != Got::kStored) return got;
    if (value < INT_MIN || value > INT_MAX) return Got::kMismatch;
    *v = static_cast<int>(value);
    return got;
  }

  // "%f", finite values only: infinities and NaNs would end up in the compiled track, and a
  // value beyond single precision reads as an infinity.
  Got Float(float* v) {
    const Got got = in_.Float(v);
    return got == Got::kStored && !std::isfinite(*v) ? Got::kMismatch : got;
  }

  // A count that is not negative; at the end of the list it counts as 0.
  bool ReadCount(const std::string& context, const char* what, int* n) {
    *n = 0;
    const Got got = Int(n);
    if (got == Got::kEnd) return true;
    if (!Step(got, context)) return false;
    return *n >= 0 || Fault(std::string("the ") + what + " count is negative (" + std::to_string(*n) + ")");
  }

  // Three words and the first list's count; the next line is skipped.
  bool Header(int* n) {
    *n = 0;
    for (int i = 0; i < 3; ++i) {
      if (in_.Word(nullptr) == Got::kEnd) return true;
    }
    if (!ReadCount("the header", "object", n)) return false;
    in_.SkipLine();
    in_.SkipLine();
    return true;
  }

  // "%d%*s\n".
  bool Count(const char* what, int* n) {
    if (!ReadCount(std::string("the ") + what + " count", what, n)) return false;
    in_.Word(nullptr);
    return true;
  }

  // Every value follows its label word; the record's line is that of its first label.
  bool ReadRecord(ObjectRecord* r, const std::string& context) {
    if (!Label(context)) return false;
    r->line = in_.ValueLine();
    if (!(Step(Int(&r->id), context) && Label(context) && Step(Int(&r->mode), context))) return false;
    for (float* v : {&r->dx, &r->dy, &r->dz, &r->rot1, &r->rot2, &r->rot3, &r->scale}) {
      if (!(Label(context) && Step(Float(v), context))) return false;
    }
    return Label(context) && ReadName(r, context);
  }

  // "%s%[^\n]": a line that ends at the name leaves the comment empty.
  bool ReadName(ObjectRecord* r, const std::string& context) {
    if (!Step(in_.Word(&r->name), context)) return false;
    in_.RestOfLine(&r->comment);
    return true;
  }

  static std::string RecordContext(ObjectList list, int i, int n) {
    return "object " + std::to_string(i + 1) + " of " + std::to_string(n) + " of the " + ListName(list) + " list";
  }

  void PrintRecord(const ObjectRecord& r, ObjectList list) {
    if (list == ObjectList::kFirst) {
      LogTso("id: %d, xyzlon: %d, dxyz(%f, %f, %f), rxyz(%f, %f, %f), scale: %f, string: '%s', comment: '%s'\n",
             r.id, r.mode, r.dx, r.dy, r.dz, r.rot1, r.rot2, r.rot3, r.scale, r.name.c_str(), r.comment.c_str());
    } else {
      LogTso("id: %d, xyzlon: %d, dxyz(%f, %f, %f), rxyz(%f, %f, %f), scale: %f, string: '%s'\n", r.id, r.mode,
             r.dx, r.dy, r.dz, r.rot1, r.rot2, r.rot3, r.scale, r.name.c_str());
    }
  }

  // Mode 2 and 3 stand on the track at (lon, lat) = (dx, dy); mode 3 also turns with it.
  Placement Position(const ObjectRecord& r, ObjectList list) const {
    Placement p{r.dx, r.dy, r.dz, r.rot1, r.rot2, r.rot3, r.scale};
    if (r.mode == 2 || r.mode == 3) {
      if (r.mode == 2 && list == ObjectList::kFirst) LogTso("2nd option... ");
      if (r.mode == 3) LogTso("3rd option... ");
      // Off the track the conversion leaves its output as it was: x, y stay dx, dy and the
      // height becomes dz + dz.
      XYZ xyz{r.dx, r.dy, r.dz};
      const int rv = td_.LonLatToXyz(r.dx, r.dy, &xyz);
      p.x = xyz.x;
      p.y = xyz.y;
      p.z = xyz.z + r.dz;
      LogTso("Lon/Lat: rv: %d, xyz: (%11.4f, %11.4f, %11.4f)\n", rv, p.x, p.y, p.z);
      if (r.mode == 3) {
        const double heading = td_.LongToRot(r.dx);
        p.rot1 += heading;
        LogTso("Rotation in section= %10.4f, Relative rotation=%10.4f\n", heading, p.rot1);
      }
    }
    p.rot1 *= kTsoDegreesToRadians;
    p.rot2 *= kTsoDegreesToRadians;
    p.rot3 *= kTsoDegreesToRadians;
    return p;
  }

  // Places, finds and measures the object; false when it is skipped (with a message).
  bool Prepare(ObjectRecord& r, ObjectList list, PreparedObject* object) {
    PrintRecord(r, list);
    const Placement& p = object->placement = Position(r, list);
    if (!FitsAFloat(p.x) || !FitsAFloat(p.y) || !FitsAFloat(p.z) || !FitsAFloat(p.rot1)) {
      std::printf("TSO file '%s', line %d: object %d ('%s') is placed beyond the range of the track file's "
                  "numbers; the object is skipped\n",
                  list_name_.c_str(), r.line, r.id, r.name.c_str());
      return false;
    }
    // The name becomes a file name: only a file in the objects' own folder may be opened.
    if (!IsPlainObjectName(r.name)) {
      std::printf("TSO file '%s', line %d: the 3DO name '%s' of object %d is not a plain file name; the object is "
                  "skipped\n",
                  list_name_.c_str(), r.line, r.name.c_str(), r.id);
      return false;
    }
    const std::optional<ObjectFile> file = FindObject(r.name, archive_, list, folder_);
    if (!file) {
      LogTso("Did not find the 3DO '%s' anywhere!\n", r.name.c_str());
      return false;
    }
    const std::optional<VertexBlock> block = OpenVertexBlock(*file);
    if (!block) return false;
    object->footprint = MeasureFootprint(*block, p, list, &object->turned);
    return true;
  }

  bool FirstListObject(int i, int n) {
    ObjectRecord r;
    if (!ReadRecord(&r, RecordContext(ObjectList::kFirst, i, n))) return false;
    PreparedObject object;
    if (Prepare(r, ObjectList::kFirst, &object)) {
      track_.trackside->AttachByFootprint(object.placement, r.name, object.turned, object.footprint,
                                          track_.strings);
    }
    return true;
  }

  // An infield or outfield object makes one set per section reference. The references of an
  // object that is skipped are read all the same, to stay in step with the list.
  bool SideObject(ObjectList list, int i, int n) {
    const std::string context = RecordContext(list, i, n);
    ObjectRecord r;
    if (!ReadRecord(&r, context)) return false;
    PreparedObject object;
    const bool placed = Prepare(r, list, &object);
    int k = 0;
    if (!Count("section reference", &k)) return false;
    for (int j = 0; j < k; ++j) {
      int id = 0, section = 0;
      const std::string ref = "section reference " + std::to_string(j + 1) + " of " + context;
      if (!(Label(ref) && Step(Int(&id), ref) && Label(ref) && Step(Int(&section), ref))) {
        return false;
      }
      if (!placed) continue;
      LogTso("id: %d, tksecref: %d\n", id, section);
      Trackside& store = *track_.trackside;
      if (list == ObjectList::kInfield) {
        store.AttachInfield(object.placement, r.name, section, track_.strings);
      } else {
        store.AttachOutfield(object.placement, r.name, section, object.footprint, track_.strings);
      }
    }
    return true;
  }

  Track3DO& track_;
  TextScanner in_;
  const std::string& list_name_;
  const DatArchive& archive_;
  const TrackDescription& td_;
  const std::string& folder_;
};

}  // namespace

Footprint MeasureFootprint(VertexBlock block, const Placement& placement, ObjectList list, VertexList* turned) {
  const int n = block.count;
  if (list == ObjectList::kOutfield) {
    std::printf("# vertices %6d\n", n);
  } else {
    LogTso("# vertices %6d\n", n);
  }
  Footprint f;
  f.min_x = f.min_y = kFar;
  f.max_x = f.max_y = -kFar;
  const double c = std::cos(placement.rot1), s = std::sin(placement.rot1);
  std::vector<PoolEntry> points;
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    float w = 0, x0 = 0, y0 = 0, z0 = 0;
    block.reader.ReadF32(&w);
    block.reader.ReadF32(&x0);
    block.reader.ReadF32(&y0);
    block.reader.ReadF32(&z0);
    LogTso("Vtx (%12.4f, %12.4f) -> ", x0, y0);
    const double x1 = x0 * c - y0 * s + placement.x;
    const double y1 = x0 * s + y0 * c + placement.y;
    LogTso("Pt (%12.4f, %12.4f)\n", x1, y1);
    if (x1 < f.min_x) f.min_x = x1;
    if (x1 > f.max_x) f.max_x = x1;
    if (y1 < f.min_y) f.min_y = y1;
    if (y1 > f.max_y) f.max_y = y1;
    turned->InternVertex(x1, y1, z0);
    points.push_back({0, x1, y1, z0});
  }
  f.centre_x = (f.min_x + f.max_x) / 2;
  f.centre_y = (f.min_y + f.max_y) / 2;
  f.radius = -kFar;
  for (const PoolEntry& p : points) {
    const double d = std::hypot(p.x - f.centre_x, p.y - f.centre_y);
    if (d > f.radius) f.radius = d;
  }
  LogTso("Of %d vertices, min coords: (%10.3f, %10.3f); max coords: (%10.3f, %10.3f)\n", n, f.min_x, f.min_y,
         f.max_x, f.max_y);
  LogTso("Bounding circle centre (%10.3f, %10.3f), radius %10.3f\n", f.centre_x, f.centre_y, f.radius);
  return f;
}

void PlaceTracksideObjects(Track3DO& track, std::string_view list_text, const std::string& list_name,
                           const DatArchive& archive, const TrackDescription& td, const std::string& object_folder) {
  track.trackside->ComputePieceGeometry(*track.planes);
  track.trackside->ClearSets();
  TsoLoader(track, list_text, list_name, archive, td, object_folder).Run();
}

int LoadTso(Track3DO& track, const std::string& tso_path, const std::string& dat_path, const TrackDescription& td,
            const std::string& object_folder) {
  std::vector<std::uint8_t> text;
  std::string err;
  if (!common::ReadWholeFile(tso_path, &text, &err)) {
    std::printf("Could not load TSO file - major underbukser (file expected: '%s')\n", tso_path.c_str());
    return -1;
  }
  // Read once, read-only, for the whole load.
  DatArchive archive;
  archive.Open(dat_path);
  PlaceTracksideObjects(track, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), tso_path,
                        archive, td, object_folder);
  return 1;
}

}  // namespace kurvex
