#include "sdyav/host.h"

#include <array>

namespace sdyav {

const ResultLineInfo& ResultLineText(ResultLine line) {
  static constexpr std::array<ResultLineInfo, kResultLineCount> kLines{{
      {"Глубина зоны заражения: ", " м"},
      {"Ширина зоны заражения: ", " м"},
      {"Площадь зоны поражения: ", " м2"},
      // The unit is the Latin "c", as the saved files have always had it.
      {"Время подхода зараженного воздуха к объекту экономики: ", " c"},
      {"Продолжительность поражающего действия СДЯВ: ", " час"},
  }};
  return kLines.at(static_cast<std::size_t>(line));
}

}  // namespace sdyav
