// Fuzz target: the private-profile settings file. The input is the whole file; every section
// and key it names (and a few the program reads) are read as text, as a number and as a
// byte block, then one key is set, which rewrites the whole file, and read back.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "lib/owinsys/app/profile_store.h"

namespace hzfuzz {
namespace {

struct ProfileFuzzName {
  std::string section;
  std::string key;
};

// The sections and keys the file's lines name, in order, at most limit of them.
std::vector<ProfileFuzzName> ProfileFuzzNames(std::string_view text, std::size_t limit) {
  std::vector<ProfileFuzzName> names = {{"CONFIG", "CPU_CHECK"}, {"WINDOW", "MAIN_L"}};
  std::string section;
  while (!text.empty() && names.size() < limit) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = std::string(line.substr(1, line.size() - 2));
    } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
      names.push_back({section, std::string(line.substr(0, eq))});
    }
  }
  return names;
}

void ReadProfileFuzzKey(const std::string& path, const ProfileFuzzName& name) {
  std::string value;
  if (profile::ReadString(path, name.section.c_str(), name.key.c_str(), &value)) {
    std::vector<std::uint8_t> bytes;
    profile::DecodeBytes(value, &bytes);
  }
  profile::ReadInt(path, name.section.c_str(), name.key.c_str(), -1);
}

}  // namespace

bool RunProfileSettingsInput(std::span<const std::uint8_t> input) {
  const std::string path = WriteFuzzScratchFile("profile/settings.ini", input);
  if (path.empty()) return false;
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  const std::vector<ProfileFuzzName> names = ProfileFuzzNames(text, 64);
  bool found = false;
  for (const ProfileFuzzName& name : names) {
    std::string value;
    found = profile::ReadString(path, name.section.c_str(), name.key.c_str(), &value) || found;
    ReadProfileFuzzKey(path, name);
  }
  const ProfileFuzzName& last = names.back();
  if (profile::WriteString(path, last.section.c_str(), "FUZZ_KEY", "1")) {
    ReadProfileFuzzKey(path, {last.section, "FUZZ_KEY"});
    ReadProfileFuzzKey(path, last);
  }
  return found;
}

// Files written by the store itself: numbers, a byte block, a long text, two sections and
// a deleted key.
std::vector<FuzzBytes> ProfileSettingsSeeds() {
  const std::string path = FuzzScratchFolder() + "/profile/seed.ini";
  std::vector<FuzzBytes> seeds;
  const auto take = [&] {
    std::ifstream in(path, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  WriteFuzzScratchFile("profile/seed.ini", {});
  const std::uint8_t block[] = {0x00, 0x7F, 0x80, 0xFF, 0x12};
  profile::WriteString(path, "CONFIG", "CPU_CHECK", "1");
  profile::WriteString(path, "CONFIG", "SCALE", "1.5");
  profile::WriteString(path, "WINDOW", "MAIN_L", "-20");
  profile::WriteString(path, "WINDOW", "KEYS", profile::EncodeBytes(block, sizeof block).c_str());
  take();
  profile::WriteString(path, "CONFIG", "TITLE", std::string(300, 'x').c_str());
  profile::WriteString(path, "WINDOW", "MAIN_L", nullptr);
  take();
  return seeds;
}

}  // namespace hzfuzz
