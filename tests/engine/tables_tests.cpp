#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "sdyav/tables.h"

namespace sdyav {
namespace {

using ::testing::ThrowsMessage;

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(Tables, FractionsAreTheNearestSingles) {
  EXPECT_EQ(Bits(LookupStabilityFactors(1).DepthFactor), 0x3EAAAAABU);  // 1/3
  EXPECT_EQ(Bits(LookupTerrainFactor(1)), 0x3EAAAAABU);                 // 1/3
  EXPECT_EQ(Bits(LookupStorageFactor(1)), 0x3F2AAAABU);                 // 2/3
  EXPECT_EQ(Bits(LookupStabilityFactors(2).DepthFactor), 0x3DE38E39U);  // 1/9
  EXPECT_EQ(Bits(LookupStabilityFactors(0).WidthRatio), 0x3CF5C28FU);   // 0.03
  EXPECT_EQ(Bits(LookupSubstanceConstants(0).A), 0x3E4CCCCDU);          // 0.2
}

TEST(Tables, EntriesNamedInTheMethod) {
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(LookupWindSpeed(i), i + 1);
  }
  EXPECT_EQ(LookupDurationBase(3, 1), 23.0F);
  EXPECT_EQ(LookupDurationBase(1, 0), 1.2F);
  EXPECT_EQ(LookupWindDurationFactor(5), 0.32F);
  EXPECT_EQ(ChoiceEntries(Choice::Substance).Entries.size(), 4U);
  EXPECT_EQ(ChoiceEntries(Choice::Substance).Entries[3], "Сернистый ангидрид");
}

TEST(Tables, PositionOutsideItsListFailsClearly) {
  struct Lookup {
    const char* name;
    int size;
    std::function<void(int)> call;
  };
  const std::vector<Lookup> lookups{
      {"T1", 4, [](int p) { LookupSubstanceConstants(p); }},
      {"T2 substance", 4, [](int p) { LookupDurationBase(p, 0); }},
      {"T2 storage", 2, [](int p) { LookupDurationBase(0, p); }},
      {"T3", 3, [](int p) { LookupStabilityFactors(p); }},
      {"T4", 6, [](int p) { LookupWindDurationFactor(p); }},
      {"wind", 6, [](int p) { LookupWindSpeed(p); }},
      {"T5", 2, [](int p) { LookupStorageFactor(p); }},
      {"T6", 2, [](int p) { LookupTerrainFactor(p); }},
  };
  for (const Lookup& l : lookups) {
    EXPECT_NO_THROW(l.call(l.size - 1)) << l.name;
    EXPECT_THROW(l.call(l.size), std::out_of_range) << l.name;
    EXPECT_THROW(l.call(-1), std::out_of_range) << l.name;
  }
  EXPECT_THAT([] { LookupStorageFactor(2); },
              ThrowsMessage<std::out_of_range>(
                  "Позиция 2 вне списка «тип хранилища СДЯВ» (0–1)"));
}

}  // namespace
}  // namespace sdyav
