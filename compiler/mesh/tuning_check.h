#pragma once
// The tuning values a compile cannot do without. The mesh is cut by them: corners into SLUs by
// MAX_ERROR, SLUs into pieces by the lengths nu_d_one, nu_d_two and nu_d_three. Values that
// would make those cuts infinite or undefined stop the compile before anything is built.

#include <string>

#include "frontend/configuration.h"
#include "track/track_description.h"

namespace kurvex {

// Checks that every tuning value is a finite number, that MAX_ERROR and the three piece lengths
// are greater than 0, and that MAX_ERROR is less than twice the centre radius of every corner
// that has one. Prints a line naming the value and `tuning_file` for each problem; true when
// there is none.
bool CheckTuning(const TrackDescription& track, const Tuning& tuning, const std::string& tuning_file);

}  // namespace kurvex
