// fuzz_seeds TARGET FOLDER: writes the seeds of a fuzz target, made by the fixture builders,
// into FOLDER as seed-N files (FOLDER is made when missing).
// fuzz_seeds --options TARGET: prints the libFuzzer options the target's design needs (its
// memory limit and further options), for scripts/fuzz.
// Exit status 2 for an unknown target or a file that could not be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/targets/fuzz_target.h"

namespace {

const hzfuzz::FuzzTarget* NamedTarget(const char* name) {
  const hzfuzz::FuzzTarget* target = hzfuzz::FindFuzzTarget(name);
  if (target != nullptr) return target;
  std::fprintf(stderr, "fuzz_seeds: no target %s; the targets are:", name);
  for (const hzfuzz::FuzzTarget& t : hzfuzz::AllFuzzTargets())
    std::fprintf(stderr, " %.*s", static_cast<int>(t.name.size()), t.name.data());
  std::fprintf(stderr, "\n");
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds TARGET FOLDER | fuzz_seeds --options TARGET\n");
    return 2;
  }
  if (std::string_view(argv[1]) == "--options") {
    const hzfuzz::FuzzTarget* target = NamedTarget(argv[2]);
    if (target == nullptr) return 2;
    std::printf("-rss_limit_mb=%u %.*s\n", static_cast<unsigned>(target->memoryMb),
                static_cast<int>(target->options.size()), target->options.data());
    return 0;
  }
  const hzfuzz::FuzzTarget* target = NamedTarget(argv[1]);
  if (target == nullptr) return 2;
  const std::filesystem::path folder = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  int n = 0;
  for (const hzfuzz::FuzzBytes& seed : target->seeds()) {
    std::ofstream out(folder / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.data()),
              static_cast<std::streamsize>(seed.size()));
    if (!out) return 2;
  }
  std::printf("fuzz_seeds: %d seeds of %s\n", n, argv[1]);
  return 0;
}
