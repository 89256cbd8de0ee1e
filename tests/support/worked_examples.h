// The worked examples of worked_examples.csv, for the tests of every front
// end.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "sdyav/host.h"
#include "sdyav/tables.h"

namespace sdyav::testing {

struct WorkedExample {
  std::string name;
  std::array<int, kChoiceCount> positions{};
  std::string quantity;  // as typed
  std::string distance;
  std::array<std::string, kResultLineCount> expected;  // "." as separator
};
inline void PrintTo(const WorkedExample& e, std::ostream* os) { *os << e.name; }

// The table, read once; a table that cannot be read throws.
const std::vector<WorkedExample>& WorkedExamples();

// The CSV row sdyav-batch reads for an example: the choices' texts, the
// quantity and the distance.
std::string BatchInputRow(const WorkedExample& e);

}  // namespace sdyav::testing
