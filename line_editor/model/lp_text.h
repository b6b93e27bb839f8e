#pragma once
// The text form of an LP file: lines ended by CR LF; Header1, Header2 and RecordCount on one line
// each, then one line per record: Speed,Displacement,CenterlineSpan,DriftAngle,Flags with single
// commas, a period as decimal separator and Flags as a signed decimal integer, for example
//   1.5,-2.25,10,3.125,513

#include <string>
#include <string_view>

#include "line_editor/model/lp_file.h"

namespace sulcor {

// The text form of the record set.
std::string FormatLpText(const RecordSet& set);

// Reads the items of a text form: separated by commas or line ends, blanks around them allowed,
// a leading UTF-8 byte order mark skipped, anything after the last record ignored.
// Fails with *err naming the file (name) and the item that is missing or not a number; *set is
// then left untouched. On success sets the header values, the records and CurrentRecord = 1.
bool ParseLpText(std::string_view text, const std::string& name, RecordSet* set, std::string* err);

bool ReadLpText(const std::string& path, RecordSet* set, std::string* err);
// Creates or replaces path with the text form, through a temporary file.
bool WriteLpText(const std::string& path, const RecordSet& set, std::string* err);

}  // namespace sulcor
