// Whole outputs held byte for byte against the files in tests/batch/golden,
// which the implementation of the time wrote: every choice combination with
// --details in three dialects, quoted input among them, at one job and at
// several. They change only where an output is meant to change, and are
// then written again by the tests themselves:
//   SDYAV_WRITE_GOLDEN=1 ctest --test-dir build/dev -R Golden
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "sdyav/cp1251.h"
#include "sdyav/engine.h"
#include "sdyav/tables.h"
#include "worked_examples.h"

namespace sdyav::batch {
namespace {

constexpr const char* kEdges[] = {"0",    "1",    "00001", "9",
                                  "10",   "99",   "100",   "999",
                                  "1000", "9999", "10000", "99999"};

ChoicePositions PositionsOf(std::size_t combination) {
  ChoicePositions positions{};
  for (std::size_t c = kChoiceCount; c-- > 0;) {
    const std::size_t n = ChoiceEntries(static_cast<Choice>(c)).Entries.size();
    positions[c] = static_cast<int>(combination % n);
    combination /= n;
  }
  return positions;
}

std::size_t CombinationCount() {
  std::size_t n = 1;
  for (std::size_t c = 0; c < kChoiceCount; ++c) {
    n *= ChoiceEntries(static_cast<Choice>(c)).Entries.size();
  }
  return n;
}

std::vector<std::string> ChoiceFields(const ChoicePositions& positions) {
  std::vector<std::string> fields;
  for (std::size_t c = 0; c < kChoiceCount; ++c) {
    fields.emplace_back(ChoiceEntries(static_cast<Choice>(c))
                            .Entries[static_cast<std::size_t>(positions[c])]);
  }
  return fields;
}

// The depth of a forecast, whole metres, for distances a metre either side.
std::int32_t WholeDepth(const ChoicePositions& positions,
                        std::int32_t quantity) {
  ForecastState state;
  LoadAllFactors(state, positions);
  state.Quantity = quantity;
  const double depth = std::floor(ComputeForecast(state).Depth);
  return static_cast<std::int32_t>(std::clamp(depth, 0.0, 99998.0));
}

// Each row the seven fields in the order of kInputHeader.
using Rows = std::vector<std::vector<std::string>>;

Rows WorkedRows() {
  Rows rows;
  for (const testing::WorkedExample& e : testing::WorkedExamples()) {
    std::vector<std::string> row = ChoiceFields(e.positions);
    row.push_back(e.quantity);
    row.push_back(e.distance);
    rows.push_back(row);
  }
  return rows;
}

// Every combination with a distance where the zone just ends, in and out
// by a metre, and at the range's edges and digit counts.
Rows EveryCombination(int variant) {
  Rows rows = WorkedRows();
  for (std::size_t k = 0; k < CombinationCount(); ++k) {
    const ChoicePositions positions = PositionsOf(k);
    const auto spread = static_cast<std::int32_t>(
        (k * 7919 + static_cast<std::size_t>(variant) * 104729) % 100000);
    const std::int32_t depth = WholeDepth(positions, spread);
    std::vector<std::string> row = ChoiceFields(positions);
    switch (variant) {
      case 0:
        rows.push_back(row);
        rows.back().push_back(kEdges[k % 12]);
        rows.back().push_back(kEdges[k / 12 % 12]);
        row.push_back(std::to_string(spread));
        row.push_back(std::to_string(depth + 1));
        break;
      case 1:
        row.push_back(std::to_string(spread));
        row.push_back(std::to_string(depth));
        break;
      default:
        row.push_back(std::to_string(spread));
        row.push_back(std::to_string((k * 104729) % 100000));
        break;
    }
    rows.push_back(row);
  }
  return rows;
}

// A number's thousands split off by a space, as the reader allows.
std::string Grouped(const std::string& digits) {
  if (digits.size() < 4) {
    return digits;
  }
  return digits.substr(0, digits.size() - 3) + " " +
         digits.substr(digits.size() - 3);
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  return out + "\"";
}

struct Table {
  std::string name;
  std::string input;
  BatchOptions options;
};

std::vector<Table> Tables() {
  std::vector<Table> tables;
  BatchOptions details;
  details.details = true;

  // "," UTF-8 LF: the plain dialect.
  std::string input = std::string(kInputHeader) + "\n";
  for (const auto& row : EveryCombination(0)) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      input += (i == 0 ? "" : ",") + row[i];
    }
    input += "\n";
  }
  tables.push_back({"details_comma_utf8", input, details});

