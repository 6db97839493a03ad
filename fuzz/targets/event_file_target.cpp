// Fuzz target: event files. The input's first byte chooses: even an event file of the
// resource archives' kind, parsed for its event number; odd downloadable event 901, whose
// content file is written and loaded as the event scene loads it. An accepted event is read
// as the scene reads it: its length, each line's picture and the officer placeholders
// resolved against the shared fuzz world.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "fixtures/world/quest_files.h"
#include "fuzz/targets/fuzz_content.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world.h"
#include "game/world/quest/event_file.h"

namespace hzfuzz {
namespace {

constexpr std::int32_t kEventFuzzNumber = 12;

void ReadEventFuzzScene(EventFile& event) {
  EventLength(event);
  for (const CEventLine& line : event.lines) EventPictureImage(line.picture);
  ResolveEventPlaceholders(event);
}

FuzzBytes WithEventKind(std::uint8_t kind, const std::vector<std::byte>& file) {
  FuzzBytes bytes = {kind};
  for (const std::byte b : file) bytes.push_back(static_cast<std::uint8_t>(b));
  return bytes;
}

}  // namespace

bool RunEventFileInput(std::span<const std::uint8_t> input) {
  if (input.empty()) return false;
  const std::span<const std::uint8_t> file = input.subspan(1);
  FuzzWorld();
  const auto event = std::make_unique<EventFile>();
  bool read = false;
  if ((input[0] & 1) == 0) {
    read = ParseEventFile(std::as_bytes(file), kEventFuzzNumber, *event);
  } else {
    read = WriteFuzzContentFile(dlc::ContentKind::kEvent, kFuzzContentEvent, file) &&
           LoadEventFile(kFuzzContentEvent, *event);
  }
  if (read) ReadEventFuzzScene(*event);
  return read;
}

// An event of placeholders, pictures and an end action, in both places.
std::vector<FuzzBytes> EventFileSeeds() {
  CEventLine first = fixtures::BlankEventLine();
  first.picture = 3;
  first.leftOfficer = 10000;
  first.rightOfficer = 10002;
  first.speaker = 1;
  CEventLine second = fixtures::BlankEventLine();
  second.rightOfficer = 9999;
  second.actions[0] = {EventFile::kActionEnd, 0};
  const std::vector<std::pair<std::int32_t, CEventLine>> lines = {{0, first}, {1, second}};
  return {WithEventKind(0, fixtures::WriteEventFile(kEventFuzzNumber, lines)),
          WithEventKind(1, fixtures::WriteEventFile(kFuzzContentEvent, lines))};
}

}  // namespace hzfuzz
