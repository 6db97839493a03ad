// The photo mode's screenshot files: the picture and side-file names of one capture, the
// six-line side file (written and read), and the folder scan that the screenshot browser and
// the start menu share.
//
// Side file: CP1252 text, every line ended by one LF, in this order: the capture time
// ("%d/%d/%d %02d:%02d"), the player's lord, the game date (year digits, month digits, the
// two-byte month sign 0x8C 0x8E), the scenario's name, the difficulty word, the comment (which
// may hold line feeds of its own). Readers take everything after the fifth LF as the comment
// and never look past the first 512 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/owinsys/file/file_status.h"

struct LocalDateTime;
class CWorld;

namespace screenshot_files {
// The part of a side file a reader looks at.
inline constexpr std::size_t kReadLimit = 512;
// The head of a side file (its first five lines) is cut to this many bytes.
inline constexpr std::size_t kHeadLimit = 511;
// The month sign after the game date's digits.
inline constexpr char kMonthSign[] = "\x8C\x8E";
}  // namespace screenshot_files

// The two map kinds that save screenshots.
enum class PhotoMapKind : std::int32_t { kAdvance = 0, kCreation = 1 };

// A listed picture's kind, by its name's prefix: "T_" Creation, "S_" Advance, else a plain
// print-screen picture.
enum class ScreenshotEntryKind : std::int32_t { kCreation = 0, kAdvance = 1, kPlain = 2 };

struct ScreenshotNames {
  std::string picture;   // "S_YYYY_MM_DD-hh-mm-ss-mmm.jpg" (or "T_...")
  std::string sideFile;  // the same with ".txt"
};

// What the side file's lines 2 to 6 tell.
struct ScreenshotSidecarFacts {
  std::string lordName;  // empty without a player clan or lord
  bool hasGameState = false;
  std::int32_t gameYear = 0;
  std::int32_t gameMonth = 0;
  std::string gameStateName;
  std::int32_t difficulty = 0;  // option 4: 0 Easy, 1 Normal, 2 Hard, 3 Extreme
  std::string comment;
};

struct ScreenshotEntry {
  CFileStatus status;  // full path in status.fullName
  ScreenshotEntryKind kind = ScreenshotEntryKind::kPlain;
  bool hasSideFile = false;
};

// The parts of a picture path the photo page needs.
struct ScreenshotPathParts {
  std::string sideFilePath;  // drive + directory + name + ".txt"
  std::string fileName;      // name + extension
  std::string folder;        // drive + directory, with backslashes
};

// Both names of one capture from one clock reading.
ScreenshotNames MakeScreenshotNames(PhotoMapKind kind, const LocalDateTime& time);
// The lord, the date and the scenario's name from the world (null or without a game state:
// those lines stay empty), with the difficulty and the comment given.
ScreenshotSidecarFacts CollectSidecarFacts(const CWorld* world, std::int32_t difficulty,
                                           std::string comment);
// The side file's bytes.
std::string FormatScreenshotSidecar(const LocalDateTime& time, const ScreenshotSidecarFacts& facts);

// The screenshot folder (with its final backslash, created when missing) followed by name.
std::string BuildScreenshotPath(const std::string& name);
// Writes text to path unless a file of that path exists: false then, and when the file
// cannot be written (through a temporary name, so a failed write leaves nothing behind).
bool WriteScreenshotSidecar(const std::string& path, const std::string& text);
// Writes the side file of names into the screenshot folder and, when it was written, asks
// the next drawn frame to save itself as the picture. False (nothing requested) when the
// side file exists already or cannot be written.
bool RequestScreenshotCapture(const ScreenshotNames& names, const std::string& sidecarText);

// A file of at least 20 bytes whose bytes 6..9 are "JFIF" and byte 10 is 0.
bool IsJfifFile(const std::string& path);
// Refills entries with every JFIF picture of folder (a Windows-form path with its final
// separator) in listing order; the number of entries. A folder that cannot be listed gives
// 0 and keeps the old entries.
std::int32_t ScanScreenshots(const std::string& folder, std::vector<ScreenshotEntry>& entries);
// Whether folder holds one picture ScanScreenshots would list; the no-argument form looks in
// the screenshot folder (the start menu's photo item).
bool HasScreenshots(const std::string& folder);
bool HasScreenshots();
ScreenshotPathParts SplitScreenshotPath(const std::string& path);
// The first five lines of the picture's side file (without the fifth LF, at most 511 bytes);
// false when there is no side file or its first bytes cannot be read.
bool ReadScreenshotHead(const std::string& picturePath, std::string* text);
// What follows the fifth LF of the side file's first 512 bytes (empty with fewer LFs).
bool ReadScreenshotComment(const std::string& sideFilePath, std::string* text);
