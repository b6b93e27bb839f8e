#include "example_objects.h"


#include "mesh/plane_list.h"
#include "object/node3d.h"
#include "object/track3do.h"
#include "trackside/trackside_fixture.h"

namespace example {
namespace {

using kurvex::Point3;
using Face = std::vector<Point3>;

// Shaded polygons, one per face, in one group: the object's only tree.
std::vector<std::uint8_t> ObjectOf(const std::vector<Face>& faces, std::int32_t colour) {
  kurvex::Track3DO object;
  auto group = kurvex::MakeNode<kurvex::GroupNode>();
  for (const Face& face : faces) {
    auto polygon = kurvex::MakeNode<kurvex::PolygonNode>(0x820);
    polygon->set_colour(colour);
    for (const Point3& p : face) {
      const int slot = object.vertices->InternVertex(p.x, p.y, p.z);
      polygon->AddVertex(slot, kurvex::Pool::Octant(p.x, p.y, p.z), colour, -1, 0, 0);
    }
    group->AddChild(polygon);
  }
  kurvex::SluEntry entry;
  entry.subtrees[0] = group;
  object.slus.push_back(std::move(entry));
  return kurvex::ObjectFileBytes(object);
}

// The four sides of the box [x0, x1] × [y0, y1] × [z0, z1] and its top.
std::vector<Face> Block(double x0, double x1, double y0, double y1, double z0, double z1) {
  return {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
          {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
          {{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}},
          {{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}},
          {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}};
}

// A four-sided pyramid over the square of half-width r centred on the z axis.
std::vector<Face> Pyramid(double r, double z0, double z1) {
  const Point3 top{0, 0, z1};
  const Point3 c[4] = {{-r, -r, z0}, {r, -r, z0}, {r, r, z0}, {-r, r, z0}};
  std::vector<Face> faces;
  for (int k = 0; k < 4; ++k) faces.push_back({c[k], c[(k + 1) % 4], top});
  return faces;
}

std::vector<Face> Joined(std::vector<Face> a, const std::vector<Face>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::uint8_t> Tree() { return ObjectOf(Joined(Block(-0.3, 0.3, -0.3, 0.3, 0, 2), Pyramid(2, 2, 7)), 0x00206020); }
std::vector<std::uint8_t> Pine() {
  return ObjectOf(Joined(Block(-0.2, 0.2, -0.2, 0.2, 0, 3), Joined(Pyramid(1.5, 3, 8), Pyramid(1, 7, 12))), 0x00104010);
}
// A marker board on two posts, facing along y.
std::vector<std::uint8_t> Board() {
  return ObjectOf(Joined(Joined(Block(-1.6, -1.4, -0.1, 0.1, 0, 1), Block(1.4, 1.6, -0.1, 0.1, 0, 1)),
                         Block(-2, 2, -0.05, 0.05, 1, 3)),
                  0x00E0E0E0);
}
// A stand 20 m long and 6 m deep whose roof rises from the front (y = 0) to the back.
std::vector<std::uint8_t> Stand() {
  const std::vector<Face> roof = {{{-10, 0, 4}, {10, 0, 4}, {10, 6, 8}, {-10, 6, 8}}};
  return ObjectOf(Joined(Block(-10, 10, 0, 6, 0, 3), roof), 0x00808090);
}

std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// Position mode 1 is absolute x, y, z; 2 is lon, lat and a height above the track; 3 is as 2
// and turns the object with the track. The first list attaches objects to the pieces their
// footprints touch, the infield and outfield lists to the pieces of the sections referred to.
const char kTso[] =
    "Trackside objects placed: 5\n"
    "first list by footprint, then infield and outfield lists by section\n"
    "id: 0 mode: 2 lon: 60 lat: 15 dz: 0\n"
    "  rot1: 0 rot2: 0 rot3: 0 scale: 1 name: tree  oak by the first straight\n"
    "id: 1 mode: 3 lon: 120 lat: -13 dz: 0\n"
    "  rot1: 180 rot2: 0 rot3: 0 scale: 1 name: STAND  main stand, facing the track (from example.DAT)\n"
    "id: 2 mode: 3 lon: 240 lat: 13.5 dz: 0\n"
    "  rot1: 90 rot2: 0 rot3: 0 scale: 1 name: board  braking board before the first corner\n"
    "id: 3 mode: 1 x: 40 y: 13.5 z: 0\n"
    "  rot1: 0 rot2: 0 rot3: 0 scale: 1 name: board  board at an absolute position\n"
    "id: 4 mode: 2 lon: 180 lat: 14 dz: 0\n"
    "  rot1: 0 rot2: 0 rot3: 0 scale: 1 name: Pine  tall pine (from example.DAT)\n"
    "2 infield\n"
    "id: 5 mode: 2 lon: 300 lat: 25 dz: 0\n"
    "  rot1: 0 rot2: 0 rot3: 0 scale: 1 name: tree  in the first corner\n"
    "2 references\n"
    "ref: 5 section: 1\n"
    "ref: 5 section: 2\n"
    "id: 6 mode: 1 x: 150 y: 60 z: 0\n"
    "  rot1: 30 rot2: 0 rot3: 0 scale: 1 name: pine  inside the lap\n"
    "1 reference\n"
    "ref: 6 section: 0\n"
    "1 outfield\n"
    "id: 7 mode: 3 lon: 20 lat: -30 dz: 0\n"
    "  rot1: 0 rot2: 0 rot3: 0 scale: 1 name: stand  outside the start\n"
    "1 reference\n"
    "ref: 7 section: 0\n";

}  // namespace

std::vector<ExampleFile> ExampleObjectFiles() {
  return {
      {"tree.3do", Tree()},
      {"board.3do", Board()},
      {"example.DAT", kurvex::DatArchiveBytes({{"STAND", Stand()}, {"PINE", Pine()}})},
      {"example.TSO", Text(kTso)},
  };
}

}  // namespace example
