// The geographic readers: GPX and KML through pugixml, GeoJSON through nlohmann-json, all
// projected with GeographicLib. Built only where those libraries are found (see CanRead).

#include <charconv>
#include <cmath>
#include <cstring>

#include <GeographicLib/LocalCartesian.hpp>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "track_fit/traced_line.h"

namespace trackfit {

namespace {

// At most this deep a GeoJSON document is parsed: deeper nesting is no line.
constexpr int kMaxJsonDepth = 64;

// The whole trimmed text must be one finite number: "12.5" passes, "12.5m" fails because
// from_chars stops before the end, and "nan" or "inf" parse but fail isfinite. An empty text, such
// as a missing attribute gives, fails too.
bool Number(std::string_view text, double* value) {
  while (!text.empty() && std::strchr(" \t\r\n", text.front()) != nullptr) text.remove_prefix(1);
  while (!text.empty() && std::strchr(" \t\r\n", text.back()) != nullptr) text.remove_suffix(1);
  // from_chars does not accept a leading plus sign, so it is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

// A NaN fails these comparisons, so it counts as out of range.
bool InRange(const GeoPoint& p) { return std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180 && std::fabs(p.ele) <= 10000; }

// Indices count from 0 in the code and from 1 in the message.
std::string PointError(const std::string& name, std::size_t index, const std::string& what) {
  return name + ": point " + std::to_string(index + 1) + ": " + what;
}

bool ParseXml(std::string_view text, const std::string& name, const char* root_name, pugi::xml_document* doc,
              std::string* error) {
  // load_buffer makes its own copy, so the document does not depend on text afterwards. The
  // encoding is fixed to UTF-8 rather than detected.
  const pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    *error = name + ": not an XML file (" + parsed.description() + " at byte " + std::to_string(parsed.offset) + ")";
    return false;
  }
  const pugi::xml_node root = doc->document_element();
  // The root's name is compared exactly, including case and any namespace prefix, since pugixml
  // leaves prefixes in the name.
  if (std::strcmp(root.name(), root_name) != 0) {
    *error = name + ": an XML file whose root is <" + root.name() + ">, not <" + root_name + ">";
    return false;
  }
  return true;
}

// The points of one GPX list (trkpt or rtept elements).
bool GpxPoints(const pugi::xml_node& parent, const char* point_name, const std::string& name, std::vector<GeoPoint>* points,
               bool* elevation, std::string* error) {
  for (const pugi::xml_node& p : parent.children(point_name)) {
    // Checked before the point is read, so the list never grows past kMaxLinePoints here.
    if (points->size() >= kMaxLinePoints) {
      *error = name + ": more than " + std::to_string(kMaxLinePoints) + " points";
      return false;
    }
    GeoPoint g;
    const std::size_t index = points->size();
    if (!Number(p.attribute("lat").value(), &g.lat) || !Number(p.attribute("lon").value(), &g.lon)) {
      *error = PointError(name, index, std::string("lat and lon must be numbers, found lat=\"") + p.attribute("lat").value() +
                                           "\" lon=\"" + p.attribute("lon").value() + "\"");
      return false;
    }
    const pugi::xml_node ele = p.child("ele");
    // A missing ele is allowed and only clears the elevation flag; one that is present but not a
    // number is an error.
    if (ele && !Number(ele.child_value(), &g.ele)) {
      *error = PointError(name, index, std::string("ele must be a number, found \"") + ele.child_value() + "\"");
      return false;
    }
    // The elevation counts only when every point has one.
    *elevation = (points->empty() || *elevation) && ele;
    // Added after the flag is worked out, because an empty list marks the first point and restarts
    // the flag. For points with, without and with ele, the flag goes true, false, false.
    points->push_back(g);
  }
  return true;
}

// The common last step of the three readers. It builds into a local line and moves it to *out at
// the end, so a failure leaves the caller's line as it was.
bool Projected(const std::vector<GeoPoint>& points, bool elevation, const std::string& name, const char* format,
               TracedLine* out, std::string* error) {
  TracedLine line;
  // Set before projecting, because ProjectGeoPoints begins its error messages with this name.
  line.name = name;
  line.format = format;
  if (points.empty()) {
    *error = name + ": no line in it";
    return false;
  }
  if (!ProjectGeoPoints(points, elevation, &line, error) || !FinishLine(&line, error)) return false;
  *out = std::move(line);
  return true;
}

// "lon,lat[,alt]" tuples separated by white space.
bool KmlPoints(std::string_view text, const std::string& name, std::vector<GeoPoint>* points, bool* elevation,
               std::string* error) {
  *elevation = true;
  while (true) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    // Running out of tuples is success even when none was found; Projected then reports the empty
    // list.
    if (begin == std::string_view::npos) return true;
    text.remove_prefix(begin);
    // find_first_of gives npos for the last tuple, and the minimum turns that into the rest of the
    // text.
    const std::size_t end = std::min(text.find_first_of(" \t\r\n"), text.size());
    const std::string_view whole = text.substr(0, end);
    std::string_view tuple = whole;
    text.remove_prefix(end);
    if (points->size() >= kMaxLinePoints) {
      *error = name + ": more than " + std::to_string(kMaxLinePoints) + " points";
      return false;
    }
    double values[3] = {0, 0, 0};
    int count = 0;
    bool numbers = true;
    // Counts up to four fields so that a tuple that is too long can be told from a full one; the
    // fourth is counted but not parsed. "8.5,47.4,400" ends with count 3, "8.5,47.4" with 2, and
    // "1,2,3,4" with 4, which is refused below. A trailing comma leaves an empty field, which
    // fails as a number.
    while (count < 4) {
      const std::size_t comma = std::min(tuple.find(','), tuple.size());
      if (count < 3) numbers = numbers && Number(tuple.substr(0, comma), &values[count]);
      ++count;
      if (comma == tuple.size()) break;
      tuple.remove_prefix(comma + 1);
    }
    if (!numbers || count < 2 || count > 3) {
      *error = PointError(name, points->size(), "KML coordinates are lon,lat or lon,lat,alt numbers, found '" +
                                                    std::string(whole.substr(0, 40)) + "'");
      return false;
    }
    *elevation = *elevation && count == 3;
    // KML gives longitude first, GeoPoint takes latitude first.
    points->push_back({values[1], values[0], values[2]});
  }
}

// The first LineString's coordinates in a GeoJSON object, searched depth first.
const nlohmann::json* FirstLineString(const nlohmann::json& node) {
  if (!node.is_object()) return nullptr;
  const auto type = node.find("type");
  if (type == node.end() || !type->is_string()) return nullptr;
  if (*type == "LineString") {
    const auto c = node.find("coordinates");
    // The pointer leads into the parsed document, so it is valid only while that document lives. A
    // null result lets the search go on with the next item of an enclosing collection.
    return c != node.end() ? &*c : nullptr;
  }
  if (*type == "Feature") {
    const auto g = node.find("geometry");
    return g != node.end() ? FirstLineString(*g) : nullptr;
  }
  const char* list = *type == "FeatureCollection" ? "features" : *type == "GeometryCollection" ? "geometries" : nullptr;
  // Other geometry types, MultiLineString and Polygon among them, are passed over.
  if (list == nullptr) return nullptr;
  const auto items = node.find(list);
  if (items == node.end() || !items->is_array()) return nullptr;
  for (const nlohmann::json& item : *items) {
    if (const nlohmann::json* found = FirstLineString(item)) return found;
  }
  return nullptr;
}

}  // namespace

