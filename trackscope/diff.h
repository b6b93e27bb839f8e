#pragma once
// trackscope diff: the first differences between two object files, block by block (header,
// vertices, planes, strings, tree) and, in the tree, record by record.

#include <string>
#include <vector>

#include "trackscope/object_file.h"

namespace trackscope {

struct DiffReport {
  std::vector<std::string> differences;  // the first ones, in file order
  int total = 0;                         // all differences found
  int last_bit_floats = 0;               // float values that differ only in the last bit
};

DiffReport DiffObjectFiles(const ObjectFile& a, const ObjectFile& b, int max_listed = 20);
std::string DiffReportText(const DiffReport& report, const std::string& a, const std::string& b);

}  // namespace trackscope
