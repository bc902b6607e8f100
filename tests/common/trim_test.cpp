#include "common/trim.hpp"

#include <gtest/gtest.h>

namespace smeltwise {
namespace {

TEST(TrimTest, RemovesSurroundingAsciiWhiteSpaceOnly) {
  EXPECT_EQ(trim(" \t\r\n\v\f12 3\f\v\n\r\t "), "12 3");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim("Ore  A"), "Ore  A");
  // A no-break space is not ASCII white space and stays.
  EXPECT_EQ(trim("\xC2\xA0"
                 "5"),
            "\xC2\xA0"
            "5");
}

}  // namespace
}  // namespace smeltwise