// Two passes: the first checks the ranges and finds the bounding box, the second projects around
// the box's middle. Coordinates are appended to *out, so its lists should be empty on entry. On
// failure *out may already carry the origin.
bool ProjectGeoPoints(const std::vector<GeoPoint>& points, bool has_elevation, TracedLine* out, std::string* error) {
  // Started at the opposite ends of the allowed ranges, so the first valid point replaces them.
  double min_lat = 90, max_lat = -90, min_lon = 180, max_lon = -180;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const GeoPoint& p = points[i];
    if (!InRange(p)) {
      *error = PointError(out->name, i, "latitude " + std::to_string(p.lat) + ", longitude " + std::to_string(p.lon) +
                                            ", elevation " + std::to_string(p.ele) +
                                            " (latitude within ±90, longitude within ±180, elevation within ±10000 m)");
      return false;
    }
    min_lat = std::min(min_lat, p.lat);
    max_lat = std::max(max_lat, p.lat);
    min_lon = std::min(min_lon, p.lon);
    max_lon = std::max(max_lon, p.lon);
  }
  out->geographic = true;
  out->origin_lat = (min_lat + max_lat) / 2;
  out->origin_lon = (min_lon + max_lon) / 2;
  // This also refuses a line across the 180 degree meridian: longitudes 179.9 and -179.9 span
  // 359.8 here, and their middle, 0, would put the origin on the far side of the globe.
  if (max_lon - min_lon > 180) {
    *error = out->name + ": the line spans more than half the globe in longitude";
    return false;
  }
  const GeographicLib::LocalCartesian plane(out->origin_lat, out->origin_lon, 0, GeographicLib::Geocentric::WGS84());
  for (const GeoPoint& p : points) {
    double x = 0, y = 0, up = 0;
    // Projected at height 0, so the elevation does not shift x and y. The plane's own up is
    // dropped because it includes the Earth's curvature, about 8 m at 10 km from the origin; z
    // takes the point's elevation instead.
    plane.Forward(p.lat, p.lon, 0, x, y, up);
    out->x.push_back(x);
    out->y.push_back(y);
    if (has_elevation) out->z.push_back(p.ele);
  }
  return true;
}

