// Fuzz target: event files. The input is the file image; its event number is the file's
// first word when that names an event, else 0, so that a wrong number is refused too. An
// accepted file has its length and every line's picture image worked out, as the event
// window plays it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/world/quest_files.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/world/quest/event_file.h"

namespace hzfuzz {
namespace {

FuzzBytes EventFileBytes(const std::vector<std::byte>& file) {
  FuzzBytes bytes(file.size());
  std::memcpy(bytes.data(), file.data(), file.size());
  return bytes;
}

}  // namespace

bool RunEventFileInput(std::span<const uint8_t> input) {
  std::int32_t number = 0;
  if (input.size() >= sizeof number) std::memcpy(&number, input.data(), sizeof number);
  if (number < 0 || number >= EventFile::kEvents) number = 0;
  auto event = std::make_unique<EventFile>();
  if (!ParseEventFile(std::as_bytes(input), number, *event)) return false;
  EventLength(*event);
  for (const CEventLine& line : event->lines) EventPictureImage(line.picture);
  return true;
}

std::vector<FuzzBytes> EventFileSeeds() {
  CEventLine first = fixtures::BlankEventLine();
  first.picture = 5;
  first.leftOfficer = 10000;
  first.speaker = 0;
  std::strcpy(first.name, "0daimyou");
  std::strcpy(first.text, "a line");
  CEventLine last = fixtures::BlankEventLine();
  last.picture = EventFile::kLastPicture;
  last.actions[0] = {EventFile::kActionEnd, 0};
  return {EventFileBytes(fixtures::WriteEventFile(12, {{0, first}, {9, last}})),
          EventFileBytes(fixtures::WriteEventFile(0, {}))};
}

}  // namespace hzfuzz
