#include "worked_examples.h"

#include <cstddef>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sdyav::testing {
namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) {
    out.push_back(field);
  }
  return out;
}

std::vector<WorkedExample> Read() {
  std::ifstream in(SDYAV_WORKED_EXAMPLES);
  if (!in) {
    throw std::runtime_error("cannot read " SDYAV_WORKED_EXAMPLES);
  }
  std::vector<WorkedExample> table;
  std::string line;
  bool header = true;
  constexpr std::size_t kFields = 1 + kChoiceCount + 2 + kResultLineCount;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (header) {
      header = false;
      continue;
    }
    const std::vector<std::string> f = Fields(line);
    if (f.size() != kFields) {
      throw std::runtime_error("a worked example without " +
                               std::to_string(kFields) + " fields: " + line);
    }
    WorkedExample e;
    std::size_t i = 0;
    e.name = f[i++];
    for (int& position : e.positions) {
      position = std::stoi(f[i++]);
    }
    e.quantity = f[i++];
    e.distance = f[i++];
    for (std::string& value : e.expected) {
      value = f[i++];
    }
    table.push_back(std::move(e));
  }
  return table;
}

}  // namespace

const std::vector<WorkedExample>& WorkedExamples() {
  static const std::vector<WorkedExample> table = Read();
  return table;
}

std::string BatchInputRow(const WorkedExample& e) {
  std::string row;
  for (std::size_t c = 0; c < kChoiceCount; ++c) {
    const ChoiceList& list = ChoiceEntries(static_cast<Choice>(c));
    row += std::string(list.Entries[static_cast<std::size_t>(e.positions[c])]);
    row += ',';
  }
  return row + e.quantity + ',' + e.distance;
}

}  // namespace sdyav::testing
