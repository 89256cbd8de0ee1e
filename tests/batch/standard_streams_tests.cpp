// The standard streams as the tool writes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "batch_test_support.h"
#include "standard_streams.h"
#include "usage.h"

namespace sdyav::batch {
namespace {

// Help and messages go to a file byte for byte, whatever the platform; a
// console on Windows gets them as UTF-16 (no console is had under Wine here,
// so that conversion is held to its text).
TEST(StandardStreams, TextToAFileIsItsBytes) {
  const std::string text =
      Usage(Language::Russian) + "ошибка \xF0\x9F\x98\x80\n";
  const std::string path = ::testing::TempDir() + "write_text.txt";
  std::FILE* file = std::fopen(path.c_str(), "w+b");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(WriteText(fileno(file), text));
  std::rewind(file);
  std::string back(text.size() + 1, '\0');
  back.resize(std::fread(back.data(), 1, back.size(), file));
  std::fclose(file);
  std::remove(path.c_str());
  EXPECT_EQ(back, text);
#ifdef _WIN32
  EXPECT_EQ(Utf16Of("Гп = N·v \xF0\x9F\x98\x80\n"), L"Гп = N·v \U0001F600\n");
  EXPECT_EQ(Utf16Of("a\xFF"
                    "b"),
            L"a\uFFFDb");
  EXPECT_EQ(Utf16Of(""), L"");
#endif
}

}  // namespace
}  // namespace sdyav::batch
