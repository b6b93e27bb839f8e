#pragma once
// The command line of trackscope: `trackscope COMMAND ARGUMENTS...`.
//
//   help                                   the commands
//   info FILE [--json]                     what an object file, track description or archive holds
//   check FILE.N3D|FILE.GTK|FILE.toml [--strict] [--json]
//                                          the invariants of a compiled track or a track description
//   gltf FILE.N3D OUT.glb [--resolution low|medium|high]
//   plan FILE OUT.png [--size N] [--pieces]
//   text FILE.GTK OUT.toml                 a track description as text
//   gtk FILE.toml OUT.GTK [--starter]      a track description from its text (and a new track's
//                                          side files)
//   close FILE.toml A B [-o OUT]           closes the loop with sections A and B, the text kept
//                                          but for their values
//   dat list|extract|pack ...              the object archive
//   diff A.N3D B.N3D                       the first differences between two object files
//
// Every command takes --help. Exit statuses: 0 done (check: no error; diff: identical), 1 check
// found errors (or warnings with --strict) or diff found differences, 2 a file cannot be read
// or written, a text is wrong or its loop does not close, or the command line is wrong. A track
// description is a .GTK (.GK2) or its text form (.toml) wherever one is read.

#include <ostream>
#include <string>
#include <vector>

namespace trackscope {

// Runs one command line (without the program name); results go to out, messages to err.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trackscope
