#include "sdyav/convert.h"

#include <limits>

namespace sdyav {
namespace {

std::string_view FieldWords(NumberField field) {
  return field == NumberField::Distance ? "расстояние до объекта экономики"
                                        : "количество СДЯВ";
}

std::string FieldUnit(NumberField field) {
  return field == NumberField::Distance ? "м" : "кг";
}

std::string Capitalised(NumberField field) {
  return field == NumberField::Distance ? "Расстояние до объекта экономики"
                                        : "Количество СДЯВ";
}

}  // namespace

std::string FilterDigits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    }
  }
  return digits;
}

std::int32_t ConvertNumberText(NumberField field, std::string_view text) {
  if (text.empty()) {
    throw ConversionError(
        field, "Не указано " + std::string(FieldWords(field)) + " (" +
                   FieldUnit(field) + "): введите целое число.");
  }
  // One pass: digits only, and no more than a 32-bit signed integer holds.
  std::int64_t value = 0;
  bool tooLarge = false;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      throw ConversionError(
          field, Capitalised(field) + " «" + std::string(text) +
                     "» — не целое число: допустимы только цифры 0–9.");
    }
    if (!tooLarge) {
      value = value * 10 + (c - '0');
      tooLarge = value > std::numeric_limits<std::int32_t>::max();
    }
  }
  if (tooLarge) {
    throw ConversionError(
        field, Capitalised(field) + " «" + std::string(text) +
                   "» слишком велико: наибольшее " +
                   std::to_string(std::numeric_limits<std::int32_t>::max()) +
                   ".");
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace sdyav
