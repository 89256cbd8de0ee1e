// Choice lists and coefficient tables of the forecast. Every coefficient is a
// single: the displayed digits depend on the exact single values.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace sdyav {

// The five selection fields, in the window's order (ComboBox1 .. ComboBox5).
enum class Choice { Substance, Stability, Wind, Storage, Terrain };
inline constexpr std::size_t kChoiceCount = 5;

inline constexpr std::array<std::string_view, 4> SubstanceKind{
    "Аммиак", "Хлор", "Фосген", "Сернистый ангидрид"};
inline constexpr std::array<std::string_view, 3> AirStability{
    "Инверсия", "Изотермия", "Конвекция"};
inline constexpr std::array<std::string_view, 6> WindSpeedChoice{"1", "2", "3",
                                                                 "4", "5", "6"};
inline constexpr std::array<std::string_view, 2> StorageKind{"Открытое",
                                                             "Обвалованное"};
inline constexpr std::array<std::string_view, 2> TerrainKind{"Открытая",
                                                             "Закрытая"};

// Display texts of one list, in position order.
struct ChoiceList {
  std::string_view Name;  // the list's name in the interface's words
  std::span<const std::string_view> Entries;
};
const ChoiceList& ChoiceEntries(Choice choice);

struct SubstanceConstants {
  float A;
  float B;
};
struct StabilityFactors {
  float WidthRatio;
  float DepthFactor;
  float TransferFactor;
};

// Lookups. A position outside its list throws std::out_of_range: it never
// reads outside a table.
SubstanceConstants LookupSubstanceConstants(int substance);  // T1
float LookupDurationBase(int substance, int storage);        // T2
StabilityFactors LookupStabilityFactors(int stability);      // T3
float LookupWindDurationFactor(int wind);                    // T4
int LookupWindSpeed(int wind);                               // m/s
float LookupStorageFactor(int storage);                      // T5
float LookupTerrainFactor(int terrain);                      // T6

}  // namespace sdyav
