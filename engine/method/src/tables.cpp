#include "sdyav/tables.h"

#include <stdexcept>
#include <string>

namespace sdyav {
namespace {

constexpr std::array<SubstanceConstants, 4> kT1{{
    {0.2F, 360.0F},
    {0.01F, 60.0F},
    {0.05F, 10.0F},
    {0.4F, 50.0F},
}};

// Row per substance, open storage first.
constexpr std::array<std::array<float, 2>, 4> kT2{{
    {1.3F, 22.0F},
    {1.2F, 20.0F},
    {1.3F, 20.0F},
    {1.4F, 23.0F},
}};

// A float quotient is correctly rounded, so these are the nearest singles to
// 1/3, 1/9 and 2/3.
constexpr std::array<StabilityFactors, 3> kT3{{
    {0.03F, 1.0F, 2.0F},
    {0.15F, 1.0F / 3.0F, 1.5F},
    {0.8F, 1.0F / 9.0F, 1.5F},
}};

constexpr std::array<float, 6> kT4{1.0F, 0.7F, 0.55F, 0.43F, 0.37F, 0.32F};
constexpr std::array<float, 2> kT5{1.0F, 2.0F / 3.0F};
constexpr std::array<float, 2> kT6{1.0F, 1.0F / 3.0F};

constexpr std::array<ChoiceList, kChoiceCount> kLists{{
    {"тип СДЯВ", SubstanceKind},
    {"вертикальная устойчивость атмосферы", AirStability},
    {"скорость ветра", WindSpeedChoice},
    {"тип хранилища СДЯВ", StorageKind},
    {"тип местности", TerrainKind},
}};

std::size_t Checked(Choice choice, int position) {
  const ChoiceList& list = ChoiceEntries(choice);
  if (position < 0 ||
      static_cast<std::size_t>(position) >= list.Entries.size()) {
    throw std::out_of_range("Позиция " + std::to_string(position) +
                            " вне списка «" + std::string(list.Name) + "» (0–" +
                            std::to_string(list.Entries.size() - 1) + ")");
  }
  return static_cast<std::size_t>(position);
}

}  // namespace

const ChoiceList& ChoiceEntries(Choice choice) {
  return kLists.at(static_cast<std::size_t>(choice));
}

SubstanceConstants LookupSubstanceConstants(int substance) {
  return kT1[Checked(Choice::Substance, substance)];
}

float LookupDurationBase(int substance, int storage) {
  return kT2[Checked(Choice::Substance, substance)]
            [Checked(Choice::Storage, storage)];
}

StabilityFactors LookupStabilityFactors(int stability) {
  return kT3[Checked(Choice::Stability, stability)];
}

float LookupWindDurationFactor(int wind) {
  return kT4[Checked(Choice::Wind, wind)];
}

int LookupWindSpeed(int wind) {
  return static_cast<int>(Checked(Choice::Wind, wind)) + 1;
}

float LookupStorageFactor(int storage) {
  return kT5[Checked(Choice::Storage, storage)];
}

float LookupTerrainFactor(int terrain) {
  return kT6[Checked(Choice::Terrain, terrain)];
}

}  // namespace sdyav
