// Fuzz target: the message data as the program loads it, the tag file together with the
// message files it names. The input is parts, each an int32 length (little-endian) and its
// bytes: the tag file, then the files in the order the tag file names them (a name the tag
// file does not give a part is missing). An accepted load has every text of each tag range
// expanded.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/msg/msg_data_builder.h"
#include "fixtures/msg/msg_source.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world_files.h"
#include "game/resource/msg_data.h"
#include "game/resource/msg_file.h"
#include "game/resource/msg_tag_file.h"
#include "platform/little_endian.h"

namespace hzfuzz {
namespace {

constexpr std::string_view kMsgDataFuzzSource =
    "@file 10930 10940 msg_zv_1.h07\n"
    "10930 Demo data set\n"
    "10931 {B1} and {B2} meet {L1} at {C1}\\n{N1} days, {T1}\n"
    "@file 20000 20010 msg_zv_2.h07\n"
    "20000 \\c1colour\\c0 [b12] %d\n"
    "20003 {N9}{T9}{B2}\n";

std::vector<std::span<const std::uint8_t>> MsgDataFuzzParts(std::span<const std::uint8_t> input) {
  std::vector<std::span<const std::uint8_t>> parts;
  while (input.size() >= 4) {
    const std::uint32_t size = plat::LoadLe32(input.data());
    input = input.subspan(4);
    const std::size_t take = std::min<std::size_t>(size, input.size());
    parts.push_back(input.first(take));
    input = input.subspan(take);
  }
  return parts;
}

void AppendMsgDataFuzzPart(FuzzBytes& out, std::span<const std::uint8_t> part) {
  const auto size = static_cast<std::uint32_t>(part.size());
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(size >> shift));
  out.insert(out.end(), part.begin(), part.end());
}

}  // namespace

bool RunMsgDataInput(std::span<const std::uint8_t> input) {
  const std::vector<std::span<const std::uint8_t>> parts = MsgDataFuzzParts(input);
  if (parts.empty()) return false;
  const std::string program = FuzzScratchFolder() + "/msg";
  const std::string folder = fixtures::MsgDataFolder(program);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  if (!WriteFuzzFile(folder + "/H07MsgTag", parts[0])) return false;
  std::vector<MsgTagEntry> entries;
  std::int32_t line = 0;
  const std::string_view tag(reinterpret_cast<const char*>(parts[0].data()), parts[0].size());
  ParseMsgTagFile(tag, entries, line);
  for (std::size_t i = 0; i < entries.size() && i + 1 < parts.size(); ++i) {
    if (IsValidMsgFileName(entries[i].fileName))
      WriteFuzzFile(folder + "/" + entries[i].fileName, parts[i + 1]);
  }
  CMsgData data;
  std::string reason;
  if (data.Load(program, &reason) != MsgLoadError::None) return false;
  for (const MsgTagEntry& entry : entries) {
    for (std::int32_t id = entry.firstId; id <= entry.lastId && id - entry.firstId < 4096; ++id)
      data.GetText(id);
  }
  return true;
}

// The tag file and the files of a source as the message compiler writes them.
std::vector<FuzzBytes> MsgDataSeeds() {
  std::vector<fixtures::MsgSourceFile> files;
  std::string error;
  if (!fixtures::CompileMsgSource(kMsgDataFuzzSource, files, error)) return {};
  std::vector<MsgTagEntry> entries;
  for (const fixtures::MsgSourceFile& file : files) entries.push_back(file.tag);
  const std::string tag = FormatMsgTagFile(entries);
  FuzzBytes seed;
  AppendMsgDataFuzzPart(seed,
                        std::span(reinterpret_cast<const std::uint8_t*>(tag.data()), tag.size()));
  for (const fixtures::MsgSourceFile& file : files)
    AppendMsgDataFuzzPart(seed, BuildMsgFile(file.tag.firstId, file.texts));
  return {seed};
}

}  // namespace hzfuzz