  // ";" Windows-1251 CR LF, as Russian spreadsheet programs write: decimal
  // commas, thousands split off.
  input =
      "Вещество;Устойчивость;Ветер;Хранилище;Местность;Количество;"
      "Расстояние\r\n";
  for (const auto& row : EveryCombination(1)) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      input += (i == 0 ? "" : ";") + (i >= 5 ? Grouped(row[i]) : row[i]);
    }
    input += "\r\n";
  }
  tables.push_back(
      {"details_semicolon_cp1251", EncodeCp1251(input).value(), details});

  // Every field quoted, beside columns of the user's own, in another
  // order, after a byte-order mark; the user's fields hold separators,
  // quotes and line breaks, CR LF among them.
  const char* const notes[] = {"plain", "a, b", "say \"yes\"", "two\r\nlines",
                               "",      "\"",   "x\ny"};
  input =
      "\xEF\xBB\xBF"
      "note,distance,substance,stability,wind,storage,terrain,quantity,"
      "id\n";
  std::size_t n = 0;
  for (const auto& row : EveryCombination(2)) {
    const std::string fields[] = {notes[n % std::size(notes)],
                                  row[6],
                                  row[0],
                                  row[1],
                                  row[2],
                                  row[3],
                                  row[4],
                                  row[5],
                                  std::to_string(n)};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      if (i != 0) input += ',';
      input += Quoted(fields[i]);
    }
    input += n % 3 == 0 ? "\r\n" : "\n";
    ++n;
  }
  tables.push_back({"details_quoted_user_columns", input, details});
  return tables;
}

std::string GoldenPath(const std::string& name) {
  return std::string(SDYAV_GOLDEN) + "/" + name + ".csv";
}

std::string Answer(const std::string& input, std::size_t chunk,
                   const BatchOptions& options) {
  std::string out;
  std::string err;
  BatchRun run([&](std::string_view d) { out.append(d); },
               [&](std::string_view d) { err.append(d); }, options);
  for (std::size_t i = 0; i < input.size(); i += chunk) {
    run.Feed(std::string_view(input).substr(i, chunk));
  }
  EXPECT_EQ(run.Finish(), kExitOk);
  EXPECT_EQ(err, "");
  return out;
}

// Where two outputs part: the line and both versions of it, not the whole
// of either.
std::string FirstDifference(const std::string& got, const std::string& want) {
  const auto [g, w] =
      std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  const auto line = std::count(got.begin(), g, '\n') + 1;
  const auto lineOf = [](const std::string& text,
                         std::string::const_iterator at) {
    const auto begin =
        std::find(std::make_reverse_iterator(at), text.rend(), '\n').base();
    return std::string(begin, std::find(at, text.end(), '\n'));
  };
  std::ostringstream out;
  out << "line " << line << "\n got: " << lineOf(got, g)
      << "\nwant: " << lineOf(want, w);
  return out.str();
}

TEST(Golden, DetailsAndQuotedInputAsWritten) {
  const bool write = std::getenv("SDYAV_WRITE_GOLDEN") != nullptr;
  for (const Table& table : Tables()) {
    const std::string one = Answer(table.input, 1U << 20U, table.options);
    if (write) {
      std::ofstream(GoldenPath(table.name), std::ios::binary) << one;
      continue;
    }
    std::ifstream file(GoldenPath(table.name), std::ios::binary);
    ASSERT_TRUE(file) << GoldenPath(table.name);
    const std::string golden((std::istreambuf_iterator<char>(file)), {});
    EXPECT_TRUE(one == golden)
        << table.name << ", --jobs 1: " << FirstDifference(one, golden);
    // Chunks and pieces that cut lines and quoted fields anywhere.
    BatchOptions threads = table.options;
    threads.jobs = 3;
    threads.pieceBytes = 4093;
    threads.pieceLines = 7;
    const std::string threaded = Answer(table.input, 4091, threads);
    EXPECT_TRUE(threaded == golden)
        << table.name << ", --jobs 3: " << FirstDifference(threaded, golden);
  }
}

}  // namespace
}  // namespace sdyav::batch
