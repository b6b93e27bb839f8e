/*
 * Fills the process-wide configuration from two text files and lets a scope swap it temporarily.
 * ReadConfiguration scans both files into a fresh local object and only then copies that over
 * g_config, which Config() hands out. Both readers take values by position, stop at the first one
 * that does not scan, and print the values once the file has been opened.
 */
#include "frontend/configuration.h"

#include <cstdio>

namespace kurvex {
namespace {

Configuration g_config;

constexpr const char* kSwitchNames[kLogSwitchCount] = {
    "makewallpolys", "slusetup",   "trackload",        "tracksave", "tso",   "trackpolys",
    "tracktex",      "trackmanic", "trackgroove",      "trackgrid", "trackextremities",
    "strings",       "sound",      "lists",            "t15",       "trk",   "nodes"};

// The values are scanned with the C formats on purpose: "%f" into a float is what makes 0.1
// in the file become 0.100000001490116, and "%d%*[^\n]\n" is what allows trailing comments.
void ReadTuning(const std::string& name, Tuning& t) {
  std::FILE* f = std::fopen(name.c_str(), "r");
  if (f == nullptr) return;
  double* doubles[] = {&t.nu_l_one, &t.nu_l_two, &t.nu_d_one, &t.nu_d_two,
                       &t.nu_d_three, &t.texscale, &t.MAX_ERROR};
  // Once a scan fails this stays false, so the remaining values keep their 0 instead of taking
  // numbers from the wrong line.
  bool reading = true;
  for (double* d : doubles) {
    float v = 0;
    if (reading && std::fscanf(f, "%f\n", &v) == 1) *d = v;
    else reading = false;
  }
  for (int* i : {&t.vertex_bucket_capacity, &t.plane_bucket_capacity, &t.normal_bucket_capacity}) {
    if (reading && std::fscanf(f, "%d\n", i) != 1) reading = false;
  }
  std::printf("nu_l_one: %f\n", t.nu_l_one);
  std::printf("nu_l_two: %f\n", t.nu_l_two);
  std::printf("nu_d_one: %f\n", t.nu_d_one);
  std::printf("nu_d_two: %f\n", t.nu_d_two);
  std::printf("nu_d_three: %f\n", t.nu_d_three);
  std::printf("texscale: %f\n", t.texscale);
  std::printf("MAX_ERROR: %f\n", t.MAX_ERROR);
  std::fclose(f);
}

void ReadSwitches(const std::string& name, std::array<int, kLogSwitchCount>& s) {
  std::FILE* f = std::fopen(name.c_str(), "r");
  if (f == nullptr) return;
  bool reading = true;
  for (int& v : s) {
    // On a bare "0" line the skipping part matches nothing and the scan ends early, but it still
    // returns 1; the next %d then skips the line end itself.
    if (reading && std::fscanf(f, "%d%*[^\n]\n", &v) != 1) reading = false;
  }
  for (int i = 0; i < kLogSwitchCount; ++i) std::printf("%s: %d\n", kSwitchNames[i], s[i]);
  std::fclose(f);
}

}  // namespace

const Configuration& Config() { return g_config; }

void ReadConfiguration(const std::string& tuning_file, const std::string& config_file) {
  Configuration c;
  if (!tuning_file.empty()) ReadTuning(tuning_file, c.tuning);
  ReadSwitches(config_file, c.switches);
  g_config = c;
}

// saved_ is copied before g_config is overwritten; nested objects must end in reverse order for
// the outer values to return.
ScopedConfiguration::ScopedConfiguration(const Configuration& c) : saved_(g_config) { g_config = c; }
ScopedConfiguration::~ScopedConfiguration() { g_config = saved_; }

}  // namespace kurvex
