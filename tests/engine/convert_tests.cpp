#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine_printers.h"
#include "sdyav/convert.h"

namespace sdyav {
namespace {

using testing::FailsFor;
TEST(Conversion, DigitsInIntegerOut) {
  EXPECT_EQ(ConvertNumberText(NumberField::Quantity, "007"), 7);
  EXPECT_EQ(ConvertNumberText(NumberField::Quantity, "0"), 0);
  EXPECT_EQ(ConvertNumberText(NumberField::Distance, "2147483647"), 2147483647);
}

TEST(Conversion, AnythingElseFailsNamingTheField) {
  struct Case {
    NumberField field;
    const char* text;
    const char* words;
  };
  for (const Case& c : {
           Case{NumberField::Quantity, "", "Не указано количество СДЯВ"},
           Case{NumberField::Distance, "", "Не указано расстояние"},
           Case{NumberField::Distance, "12a", "Расстояние"},
           Case{NumberField::Quantity, "-5", "Количество СДЯВ «-5»"},
           Case{NumberField::Quantity, "+5", "Количество"},
           Case{NumberField::Quantity, " 5", "Количество"},
           Case{NumberField::Quantity, "$10", "Количество"},
           Case{NumberField::Quantity, "٣", "Количество"},
           Case{NumberField::Distance, "2147483648", "слишком велико"},
       }) {
    EXPECT_THAT([&] { ConvertNumberText(c.field, c.text); },
                FailsFor(c.field, c.words))
        << "\"" << c.text << "\"";
  }
}

TEST(FilterDigits, KeepsOnlyTheTenDigitBytes) {
  EXPECT_EQ(FilterDigits("1 0a0"), "100");
  EXPECT_EQ(FilterDigits("1000a"), "1000");
  EXPECT_EQ(FilterDigits("-+.,e5"), "5");
  EXPECT_EQ(FilterDigits("١٢3"),
            "3");  // Arabic-Indic digits are not digits here
  EXPECT_EQ(FilterDigits("５7"), "7");  // nor are full-width ones
  EXPECT_EQ(FilterDigits("abc"), "");
  EXPECT_EQ(FilterDigits("007"), "007");
}

}  // namespace
}  // namespace sdyav
