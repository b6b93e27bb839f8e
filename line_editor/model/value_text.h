#pragma once
// How the five fields of a record appear as text in the main window, and how the user's text is
// checked and stored back. The decimal separator of the value boxes is the user's locale's and is
// passed in; file texts always use a period.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "line_editor/model/lp_file.h"

namespace sulcor {

// Rows of the main window, in order.
enum Row : int { kSpeedRow = 0, kDisplacementRow, kCenterlineSpanRow, kDriftAngleRow, kFlagsRow, kRowCount };

// General form with at most seven significant digits, no trailing zeros, exponent form where the
// magnitude needs it ("1E-05", "1.234568E+08").
std::string DecimalText(float value, char decimal_separator);
// Speed times 80 in single precision, one decimal, then " mph" ("120.0 mph").
std::string SpeedText(float speed, char decimal_separator);
// "&H" or "0x" and the 32 bits as eight upper-case hexadecimal digits.
std::string FlagsValueText(std::int32_t flags);
std::string FlagsInterpretationText(std::int32_t flags);

// The text of value box `row` and of interpretation box `row` for a record.
std::string ValueText(const LpRecord& record, int row, char decimal_separator);
std::string InterpretationText(const LpRecord& record, int row, char decimal_separator);

// Numeric text: a decimal number with optional sign, decimal separator and exponent, or "&H" and up
// to eight hexadecimal digits (the 32 bits of a signed integer); blanks around it are allowed.
// Empty or anything else gives nothing.
std::optional<double> ParseNumeric(std::string_view text, char decimal_separator);
// Numeric text that fits a single-precision field (rounded to it).
std::optional<float> ParseSingle(std::string_view text, char decimal_separator);
// Numeric text that is a whole number in the signed 32-bit range ("&HFFFFFFFF" is -1).
std::optional<std::int32_t> ParseFlags(std::string_view text, char decimal_separator);

// The system's own texts for refused box contents.
inline constexpr const char* kNotNumericMessage = "Values must be numeric!";
inline constexpr const char* kNotIntegerMessage = "Value must be integer!";
inline constexpr const char* kInvalidDataTitle = "Invalid Data";

using ValueBoxes = std::array<std::string, kRowCount>;

enum class EditRefusal { kNone, kNotNumeric, kNotInteger };

struct EditCheck {
  EditRefusal refusal = EditRefusal::kNone;
  int box = -1;  // the row whose box was refused; the window beeps for kNotNumeric only
  bool accepted() const { return refusal == EditRefusal::kNone; }
};

// Checks the five value boxes in the order the user is told about them: the Speed box, then the
// Flags box for "." or ",", then Displacement, CenterlineSpan, DriftAngle and Flags; the first
// failure wins.
EditCheck ValidateEdits(const ValueBoxes& boxes, char decimal_separator);

// Stores all five boxes into *record. Returns false, storing nothing, when ValidateEdits would not
// accept the boxes.
bool CommitEdits(const ValueBoxes& boxes, char decimal_separator, LpRecord* record);

}  // namespace sulcor
