#pragma once
// The command line of trackscope: `trackscope COMMAND ARGUMENTS...`.
//
//   help                                   the commands
//   info FILE [--json]                     what an object file, track description or archive holds
//   check FILE.N3D|FILE.GTK [--strict] [--json]
//                                          the invariants of a compiled track or a track description
//   gltf FILE.N3D OUT.glb [--resolution low|medium|high]
//   plan FILE OUT.png [--size N] [--pieces]
//   dat list|extract|pack ...              the object archive
//   diff A.N3D B.N3D                       the first differences between two object files
//
// Every command takes --help. Exit statuses: 0 done (check: no error; diff: identical), 1 check
// found errors (or warnings with --strict) or diff found differences, 2 a file cannot be read
// or written, or the command line is wrong.

#include <ostream>
#include <string>
#include <vector>

namespace trackscope {

// Runs one command line (without the program name); results go to out, messages to err.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace trackscope
