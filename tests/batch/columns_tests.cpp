// The header's names and the forgiving reading of choices and numbers.
#include <gtest/gtest.h>

#include <string>

#include "batch_test_support.h"
#include "sdyav/cp1251.h"

namespace sdyav::batch {
namespace {

// A sheet as its users keep it: Russian names in an order of their own,
// columns of their own around them, names and choices in any case with
// spaces around, the thousands split off. The user's columns come back as
// they were (quoted again where CSV needs it, as a name with a comma); the
// answers' header is in the
// language of the input's.
TEST(Batch, SpreadsheetHeadersAndColumns) {
  const std::string ru =
      "Глубина (м),Ширина (м),Площадь (м2),Время (с),Продолжительность (ч),"
      "Ошибка";
  const std::string answer = "128934.84,3868.04,249362864.00,500.00,1.30,";
  ExpectRuns({
      {"RussianNamesAnyOrderOwnColumns",
       "№,\" Местность \",Количество,ВЕЩЕСТВО,Объект,ветер,Устойчивость,"
       "хранилище,Расстояние\n"
       "1,Открытая,10000,Аммиак,\"Цех 2, корпус \"\"Б\"\"\",1,Инверсия,"
       "Открытое,1000\n",
       "№, Местность ,Количество,ВЕЩЕСТВО,Объект,ветер,Устойчивость,"
       "хранилище,Расстояние," +
           ru + "\n1,Открытая,10000,Аммиак,\"Цех 2, корпус \"\"Б\"\"\",1," +
           "Инверсия,Открытое,1000," + answer + "\n",
       "", kExitOk},
      {"EnglishNamesInAnyCase",
       "Distance, QUANTITY ,Terrain,Storage,Wind,Stability,Substance,note\n"
       "1000,10000,Открытая,Открытое,1,Инверсия,Аммиак,\n",
       "Distance, QUANTITY ,Terrain,Storage,Wind,Stability,Substance,note,"
       "depth,width,area,time,duration,error\n"
       "1000,10000,Открытая,Открытое,1,Инверсия,Аммиак,," +
           answer + "\n",
       "", kExitOk},
      // The header's language is that of the first of the seven.
      {"MixedNames",
       "Вещество,stability,wind,storage,terrain,quantity,distance\n",
       "Вещество,stability,wind,storage,terrain,quantity,distance," + ru + "\n",
       "", kExitOk},
      {"Windows1251Semicolons",
       EncodeCp1251("Объект;Вещество;Устойчивость;Ветер;Хранилище;Местность;"
                    "Расстояние;Количество\r\nСклад; хлор ;ИНВЕРСИЯ;1;"
                    "открытое;Открытая\xC2\xA0;1\xC2\xA0"
                    "000;10 000\r\n")
           .value(),
       EncodeCp1251("Объект;Вещество;Устойчивость;Ветер;Хранилище;Местность;"
                    "Расстояние;Количество;Глубина (м);Ширина (м);Площадь "
                    "(м2);Время (с);Продолжительность (ч);Ошибка\r\nСклад; "
                    "хлор ;ИНВЕРСИЯ;1;открытое;Открытая\xC2\xA0;1\xC2\xA0"
                    "000;"
                    "10 000;3136831,00;94104,93;147595624448,00;500,00;1,20;"
                    "\r\n")
           .value(),
       "", kExitOk},
      {"ColumnNamedTwice",
       "substance,stability,wind,storage,terrain,quantity,distance,Ветер\n", "",
       "sdyav-batch: line 1: column \"wind\" is named twice, as columns 3 "
       "and 8\n",
       kExitFailure},
      {"ColumnsMissing", "Вещество,Ветер,Объект\n", "",
       "sdyav-batch: line 1: no columns \"stability\", \"storage\", "
       "\"terrain\", \"quantity\", \"distance\": " +
           kMustName + "\n",
       kExitFailure},
      {"WrongFieldCountWithOwnColumns",
       "a,substance,stability,wind,storage,terrain,quantity,distance\n," +
           std::string(kGood) + ",extra\n",
       "a,substance,stability,wind,storage,terrain,quantity,distance,depth,"
       "width,area,time,duration,error\n" +
           BadRow("," + std::string(kGood),
                  "expected 8 fields, as the header has, found 9"),
       "sdyav-batch: line 2: expected 8 fields, as the header has, found 9\n",
       kExitBadLines},
      // A sheet in Russian: its bad row's reason in Russian, under
      // "Ошибка", whatever the language of the messages; the rows after it
      // in their places.
      {"BadRowOfARussianSheet",
       "Объект,Вещество,Устойчивость,Ветер,Хранилище,Местность,Количество,"
       "Расстояние\n"
       "Склад,Аммиак,Инверсия,1,Открытое,Открытая,1200\xC2\xA0"
       "00,1000\n"
       "Цех,Аммиак,Инверсия,1,Открытое,Открытая,10000,1000\n",
       "Объект,Вещество,Устойчивость,Ветер,Хранилище,Местность,Количество,"
       "Расстояние," +
           ru + "\n" +
           BadRow("Склад,Аммиак,Инверсия,1,Открытое,Открытая,1200\xC2\xA0"
                  "00,1000",
                  "Количество \"1200<U+00A0>00\": нужно целое число из 1–5 "
                  "цифр (0–9), тысячи можно отделить пробелом") +
           "Цех,Аммиак,Инверсия,1,Открытое,Открытая,10000,1000," + answer +
           "\n",
       "sdyav-batch: line 2: quantity \"1200<U+00A0>00\" must be a whole "
       "number of 1 to 5 digits (0-9), its thousands split off by a space if "
       "at all\n",
       kExitBadLines},
  });
}

// Forgiving where nothing can be misread: case, the spaces around, the
// thousands split off by a space of any of the three kinds. Strict where it
// could be: a fraction, a sign, an exponent, a unit, a group cut wrong.
TEST(Batch, ChoicesAndNumbersAsSpreadsheetsWriteThem) {
  struct Case {
    const char* name;
    const char* quantity;
    const char* substance;
    const char* answer;  // nullptr: refused
  };
  const char* chlorine1 = "6758.10,202.74,685078.25,0.50,1.20";
  const char* chlorine10000 = "3136831.00,94104.93,147595624448.00,0.50,1.20";
  const Case cases[] = {
      {"LowerCase", "1", "хлор", chlorine1},
      {"UpperCase", "1", "ХЛОР", chlorine1},
      {"TwoWordsMixedCase", "1", "сЕРНИСТЫЙ Ангидрид",
       "652.49,19.57,6386.09,0.50,1.40"},
      {"SpacesAround", " 1 ", " Хлор ", chlorine1},
      {"NoBreakSpacesAround",
       "\xC2\xA0"
       "1",
       "Хлор\xC2\xA0", chlorine1},
      {"NarrowNoBreakSpace", "1\xE2\x80\xAF", "\xE2\x80\xAFХлор", chlorine1},
      {"GroupedBySpace", "10 000", "Хлор", chlorine10000},
      {"GroupedByNoBreakSpace",
       "10\xC2\xA0"
       "000",
       "Хлор", chlorine10000},
      {"GroupedByNarrowNoBreakSpace",
       "10\xE2\x80\xAF"
       "000",
       "Хлор", chlorine10000},
      {"GroupedWithSpacesAround", " 10 000 ", "Хлор", chlorine10000},
      {"Fraction", "10,5", "Хлор", nullptr},
      {"DecimalPoint", "1.0", "Хлор", nullptr},
      {"Sign", "+1", "Хлор", nullptr},
      {"Minus", "-1", "Хлор", nullptr},
      {"Exponent", "1e3", "Хлор", nullptr},
      {"Unit", "1000 kg", "Хлор", nullptr},
      {"GroupOfTwo", "10 00", "Хлор", nullptr},
      {"GroupOfFour", "1 0000", "Хлор", nullptr},
      {"TwoSpaces", "10  000", "Хлор", nullptr},
      {"SixDigitsGrouped", "100 000", "Хлор", nullptr},
      {"TabInside", "10\t000", "Хлор", nullptr},
      {"LetterInside", "1O 000", "Хлор", nullptr},
      {"SpaceInsideAName", "1", "Хл ор", nullptr},
      {"LatinLookAlike", "1", "Xлор", nullptr},
      {"ZeroWidthSpace", "1", "Хлор\xE2\x80\x8B", nullptr},
  };
  for (const Case& c : cases) {
    const std::string line = std::string(c.substance) +
                             ",Инверсия,1,Открытое,Открытая," + c.quantity +
                             ",1";
    const Outcome o = RunBatch(std::string(kHeader) + line + "\n");
    if (c.answer != nullptr) {
      EXPECT_EQ(o.out, kOutHeader + line + "," + c.answer + ",\n") << c.name;
      EXPECT_EQ(o.err, "") << c.name;
    } else {
      // Its own fields, the seven of the header ("10,5" makes eight), no
      // figures, and the reason the message gives.
      std::string fields = line;
      std::size_t at = 0;
      for (int i = 0; i < 7 && at != std::string::npos; ++i) {
        at = fields.find(',', at + 1);
      }
      fields = fields.substr(0, at);
      const std::string reason = o.err.substr(o.err.find(": ", 14) + 2);
      EXPECT_EQ(o.out, kOutHeader +
                           BadRow(fields, reason.substr(0, reason.size() - 1)))
          << c.name;
      EXPECT_EQ(o.status, kExitBadLines) << c.name;
    }
  }
  // An invisible character is named by its code, never shown as a space.
  EXPECT_EQ(RunBatch(std::string(kHeader) +
                     "Хлор,Инверсия,1,Открытое,Открытая,10\xC2\xA0\xC2\xA0"
                     "000,1\n")
                .err,
            "sdyav-batch: line 2: quantity \"10<U+00A0><U+00A0>000\" must be "
            "a whole number of 1 to 5 digits (0-9), its thousands split off "
            "by a space if at all\n");
  EXPECT_EQ(
      RunBatch(std::string(kHeader) +
               "Хлор\xE2\x80\x8B,Инверсия,1,Открытое,Открытая,1,1\n")
          .err,
      "sdyav-batch: line 2: substance \"Хлор<U+200B>\" is not one of: Аммиак, "
      "Хлор, Фосген, Сернистый ангидрид\n");
}

}  // namespace
}  // namespace sdyav::batch
