#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/texts.h"

namespace sdyav {
namespace {

TEST(Texts, PlainTextsForThePage) {
  EXPECT_EQ(texts::PlainText("&Организация:"), "Организация:");
  EXPECT_EQ(texts::PlainText("Д&олжность:"), "Должность:");
  EXPECT_EQ(texts::PlainText("A && B&"), "A & B&");
  EXPECT_EQ(texts::FileFilter(texts::kTextFile), "Текстовый файл (*.txt)");
  EXPECT_EQ(texts::MapFileFilter(),
            "Карта (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)");
  EXPECT_EQ(texts::ColourText(texts::kReportFooterColour), "#555555");
  EXPECT_EQ(texts::SaveButtonTip(),
            "Сохранить результаты в текстовый файл (Ctrl+S).\n"
            "Другие команды — в меню правой кнопки мыши.");
  // Each name once, each text there.
  std::vector<std::string_view> names;
  for (const texts::NamedText& t : texts::Texts()) {
    EXPECT_FALSE(t.Text.empty()) << t.Name;
    EXPECT_EQ(t.Text.find('&'), std::string::npos) << t.Name;
    names.push_back(t.Name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace sdyav
