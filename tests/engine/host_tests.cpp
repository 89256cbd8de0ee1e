#include <gtest/gtest.h>

#include <string>

#include "sdyav/host.h"

namespace sdyav {
namespace {

TEST(ResultLines, UnitsAsSavedFilesHaveThem) {
  EXPECT_EQ(ResultLineText(ResultLine::Square).Unit, " м2");
  EXPECT_EQ(ResultLineText(ResultLine::timeA).Unit, " c");  // Latin c
  EXPECT_EQ(ResultLineText(ResultLine::timeA).Unit, std::string(" \x63"));
  EXPECT_EQ(ResultLineText(ResultLine::timeB).Unit, " час");
}

}  // namespace
}  // namespace sdyav
