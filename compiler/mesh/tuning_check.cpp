#include "mesh/tuning_check.h"

#include <cmath>
#include <cstdio>

#include "mesh/slu.h"

namespace kurvex {
namespace {

struct Value {
  const char* name;
  double value;
};

void Report(const Value& v, const std::string& tuning_file, const char* rule) {
  std::printf("Tuning value %s = %g (from '%s') %s.\n", v.name, v.value, tuning_file.c_str(), rule);
}

// The first corner whose centre radius MAX_ERROR is not less than twice, or null. Corners
// without a positive centre radius give no chord to compare with and are left out.
const Section* CornerTooTightFor(const TrackDescription& track, double max_error, double* rc) {
  for (const Section& s : track.sections) {
    if (s.IsStraight()) continue;
    *rc = CornerCentreRadius(track, s);
    if (*rc > 0 && !(max_error < 2 * *rc)) return &s;
  }
  return nullptr;
}

}  // namespace

bool CheckTuning(const TrackDescription& track, const Tuning& tuning, const std::string& tuning_file) {
  const Value values[] = {{"nu_l_one", tuning.nu_l_one},     {"nu_l_two", tuning.nu_l_two},
                          {"nu_d_one", tuning.nu_d_one},     {"nu_d_two", tuning.nu_d_two},
                          {"nu_d_three", tuning.nu_d_three}, {"texscale", tuning.texscale},
                          {"MAX_ERROR", tuning.MAX_ERROR}};
  bool ok = true;
  for (const Value& v : values) {
    if (!std::isfinite(v.value)) {
      Report(v, tuning_file, "is not a finite number");
      ok = false;
    }
  }
  // The piece lengths divide SLU lengths, MAX_ERROR is a chord's sagitta.
  for (const Value& v : {values[2], values[3], values[4], values[6]}) {
    if (v.value <= 0) {
      Report(v, tuning_file, "must be greater than 0");
      ok = false;
    }
  }
  const double max_error = tuning.MAX_ERROR;
  double rc = 0;
  if (std::isfinite(max_error) && max_error > 0) {
    if (const Section* s = CornerTooTightFor(track, max_error, &rc)) {
      std::printf("Tuning value MAX_ERROR = %g (from '%s') must be less than twice the centre radius of every "
                  "corner; the corner of section %d has %.3f m.\n",
                  max_error, tuning_file.c_str(), s->index, rc);
      ok = false;
    }
  }
  return ok;
}

}  // namespace kurvex
