// Event files: a story scene of 256 fixed lines. Event N is global file N + 1313 of the
// resource archives, events 900..999 downloadable content ("ev_%03d.h07").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct EventAction {
  std::int32_t kind;  // -1 none, 6 end
  std::int32_t value;
};

// One 328-byte line, in the file's layout.
struct CEventLine {
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::size_t kTextSize = 256;

  std::int32_t picture;       // -1 none
  std::int32_t leftOfficer;   // -1 none; 10000..10002 placeholders
  std::int32_t rightOfficer;  // -1 none; 9999 one centred portrait; placeholders
  std::int32_t speaker;       // 0 or 2 left, 1 right, other nobody
  char name[kNameSize];
  char text[kTextSize];
  std::array<EventAction, 3> actions;
};
static_assert(sizeof(CEventLine) == 328);

struct EventFile {
  static constexpr std::int32_t kLines = 256;
  static constexpr std::size_t kSize = 4 + kLines * sizeof(CEventLine);
  static constexpr std::int32_t kActionEnd = 6;
  // Events 1000 and above have no file.
  static constexpr std::int32_t kEvents = 1000;
  static constexpr std::int32_t kFirstContentEvent = 900;
  static constexpr std::uint32_t kFirstFileId = 1313;
  // The highest picture number: it names image 51947, the last image id.
  static constexpr std::int32_t kLastPicture = 51947 - 31602;

  std::array<CEventLine, kLines> lines;
};

// Reads event number's file image: its first word must be the number, the 256 lines must
// all be there and no picture number may exceed kLastPicture (the reason of that refusal
// goes to the process log). Every text gets a terminator in its last byte.
bool ParseEventFile(std::span<const std::byte> file, std::int32_t number, EventFile& out);
// Loads event number from the archives or downloadable content. A content event whose file
// does not open shows message 19434. False when the event cannot be shown.
bool LoadEventFile(std::int32_t number, EventFile& out);
// One more than the last line holding an end action; 0 without one.
std::int32_t EventLength(const EventFile& event);
// The image id of a line's picture number; -1 for none and for a number past kLastPicture.
std::int32_t EventPictureImage(std::int32_t picture);
// Replaces the officer placeholders 10000 (the player's lord), 10001 (the announcer of the
// player's first corps) and 10002 (the suzerain's lord) once, when the event starts.
// Nothing is replaced without a player clan.
void ResolveEventPlaceholders(EventFile& event);
