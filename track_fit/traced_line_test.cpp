/*
 * Checks that traced lines are read into the right points and that bad ones are refused with the
 * right message. Small texts built in memory go straight to the readers; only the test of
 * extensions and sizes goes through files, in a temporary folder of its own. Cases for GPX, KML
 * and GeoJSON are compiled in only with TRACK_FIT_GEOGRAPHIC. The last test checks no reader: it
 * writes starting files for fuzzing, and only when an environment variable names a folder for
 * them.
 */
#include "track_fit/traced_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/test_process.h"

namespace trackfit {
namespace {

// A square of 40 m sides, one point every 10 m, as CSV lines.
std::string SquareCsv(bool widths) {
  // The two first lines take different paths through the reader: the one with # is skipped as a
  // comment, while "x,y" fails to parse and is passed over as a header.
  std::string text = widths ? "# x_m,y_m,w_tr_right_m,w_tr_left_m\n" : "x,y\n";
  const double corners[4][2] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  for (int side = 0; side < 4; ++side) {
    // i stops short of the side's far corner, which is the next side's first point. That gives 4 x
    // 4 = 16 distinct points and leaves the loop open.
    for (int i = 0; i < 4; ++i) {
      const double* a = corners[side];
      const double* b = corners[(side + 1) % 4];
      char line[96];
      std::snprintf(line, sizeof line, "%g,%g%s\n", a[0] + (b[0] - a[0]) * i / 4, a[1] + (b[1] - a[1]) * i / 4,
                    widths ? ",5.5,6.5" : "");
      text += line;
    }
  }
  return text;
}

TEST(TracedLine, CsvWithAndWithoutWidths) {
  TracedLine line;
  std::string error;
  ASSERT_TRUE(ReadCsvLine(SquareCsv(true) + "0,0,5.5,6.5\n", "square.csv", &line, &error)) << error;
  // The last point repeats the first and is dropped.
  ASSERT_EQ(line.size(), 16u);
  // Point 5 is the second of the second side: from (40, 0) a quarter of the way to (40, 40), so
  // (40, 10).
  EXPECT_EQ(line.x[5], 40);
  EXPECT_EQ(line.y[5], 10);
  ASSERT_EQ(line.right.size(), 16u);
  EXPECT_EQ(line.right[0], 5.5);
  EXPECT_EQ(line.left[0], 6.5);
  EXPECT_FALSE(line.geographic);

  // Reads into the line that still holds 16 widths; they must be gone afterwards, which shows that
  // the reader replaces its output rather than adding to it.
  ASSERT_TRUE(ReadCsvLine(SquareCsv(false), "square.csv", &line, &error)) << error;
  EXPECT_EQ(line.size(), 16u);
  EXPECT_TRUE(line.right.empty());

  // The square's last point lies three quarters of the way from (0, 40) to (0, 0), at (0, 10), and
  // comes first after reversing.
  ReverseLine(&line);
  EXPECT_EQ(line.x[0], 0);
  EXPECT_EQ(line.y[0], 10);
}

struct BadLine {
  LineFormat format;
  std::string text;
  std::string message;  // the error after "NAME"
};

// Calls the readers directly, past the checks of extension and build. The fixed name "line" is
// what each expected message begins with.
bool Read(LineFormat format, const std::string& text, TracedLine* line, std::string* error) {
  switch (format) {
    case LineFormat::kCsv: return ReadCsvLine(text, "line", line, error);
    case LineFormat::kGpx: return ReadGpxLine(text, "line", line, error);
    case LineFormat::kKml: return ReadKmlLine(text, "line", line, error);
    default: return ReadGeoJsonLine(text, "line", line, error);
  }
}

// The smallest GPX around the given points; an empty string gives a valid file with no line in it.
std::string GpxOf(const std::string& points) {
  return "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>" + points + "</trkseg></trk></gpx>";
}

TEST(TracedLine, BadInputIsRefusedWithItsReason) {
  // Already enough points for a circuit, so that the far one added below is point 9 and nothing
  // else is wrong with the line.
  const std::string eight_points = "1,0\n2,0\n3,0\n4,0\n5,0\n6,0\n7,0\n8,0\n";
  // Cases with fewer than eight points can still expect a message about a field or a range,
  // because those checks run before the points are counted.
  std::vector<BadLine> cases = {
      {LineFormat::kCsv, "", "line: no line in it (a circuit needs at least 8)"},
      {LineFormat::kCsv, "0,0\n1,0\n2,1\n", "line: only 3 distinct points (a circuit needs at least 8)"},
      {LineFormat::kCsv, "0,0\n1,0\nx,y\n", "line:3: expected numbers separated by commas"},
      {LineFormat::kCsv, "0,0\n1,nan\n", "line:2: expected numbers"},
      {LineFormat::kCsv, "0,0,1\n", "line:1: expected 2 values (x,y) or 4 (x,y,w_right,w_left), found 3"},
      {LineFormat::kCsv, "0,0\n1,0,5,5\n", "line:2: has 4 values, the lines before it 2"},
      {LineFormat::kCsv, eight_points + "90000,0\n", "line: point 9 (90000.000, 0.000) lies more than 50000.000 m"},
      {LineFormat::kCsv, "0,0,-1,5\n", "line: point 1 has road widths -1.000 and 5.000 m"},
  };
#ifdef TRACK_FIT_GEOGRAPHIC
  const std::vector<BadLine> geographic = {
      {LineFormat::kGpx, "{\"type\": \"LineString\"}", "line: not an XML file"},
      {LineFormat::kGpx, "<kml></kml>", "line: an XML file whose root is <kml>, not <gpx>"},
      {LineFormat::kGpx, GpxOf(""), "line: no line in it"},
      {LineFormat::kGpx, GpxOf("<trkpt lat=\"north\" lon=\"5\"/>"), "line: point 1: lat and lon must be numbers"},
      {LineFormat::kGpx, GpxOf("<trkpt lat=\"91\" lon=\"5\"/>"), "line: point 1: latitude 91"},
      {LineFormat::kGpx, GpxOf("<trkpt lat=\"50\" lon=\"5\"><ele>high</ele></trkpt>"), "line: point 1: ele must be a number"},
      {LineFormat::kKml, "<kml><LineString><coordinates>5,50 5,50,1,2</coordinates></LineString></kml>",
       "line: point 2: KML coordinates are lon,lat or lon,lat,alt numbers, found '5,50,1,2'"},
      {LineFormat::kKml, "<kml><Placemark/></kml>", "line: no line in it"},
      {LineFormat::kGeoJson, "<gpx/>", "line: not a JSON file"},
      {LineFormat::kGeoJson, "{\"type\": \"Point\", \"coordinates\": [5, 50]}", "line: no LineString in it"},
      {LineFormat::kGeoJson, "{\"type\": \"LineString\", \"coordinates\": [[5, 50], [5]]}", "line: point 2: a position is"},
      {LineFormat::kGeoJson, "{\"type\": \"LineString\", \"coordinates\": [[5, 50], [200, 50]]}", "line: point 2: latitude 50"},
      {LineFormat::kGeoJson, std::string(100, '[') + std::string(100, ']'), "line: nested more than 64 levels deep"},
  };
  // Appended to the same table, so one loop runs the cases of every format this build reads.
  cases.insert(cases.end(), geographic.begin(), geographic.end());
#endif
  // Each case gets a fresh line and error, so no message can be left over from the case before.
  // Only the start of the message is compared, which lets the table leave out its tail.
  for (const BadLine& c : cases) {
    TracedLine line;
    std::string error;
    EXPECT_FALSE(Read(c.format, c.text, &line, &error)) << c.text;
    EXPECT_EQ(error.substr(0, c.message.size()), c.message) << c.text;
  }
}

TEST(TracedLine, FilesAreChosenByTheirExtensionAndRefusedWhenHuge) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("traced_line_test_" + std::to_string(common::testing::CurrentProcessId()));
  std::filesystem::create_directories(dir);
  TracedLine line;
  std::string error;
  // line.txt is never created: the extension alone must be enough to refuse it.
  EXPECT_FALSE(ReadTracedLine((dir / "line.txt").string(), &line, &error));
  EXPECT_NE(error.find("not a line this reads (.csv, .gpx, .kml, .geojson or .json)"), std::string::npos) << error;

