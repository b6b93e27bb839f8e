#include "track_text/text_edit.h"

#include <gtest/gtest.h>

namespace tracktext {
namespace {

TEST(TextEdit, Placeholder) {}

}  // namespace
}  // namespace tracktext
