// The cores a run may use.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "batch_test_support.h"
#include "cores.h"

namespace sdyav::batch {
namespace {

// A cgroup v2 CPU quota as cpu.max states it: rounded up to whole cores.
TEST(Cores, CpuQuota) {
  const std::string path = OwnTemp("cores_cpu.max");
  struct Case {
    const char* text;
    std::optional<unsigned> cores;
  };
  const Case cases[] = {
      {"max 100000\n", std::nullopt}, {"200000 100000\n", 2U},
      {"150000 100000\n", 2U},        {"100001 100000", 2U},
      {"50000 100000\n", 1U},         {"1 100000\n", 1U},
      {"800000 50000\n", 16U},        {"100000\n", std::nullopt},
      {"abc 100000\n", std::nullopt}, {"-5 100000\n", std::nullopt},
      {"100000 0\n", std::nullopt},   {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(QuotaCores(path), c.cores) << '"' << c.text << '"';
  }
  std::remove(path.c_str());
  EXPECT_EQ(QuotaCores(path), std::nullopt) << "no file";
  EXPECT_GE(UsableCores(), 1U);
}

}  // namespace
}  // namespace sdyav::batch