// Rebuilds the same plane from the line's stored origin, so the point lands in the coordinates
// ProjectGeoPoints gave. On false, *x and *y are untouched.
bool ProjectToLine(const TracedLine& line, double lat, double lon, double* x, double* y) {
  if (!line.geographic || !InRange({lat, lon, 0})) return false;
  const GeographicLib::LocalCartesian plane(line.origin_lat, line.origin_lon, 0, GeographicLib::Geocentric::WGS84());
  double up = 0;
  plane.Forward(lat, lon, 0, *x, *y, up);
  return true;
}

bool ReadGpxLine(std::string_view text, const std::string& name, TracedLine* out, std::string* error) {
  pugi::xml_document doc;
  if (!ParseXml(text, name, "gpx", &doc, error)) return false;
  std::vector<GeoPoint> points;
  bool elevation = false;
  const pugi::xml_node gpx = doc.document_element();
  // The first track with points, else the first route.
  for (const pugi::xml_node& trk : gpx.children("trk")) {
    for (const pugi::xml_node& seg : trk.children("trkseg")) {
      if (!GpxPoints(seg, "trkpt", name, &points, &elevation, error)) return false;
      // The first segment with points is the line; later segments are not joined to it.
      if (!points.empty()) break;
    }
    if (!points.empty()) break;
  }
  // Routes are tried only when the tracks gave no points, so the two kinds never mix in one list.
  if (points.empty()) {
    for (const pugi::xml_node& rte : gpx.children("rte")) {
      if (!GpxPoints(rte, "rtept", name, &points, &elevation, error)) return false;
      if (!points.empty()) break;
    }
  }
  return Projected(points, elevation, name, "GPX", out, error);
}

bool ReadKmlLine(std::string_view text, const std::string& name, TracedLine* out, std::string* error) {
  pugi::xml_document doc;
  if (!ParseXml(text, name, "kml", &doc, error)) return false;
  // Takes the first match in document order, at whatever depth. Without a match the point list
  // stays empty and Projected reports that there is no line.
  const pugi::xpath_node found = doc.select_node("//LineString/coordinates");
  std::vector<GeoPoint> points;
  bool elevation = false;
  if (found && !KmlPoints(found.node().child_value(), name, &points, &elevation, error)) return false;
  return Projected(points, elevation, name, "KML", out, error);
}

bool ReadGeoJsonLine(std::string_view text, const std::string& name, TracedLine* out, std::string* error) {
  // Nesting deeper than any line needs is refused while parsing, before it costs a deep recursion.
  int depth = 0;
  bool too_deep = false;
  const auto limit = [&](int d, nlohmann::json::parse_event_t event, nlohmann::json&) {
    using E = nlohmann::json::parse_event_t;
    // The parser passes 0 as the depth of the outermost object or array, so d + 1 counts levels
    // from 1: 64 levels pass, the 65th is refused.
    if (event == E::object_start || event == E::array_start) depth = std::max(depth, d + 1);
    too_deep = too_deep || depth > kMaxJsonDepth;
    return !too_deep;
  };
  // The last argument turns exceptions off: a syntax error gives a discarded value instead.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), limit, false);
  // Tested before is_discarded, since the callback's refusal can leave a discarded value too and
  // would then be reported as bad JSON.
  if (too_deep) {
    *error = name + ": nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
    return false;
  }
  if (doc.is_discarded()) {
    *error = name + ": not a JSON file";
    return false;
  }
  const nlohmann::json* coordinates = FirstLineString(doc);
  if (coordinates == nullptr) {
    *error = name + ": no LineString in it (a GeoJSON LineString, Feature or FeatureCollection is read)";
    return false;
  }
  if (!coordinates->is_array()) {
    *error = name + ": the LineString's coordinates are not a list";
    return false;
  }
  // The size is known beforehand, so the limit is checked once before any point is copied.
  if (coordinates->size() > kMaxLinePoints) {
    *error = name + ": more than " + std::to_string(kMaxLinePoints) + " points";
    return false;
  }
  std::vector<GeoPoint> points;
  bool elevation = true;
  for (const nlohmann::json& c : *coordinates) {
    // The types are checked before get<double>(), which throws on a value that is not a number.
    const bool numbers = c.is_array() && (c.size() == 2 || c.size() == 3) &&
                         std::all_of(c.begin(), c.end(), [](const nlohmann::json& v) { return v.is_number(); });
    if (!numbers) {
      *error = PointError(name, points.size(), "a position is [longitude, latitude] or [longitude, latitude, elevation]");
      return false;
    }
    // GeoJSON positions also put longitude first, hence c[1] before c[0]. Ranges are checked later
    // in ProjectGeoPoints, whose point numbers match because no position is skipped.
    GeoPoint g{c[1].get<double>(), c[0].get<double>(), c.size() == 3 ? c[2].get<double>() : 0.0};
    elevation = elevation && c.size() == 3;
    points.push_back(g);
  }
  return Projected(points, elevation, name, "GeoJSON", out, error);
}

}  // namespace trackfit
