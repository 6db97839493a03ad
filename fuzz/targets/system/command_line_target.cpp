// Fuzz target: the program's command line and environment. The input is words separated by
// NUL bytes: the first three are the values of HZ_QUIT_AFTER_FRAMES, HZ_GRAPHICS and HZ_HEADLESS,
// the rest the arguments after the program's name. Both are read as the program's start-up reads
// them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets/fuzz_target.h"
#include "game/app/command_line.h"

namespace hzfuzz {
namespace {

std::vector<std::string> CommandLineFuzzWords(std::span<const std::uint8_t> input) {
  std::vector<std::string> words(1);
  for (const std::uint8_t byte : input) {
    if (byte == 0) {
      words.emplace_back();
    } else {
      words.back().push_back(static_cast<char>(byte));
    }
  }
  return words;
}

FuzzBytes CommandLineFuzzInput(std::initializer_list<std::string_view> words) {
  FuzzBytes bytes;
  bool first = true;
  for (const std::string_view word : words) {
    if (!first) bytes.push_back(0);
    first = false;
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  return bytes;
}

}  // namespace

bool RunCommandLineInput(std::span<const std::uint8_t> input) {
  const std::vector<std::string> words = CommandLineFuzzWords(input);
  std::vector<std::string> warnings;
  ReadProgramEnvironment(words[0].c_str(), words.size() > 1 ? words[1].c_str() : nullptr,
                         words.size() > 2 ? words[2].c_str() : nullptr, &warnings);
  std::vector<const char*> argv = {"HAZU07ZV"};
  for (std::size_t i = 3; i < words.size(); ++i) argv.push_back(words[i].c_str());
  argv.push_back(nullptr);
  const ProgramArguments arguments =
      ReadProgramArguments(static_cast<int>(argv.size() - 1), argv.data());
  return arguments.action != ProgramArguments::Action::kUsageError && warnings.empty();
}

// Every option in both spellings, and the environment's values.
std::vector<FuzzBytes> CommandLineSeeds() {
  return {CommandLineFuzzInput({"", "", "", "--headless", "--frames", "12", "-i", "1", "-m"}),
          CommandLineFuzzInput({"300", "egl", "yes", "--frames=4294967295", "/i", "0", "/m"}),
          CommandLineFuzzInput({"7", "", "0", "--help"}),
          CommandLineFuzzInput({"", "", "no", "--version"})};
}

}  // namespace hzfuzz
