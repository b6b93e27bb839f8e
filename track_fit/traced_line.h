#pragma once
// A circuit's traced centre line, as read from a file: its points in local metres (x east,
// y north), in driving order, the loop closing from the last point back to the first.
//
// Formats, chosen by the file's extension:
//   .csv               x,y in metres, optionally w_right,w_left (the road's width to either side);
//                      lines starting with # and empty lines are skipped
//   .gpx               GPX 1.1: the points of trk/trkseg/trkpt, or of rte/rtept; ele optional
//   .kml               the coordinates of the first LineString (lon,lat[,alt])
//   .geojson, .json    a LineString geometry, or the first one in a Feature or FeatureCollection
//                      ([lon, lat] or [lon, lat, elevation])
// Geographic points are projected onto the plane touching the WGS84 ellipsoid at the centre of the
// line's extent (east-north-up metres).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trackfit {

struct TracedLine {
  std::vector<double> x, y;         // metres
  std::vector<double> z;            // elevation in metres, empty when the file has none
  std::vector<double> right, left;  // road widths to either side, empty when the file has none
  bool geographic = false;          // projected from latitude and longitude
  double origin_lat = 0;            // the projection's origin, degrees
  double origin_lon = 0;
  std::string name;                 // the file, for messages
  std::string format;               // "CSV", "GPX", "KML", "GeoJSON"

  std::size_t size() const { return x.size(); }
};

// Limits of what a reader accepts.
inline constexpr std::size_t kMaxLineFileSize = std::size_t(64) << 20;
inline constexpr std::size_t kMinLinePoints = 8;
inline constexpr std::size_t kMaxLinePoints = 2000000;
inline constexpr double kMaxLineCoordinate = 50000;  // metres from the origin; words reach 109 km
inline constexpr double kMaxRoadWidth = 100;         // metres to one side

enum class LineFormat { kCsv, kGpx, kKml, kGeoJson, kUnknown };
// By the extension, without regard to case.
LineFormat FormatOfPath(const std::string& path);
// Whether this build reads the format (GPX, KML and GeoJSON need the geographic libraries).
bool CanRead(LineFormat format);

// Each reader parses a whole file's text. False with *error "NAME: what is wrong" (and where) for
// text that is not of the format, has no line, too few or too many points, or values that are not
// numbers or lie outside their range.
bool ReadCsvLine(std::string_view text, const std::string& name, TracedLine* out, std::string* error);
bool ReadGpxLine(std::string_view text, const std::string& name, TracedLine* out, std::string* error);
bool ReadKmlLine(std::string_view text, const std::string& name, TracedLine* out, std::string* error);
bool ReadGeoJsonLine(std::string_view text, const std::string& name, TracedLine* out, std::string* error);

// Reads the file with the reader its extension names; a file larger than kMaxLineFileSize is
// refused unread.
bool ReadTracedLine(const std::string& path, TracedLine* out, std::string* error);

// Points in latitude and longitude (degrees) and elevation, before projection.
struct GeoPoint {
  double lat = 0;
  double lon = 0;
  double ele = 0;
};
// Projects the points into `out` (x, y, and z when has_elevation), checking their ranges.
bool ProjectGeoPoints(const std::vector<GeoPoint>& points, bool has_elevation, TracedLine* out, std::string* error);

// A latitude and longitude on a geographic line's plane (false for a line in metres).
bool ProjectToLine(const TracedLine& line, double lat, double lon, double* x, double* y);

// The checks every reader makes on what it read: enough points, none too many, coordinates and
// widths within range. Consecutive repeated points and a last point repeating the first are
// dropped.
bool FinishLine(TracedLine* line, std::string* error);

// The line driven the other way: points reversed, right and left widths swapped.
void ReverseLine(TracedLine* line);

}  // namespace trackfit
