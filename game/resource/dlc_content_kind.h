// Downloadable content: the kinds of content file, their numbers, file names and read keys.
//
// Every content file lies in the folder "DLC_ZV" of the program folder and is named
// <prefix><number as %03d>.h07 after its kind and number (the event of number 901 is
// "ev_901.h07", face 7120 "kao_7120.h07"). Quest script files are named after their content
// slot (number + 8). Each (kind, number) has its own non-zero 32-bit read key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dlc {

// The kind numbers 1, 4, 5, 6 and 7 are the ones the game's callers pass.
enum class ContentKind : int32_t {
  kOfficer = 1,      // content officers 1910 + number, numbers 0..19
  kScenario = 2,     // scenarios 20..39
  kFace = 3,         // face pictures 7100..7499
  kMusicInfo = 4,    // music information ("BGMT" header), content items 0..399
  kMusicStream = 5,  // music stream, content items 0..399
  kQuestInfo = 6,    // quest information, content slots 0..49
  kQuestScript = 7,  // quest script of content slot number + 8, numbers 0..23
  kEvent = 8,        // events 900..999
};

struct ContentKindInfo {
  ContentKind kind;
  std::string_view prefix;
  int32_t first;       // smallest number
  int32_t last;        // largest number
  int32_t nameOffset;  // added to the number in the file name
};

inline constexpr std::array<ContentKindInfo, 8> kContentKinds = {{
    {ContentKind::kOfficer, "bu_", 0, 19, 0},
    {ContentKind::kScenario, "sc_", 20, 39, 0},
    {ContentKind::kFace, "kao_", 7100, 7499, 0},
    {ContentKind::kMusicInfo, "bgmi_", 0, 399, 0},
    {ContentKind::kMusicStream, "bgm_", 0, 399, 0},
    {ContentKind::kQuestInfo, "qi_", 0, 49, 0},
    {ContentKind::kQuestScript, "qs_", 0, 23, 8},
    {ContentKind::kEvent, "ev_", 900, 999, 0},
}};

// The most numbers any kind has.
inline constexpr int32_t kMaxNumbersPerKind = 400;

inline constexpr std::string_view kContentFolderName = "DLC_ZV";
inline constexpr std::string_view kContentFileSuffix = ".h07";

// The table row of a kind; null for a value that names no kind.
const ContentKindInfo* FindContentKind(ContentKind kind);
// Whether number lies in the kind's range.
bool IsContentNumber(ContentKind kind, int32_t number);

// "<prefix><number + nameOffset as %03d>.h07"; empty for a number outside the kind's range.
std::string ContentFileName(ContentKind kind, int32_t number);

struct ContentFileId {
  ContentKind kind;
  int32_t number;
};
// The kind and number of a content file name, letters compared without regard to case;
// nothing for a name that is not exactly what ContentFileName gives for a number in range
// (so "bu_3.h07", "bu_0003.h07" and "bu_020.h07" name nothing).
std::optional<ContentFileId> ParseContentFileName(std::string_view name);

// The read key of a content file: a hash of kind and number, never 0.
uint32_t ContentKey(ContentKind kind, int32_t number);

// programFolder, a '/' unless it ends in '/' or '\', then "DLC_ZV".
std::string ContentFolderPath(std::string_view programFolder);
// ContentFolderPath, '/', the content file name.
std::string ContentFilePath(std::string_view programFolder, ContentKind kind, int32_t number);

}  // namespace dlc
