// Fuzz targets: the message data. "message_file" parses the input as a message file and,
// when it is accepted, expands every text with number and text arguments in their slots;
// "message_tag_file" parses the input as the tag file that names the message files.
#include <cstdint>
#include <string>
#include <string_view>

#include "fixtures/msg/msg_source.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/resource/msg_args.h"
#include "game/resource/msg_data.h"
#include "game/resource/msg_file.h"
#include "game/resource/msg_tag_file.h"

namespace hzfuzz {
namespace {

// Texts with every kind of tag the expansion knows, and text it must pass over.
constexpr std::string_view kMessageSeedSource =
    "@file 10930 10940 msg_zv_1.h07\n"
    "10930 Demo data set\n"
    "10931 {B1} and {B2} meet {L1} at {C1}\\n{N1} days, {T1}\n"
    "10932 {{ not a tag, {C1.Fnc67} and {C1.Fnc67#}, \\c1colour\\c0 [b12] %d\n"
    "10935 {N19}{T19}{B20} and \\x7B left as written\n";

}  // namespace

bool RunMessageFileInput(std::span<const uint8_t> input) {
  MsgFileView view;
  if (ParseMsgFile(input, view) != MsgFileError::None) return false;
  ResetMsgArgs();
  SetMsgNumberArg(1, -7);
  SetMsgTextArg(1, "text");
  char out[kMsgTextMaxChars + 1];
  for (std::string_view text : view.texts) ExpandMsgText(text, out, sizeof out);
  ResetMsgArgs();
  return true;
}

std::vector<FuzzBytes> MessageFileSeeds() {
  std::vector<fixtures::MsgSourceFile> files;
  std::string error;
  std::vector<FuzzBytes> seeds;
  if (fixtures::CompileMsgSource(kMessageSeedSource, files, error)) {
    for (const fixtures::MsgSourceFile& file : files)
      seeds.push_back(BuildMsgFile(file.tag.firstId, file.texts));
  }
  seeds.push_back(BuildMsgFile(0, {""}));
  return seeds;
}

bool RunMessageTagFileInput(std::span<const uint8_t> input) {
  std::vector<MsgTagEntry> entries;
  std::int32_t line = 0;
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  if (ParseMsgTagFile(text, entries, line) != MsgTagError::None) return false;
  for (const MsgTagEntry& entry : entries) IsValidMsgFileName(entry.fileName);
  return true;
}

std::vector<FuzzBytes> MessageTagFileSeeds() {
  const std::string text =
      FormatMsgTagFile({{10930, 19999, "msg_zv_1.h07"}, {20000, 30926, "msg_zv_2.h07"}});
  const std::string commented = "# comment\r\n\r\n5185 5202\tmsg_low.h07\r\n";
  return {FuzzBytes(text.begin(), text.end()), FuzzBytes(commented.begin(), commented.end())};
}

}  // namespace hzfuzz