  // Hundreds of megabytes are refused before they are read (a sparse file costs nothing here).
  const std::filesystem::path huge = dir / "huge.csv";
  { std::FILE* f = std::fopen(huge.string().c_str(), "wb"); ASSERT_NE(f, nullptr); std::fclose(f); }
  // resize_file needs an existing file, hence the empty one made just before. 300 << 20 bytes is
  // the 300 MiB that the message must name.
  std::filesystem::resize_file(huge, std::uintmax_t(300) << 20);
  EXPECT_FALSE(ReadTracedLine(huge.string(), &line, &error));
  EXPECT_EQ(error, huge.string() + ": 300 MiB, more than the 64 MiB a traced line may have");
  // The size of a missing file cannot be had, so the refusal has to come from the read itself and
  // must still name the file.
  EXPECT_FALSE(ReadTracedLine((dir / "missing.csv").string(), &line, &error));
  EXPECT_NE(error.find("missing.csv"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

#ifdef TRACK_FIT_GEOGRAPHIC
TEST(TracedLine, GeographicPointsAreProjectedAroundTheirCentre) {
  // An L at the equator: 0.00075 degrees east along the equator, then 0.00075 north.
  std::string coordinates;
  // Eight points, the fewest accepted, with no two alike: the fifth turns the corner at longitude
  // 0.001, latitude 0.
  for (int i = 0; i < 8; ++i) {
    const double lon = i < 4 ? 0.00025 * i : 0.001;
    const double lat = i < 4 ? 0.0 : 0.00025 * (i - 4);
    // std::to_string writes six decimals, enough for multiples of 0.00025 to come through
    // unrounded.
    coordinates += (i ? ", " : "") + std::string("[") + std::to_string(lon) + ", " + std::to_string(lat) + ", 12]";
  }
  TracedLine line;
  std::string error;
  ASSERT_TRUE(ReadGeoJsonLine("{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", \"coordinates\": [" + coordinates + "]}}",
                              "square.geojson", &line, &error))
      << error;
  ASSERT_EQ(line.size(), 8u);
  EXPECT_TRUE(line.geographic);
  // The extent runs from 0 to 0.001 in longitude and from 0 to 0.00075 in latitude, so its middle
  // is at 0.0005 and 0.000375.
  EXPECT_NEAR(line.origin_lon, 0.0005, 1e-12);
  EXPECT_NEAR(line.origin_lat, 0.000375, 1e-12);
  // From the centre of the extent (a degree of longitude is 111.32 km at the equator, of latitude
  // 110.57 km).
  EXPECT_NEAR(line.x[0], -55.66, 0.01);
  // The first point lies 0.000375 degrees south of the origin: 0.000375 x 110,570 m = 41.46 m.
  // Likewise x is 0.0005 x 111,320 m = 55.66 m to the west.
  EXPECT_NEAR(line.y[0], -41.46, 0.01);
  EXPECT_NEAR(line.x[3] - line.x[0], 83.49, 0.01);
  ASSERT_EQ(line.z.size(), 8u);
  EXPECT_EQ(line.z[0], 12);
  double x = 0, y = 0;
  // Latitude 0, longitude 0 is the line's first point, so projecting it alone must land where the
  // reader put it.
  ASSERT_TRUE(ProjectToLine(line, 0, 0, &x, &y));
  EXPECT_NEAR(x, line.x[0], 1e-9);
  EXPECT_NEAR(y, line.y[0], 1e-9);
}
#endif

// Small files of every format for the fuzz targets to start from.
TEST(TracedLine, WritesFuzzSeeds) {
  const char* root = std::getenv("FUZZ_SEED_DIR");
  // GTEST_SKIP returns from the test, so `root` is not null below.
  if (root == nullptr) GTEST_SKIP() << "FUZZ_SEED_DIR not set";
  std::string points_gpx, points_kml, points_json;
  for (int i = 0; i < 10; ++i) {
    // 0.628 is about a tenth of a full turn, so ten points go once round without repeating the
    // first. The radius of 0.0001 degrees is about 11 m in latitude.
    const double lat = 50 + 0.0001 * std::sin(i * 0.628), lon = 6 + 0.0001 * std::cos(i * 0.628);
    char text[160];
    std::snprintf(text, sizeof text, "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%d</ele></trkpt>", lat, lon, 100 + i);
    points_gpx += text;
    // KML and GeoJSON put longitude first, whereas the GPX attributes above are named.
    std::snprintf(text, sizeof text, "%.7f,%.7f,%d ", lon, lat, 100 + i);
    points_kml += text;
    std::snprintf(text, sizeof text, "%s[%.7f, %.7f]", i ? ", " : "", lon, lat);
    points_json += text;
  }
  // The folder in each path sorts the seeds by fuzz target; GPX and KML share one.
  const std::pair<const char*, std::string> seeds[] = {
      {"csv_line_fuzzer/square.csv", SquareCsv(true)},
      {"xml_line_fuzzer/circle.gpx", GpxOf(points_gpx)},
      {"xml_line_fuzzer/circle.kml", "<kml><Placemark><LineString><coordinates>" + points_kml + "</coordinates></LineString></Placemark></kml>"},
      {"geojson_line_fuzzer/circle.geojson",
       "{\"type\": \"FeatureCollection\", \"features\": [{\"type\": \"Feature\", \"geometry\": {\"type\": \"LineString\", "
       "\"coordinates\": [" + points_json + "]}}]}"},
  };
  for (const auto& [file, text] : seeds) {
    const std::filesystem::path path = std::filesystem::path(root) / file;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the newlines as written, so the seeds are the same bytes on every
    // platform.
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace
}  // namespace trackfit
