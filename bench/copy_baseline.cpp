// Reads all of standard input and writes argv[1] bytes to standard output,
// in the same block sizes as sdyav-batch.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_copy_baseline BYTES < input\n");
    return 2;
  }
  unsigned long long remaining = std::strtoull(argv[1], nullptr, 10);
  static char in[1U << 16U];
  static char out[1U << 16U];
  std::memset(out, 'x', sizeof out);
  unsigned long long seen = 0;
  std::size_t got = 0;
  while ((got = std::fread(in, 1, sizeof in, stdin)) > 0) {
    for (std::size_t i = 0; i < got; ++i) {
      seen += static_cast<unsigned char>(in[i]) == '\n' ? 1U : 0U;
    }
  }
  while (remaining > 0) {
    const std::size_t n = remaining < sizeof out ? remaining : sizeof out;
    std::fwrite(out, 1, n, stdout);
    remaining -= n;
  }
  std::fprintf(stderr, "%llu lines\n", seen);
  return 0;
}
