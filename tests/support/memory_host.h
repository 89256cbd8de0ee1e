// A host without a window: positions, texts and captions in memory, with a
// log of every caption write so that tests can see what changed.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "sdyav/host.h"

namespace sdyav::testing {

class MemoryHost : public ForecastHost {
 public:
  MemoryHost() {
    for (std::size_t i = 0; i < kResultLineCount; ++i) {
      captions[i] =
          std::string(ResultLineText(static_cast<ResultLine>(i)).Prefix);
    }
  }

  int ChoicePosition(Choice choice) const override {
    return positions[static_cast<std::size_t>(choice)];
  }
  void SetChoicePosition(Choice choice, int position) override {
    positions[static_cast<std::size_t>(choice)] = position;
  }
  std::string NumberText(NumberField field) const override {
    return field == NumberField::Distance ? distance : quantity;
  }
  std::string Caption(ResultLine line) const override {
    return captions[static_cast<std::size_t>(line)];
  }
  void SetCaption(ResultLine line, const std::string& caption) override {
    captions[static_cast<std::size_t>(line)] = caption;
    if (logWrites) {
      writes.emplace_back(line, caption);
    }
  }
  std::string DecimalSeparator() const override { return separator; }

  std::array<int, kChoiceCount> positions{};
  std::string distance = "1000";
  std::string quantity = "10000";
  std::array<std::string, kResultLineCount> captions;
  std::string separator = ",";
  bool logWrites = false;
  std::vector<std::pair<ResultLine, std::string>> writes;
};

}  // namespace sdyav::testing
