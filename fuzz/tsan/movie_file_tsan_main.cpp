// libFuzzer's entry for the movie file target under ThreadSanitizer (fuzz/tsan/CMakeLists.txt),
// or, built with HZ_TSAN_SEEDS_MAIN, the writer of its seeds: movie_file_tsan_seeds FOLDER.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/targets/fuzz_target.h"

#ifdef HZ_TSAN_SEEDS_MAIN
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// Writes each seed of the movie file target into its own numbered file in the given folder, and
// returns 2 on wrong usage or at the first seed that fails. The other branch of the #ifdef has no
// main: libFuzzer calls its entry once per input.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: movie_file_tsan_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  // With the error code overload a failure does not throw; it shows when the first seed's stream
  // cannot open.
  std::filesystem::create_directories(folder, ec);
  int n = 0;
  for (const hzfuzz::FuzzBytes& seed : hzfuzz::MovieFileSeeds()) {
    std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.data()),
              static_cast<std::streamsize>(seed.size()));
    // A failed open and a failed write both leave the stream in a failed state.
    if (!out) return 2;
  }
  std::printf("movie_file_tsan_seeds: %d seeds\n", n);
  return 0;
}
#else
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hzfuzz::RunMovieFileInput(std::span<const uint8_t>(data, size));
  return 0;
}
#endif
