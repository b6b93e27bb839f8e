#pragma once
// Process-wide configuration of the compiler: the tuning values of the track's tuning file and
// the log switches of kurvex.cfg. Both are read once at the start of a run and are read-only
// afterwards; every message family asks LogOn() whether its switch is on.

#include <array>
#include <string>

namespace kurvex {

// Log switches, in the order of their lines in kurvex.cfg.
enum class LogSwitch {
  makewallpolys,
  slusetup,
  trackload,
  tracksave,
  tso,
  trackpolys,
  tracktex,
  trackmanic,
  trackgroove,
  trackgrid,
  trackextremities,
  strings,
  sound,
  lists,
  t15,
  trk,
  nodes,
};
inline constexpr int kLogSwitchCount = 17;

struct Tuning {
  double nu_l_one = 0;
  double nu_l_two = 0;
  double nu_d_one = 0;
  double nu_d_two = 0;
  double nu_d_three = 0;
  double texscale = 0;
  double MAX_ERROR = 0;
  int vertex_bucket_capacity = 0;
  int plane_bucket_capacity = 0;
  int normal_bucket_capacity = 0;
};

struct Configuration {
  Tuning tuning;
  std::array<int, kLogSwitchCount> switches{};

  bool On(LogSwitch s) const { return switches[static_cast<int>(s)] != 0; }
};

// The values read by ReadConfiguration; all zero until then (and in the rewriting modes).
const Configuration& Config();

inline bool LogOn(LogSwitch s) { return Config().On(s); }

// Reads the tuning file (skipped when tuning_file is empty) and then the configuration file,
// printing the values read. Missing files are skipped silently and leave their values at 0.
void ReadConfiguration(const std::string& tuning_file, const std::string& config_file);

// Replaces the process-wide configuration for the lifetime of the object; tests use it to turn
// message families on. Not for production code: there the values are read once.
class ScopedConfiguration {
 public:
  explicit ScopedConfiguration(const Configuration& c);
  ~ScopedConfiguration();
  ScopedConfiguration(const ScopedConfiguration&) = delete;
  ScopedConfiguration& operator=(const ScopedConfiguration&) = delete;

 private:
  Configuration saved_;
};

}  // namespace kurvex
