/*
 * Runs every check over one description, gathering their findings in a single Findings object that
 * becomes the report at the end; the file entry point reads either form and then takes the same
 * path.
 */
#include "track_check/track_check.h"

#include "track_check/checks.h"
#include "track_check/track_file.h"

namespace trackcheck {

CheckReport CheckTrack(const kurvex::TrackLayout& layout, const CheckOptions& options) {
  const kurvex::TrackDescription td = tracktext::DescriptionOf(layout);
  Findings out(td, options.text, options.path);
  CheckTraces(td, out);
  CheckWallLayout(td, out);
  CheckWallLines(td, out);
  CheckFolds(td, out);
  CheckJoins(td, out);
  CheckLoop(layout, td, options.path, out);
  CheckCrossings(td, out);
  CheckHeights(td, out);
  if (!options.path.empty()) CheckSideFiles(td, options.path, out);
  return out.Take();
}

bool CheckTrackFile(const std::string& path, CheckReport* report, std::string* err) {
  tracktext::TrackText text;
  // A failed read leaves *report as it was.
  if (!ReadTrackFile(path, &text, err)) return false;
  *report = CheckTrack(text.layout, {path, IsTrackText(path) ? &text : nullptr});
  return true;
}

}  // namespace trackcheck
