/*
 * Names, writes, lists and reads screenshots and the text file beside each picture. For a capture,
 * MakeScreenshotNames gives both files one stem, CollectSidecarFacts and FormatScreenshotSidecar
 * build the text, and RequestScreenshotCapture writes it and then asks the application for the
 * picture. For browsing, ScanScreenshots lists a folder's JFIF files, and SplitScreenshotPath
 * leads from a picture back to its text. Both sides depend on one line layout: the comment starts
 * after the fifth line feed, so the formatter must write exactly five before it.
 */
#include "game/save/screenshot_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "game/save/local_clock.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/d3dutil.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/path_routines.h"
#include "platform/fs/atomic_write.h"
#include "platform/fs/find.h"

namespace {

// Option 4's words; the settings pages call the fourth value "Extreme", and the browser
// shows the line as it stands, so it gets its word too.
constexpr std::array<const char*, 4> kDifficultyWords = {"Easy", "Normal", "Hard", "Extreme"};

constexpr std::size_t kJfifHeadBytes = 20;

// The first min(size, 512) bytes of a file; false when it does not open or fewer arrive.
bool ReadSidecarBytes(const std::string& path, std::string* bytes) {
  CFileStatus status;
  if (GetFileStatus(path, status) == 0) return false;
  CFileObject file;
  if (file.Open(path, file_open_mode::kRead) == 0) return false;
  const int64_t size = file.GetSize();
  if (size < 0) return false;
  const auto want =
      static_cast<int32_t>(std::min<int64_t>(size, int64_t(screenshot_files::kReadLimit)));
  bytes->assign(static_cast<std::size_t>(want), '\0');
  // An empty file asks for no bytes and counts as read, with an empty result.
  const int32_t got = want > 0 ? file.Read(bytes->data(), want) : 0;
  file.Close();
  return got == want;
}

// The offset of the fifth LF in bytes, or npos.
std::size_t FifthLineFeed(const std::string& bytes) {
  std::size_t at = std::string::npos;
  for (int line = 0; line < 5; ++line) {
    // The first search starts at 0, each later one just past the line feed found before. Text with
    // only two line feeds fails on the third round and gives npos.
    at = bytes.find('\n', at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return at;
  }
  return at;
}

ScreenshotEntryKind EntryKindOf(const std::string& fileName) {
  // The prefixes are those MakeScreenshotNames writes, and the comparison is case-sensitive. A
  // name shorter than two characters simply does not match.
  if (fileName.compare(0, 2, "T_") == 0) return ScreenshotEntryKind::kCreation;
  if (fileName.compare(0, 2, "S_") == 0) return ScreenshotEntryKind::kAdvance;
  return ScreenshotEntryKind::kPlain;
}

std::string SideFilePathOf(const std::string& picturePath) {
  return SplitScreenshotPath(picturePath).sideFilePath;
}

// Walks the folder's names; visit returns false to stop. False when the folder cannot be
// listed.
template <typename Visit>
bool WalkScreenshotFolder(const std::string& folder, Visit visit) {
  plat::fs::FindData data;
  plat::fs::FindHandle find = nullptr;
  // The pattern and the names are appended directly, so the folder must end with a separator.
  if (plat::fs::FindFirstFile(folder + "*.*", &data, &find) != plat::fs::SysError::Success)
    return false;
  do {
    const std::string path = folder + data.cFileName;
    // Names that are not JFIF files, the side files among them, are passed over without a visit.
    // Stopping by break, not by return, lets the find handle be closed.
    if (IsJfifFile(path) && !visit(path, data.cFileName)) break;
  } while (plat::fs::FindNextFile(find, &data) == plat::fs::SysError::Success);
  plat::fs::FindClose(find);
  return true;
}

}  // namespace

ScreenshotNames MakeScreenshotNames(PhotoMapKind kind, const LocalDateTime& t) {
  char stem[40];
  // A creation shot of 5 March 2024, 14:07:09.042 gets the stem T_2024_03_05-14-07-09-042. The
  // zero padding makes names with the same prefix sort by time.
  std::snprintf(stem, sizeof stem, "%s%04d_%02d_%02d-%02d-%02d-%02d-%03d",
                kind == PhotoMapKind::kCreation ? "T_" : "S_", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return {std::string(stem) + ".jpg", std::string(stem) + ".txt"};
}

ScreenshotSidecarFacts CollectSidecarFacts(const CWorld* world, std::int32_t difficulty,
                                           std::string comment) {
  ScreenshotSidecarFacts facts;
  facts.difficulty = difficulty;
  facts.comment = std::move(comment);
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  // Without a world or a game state only the difficulty and the comment are filled in.
  if (state == nullptr) return facts;
  if (const CSeiryoku* player = state->GetPlayerSeiryoku(); player != nullptr) {
    if (const CBushou* lord = player->GetDaimyou(); lord != nullptr && lord->GetName() != nullptr)
      facts.lordName = lord->GetName();
  }
  facts.hasGameState = true;
  facts.gameYear = state->GetCurrentDate().year;
  facts.gameMonth = state->GetCurrentDate().month;
  if (state->GetName() != nullptr) facts.gameStateName = state->GetName();
  return facts;
}

std::string FormatScreenshotSidecar(const LocalDateTime& t, const ScreenshotSidecarFacts& facts) {
  char line[64];
  std::snprintf(line, sizeof line, "%d/%d/%d %02d:%02d\n", t.year, t.month, t.day, t.hour,
                t.minute);
  std::string text = line;
  text += facts.lordName + "\n";
  if (facts.hasGameState) {
    std::snprintf(line, sizeof line, "%d%d", facts.gameYear, facts.gameMonth);
    text += line;
    text += screenshot_files::kMonthSign;
    text += "\n" + facts.gameStateName;
  } else {
    // Ends the third line, as the branch above does, so the comment still follows the fifth line
    // feed when no game state exists.
    text += "\n";
  }
  text += "\n";
  // A difficulty outside 0..3 leaves the fifth line empty but keeps it in place.
  if (facts.difficulty >= 0 && facts.difficulty < std::int32_t(kDifficultyWords.size()))
    text += kDifficultyWords[std::size_t(facts.difficulty)];
  text += "\n" + facts.comment + "\n";
  return text;
}

std::string BuildScreenshotPath(const std::string& name) {
  std::string path = ScreenshotFolder() + name;
  ToBackslashPath(path);
  return path;
}

bool WriteScreenshotSidecar(const std::string& path, const std::string& text) {
  CFileStatus status;
  // An existing side file is never replaced: a second capture with the same name fails here.
  if (GetFileStatus(path, status) != 0) return false;
  return plat::fs::WriteFileAtomic(path, text.data(), text.size()) == plat::fs::SysError::Success;
}

bool RequestScreenshotCapture(const ScreenshotNames& names, const std::string& sidecarText) {
  // Text first: when it cannot be written, no picture is requested. True means that the text was
  // written, not that a picture exists, since without an application nothing is asked for.
  if (!WriteScreenshotSidecar(BuildScreenshotPath(names.sideFile), sidecarText)) return false;
  if (od3d_app* app = od3d_app::GetInstance()) app->RequestNamedScreenshot(names.picture.c_str());
  return true;
}

bool IsJfifFile(const std::string& path) {
  CFileStatus status;
  if (GetFileStatus(path, status) == 0 || status.size < kJfifHeadBytes) return false;
  CFileObject file;
  if (file.Open(path, file_open_mode::kRead) == 0) return false;
  std::array<char, kJfifHeadBytes> head{};
  const int32_t got = file.Read(head.data(), int32_t(head.size()));
  file.Close();
  // A JFIF file opens with two bytes of start marker, two of segment marker and two of length, so
  // its identifier, "JFIF" and a zero byte, lies at offsets 6 to 10.
  return got == int32_t(head.size()) && std::memcmp(head.data() + 6, "JFIF", 4) == 0 &&
         head[10] == '\0';
}

std::int32_t ScanScreenshots(const std::string& folder, std::vector<ScreenshotEntry>& entries) {
  // Collected apart, so that a folder that cannot be listed returns 0 and leaves the caller's
  // entries as they were.
  std::vector<ScreenshotEntry> found;
  const bool listed =
      WalkScreenshotFolder(folder, [&](const std::string& path, const std::string& name) {
        ScreenshotEntry entry;
        GetFileStatus(path, entry.status);
        entry.kind = EntryKindOf(name);
        CFileStatus side;
        entry.hasSideFile = GetFileStatus(SideFilePathOf(path), side) != 0;
        found.push_back(entry);
        return true;
      });
  if (!listed) return 0;
  entries = std::move(found);
  return std::int32_t(entries.size());
}

bool HasScreenshots(const std::string& folder) {
  bool any = false;
  WalkScreenshotFolder(folder, [&](const std::string&, const std::string&) {
    any = true;
    // One picture settles the answer, so the walk stops at the first.
    return false;
  });
  return any;
}

bool HasScreenshots() {
  // Without the application there is no user folder to look in.
  return od3d_app::GetInstance() != nullptr && HasScreenshots(ScreenshotFolder());
}

ScreenshotPathParts SplitScreenshotPath(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\:");
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  std::string fileName = cut == std::string::npos ? path : path.substr(cut + 1);
  // Searched in the file name alone, so a dot in a folder name is not taken for the extension:
  // a.b/shot gives a.b/shot.txt.
  const std::size_t dot = fileName.find_last_of('.');
  const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  ScreenshotPathParts parts;
  // Built from the path's own separators; only parts.folder is turned to backslashes.
  parts.sideFilePath = folder + stem + ".txt";
  parts.fileName = std::move(fileName);
  parts.folder = folder;
  ToBackslashPath(parts.folder);
  return parts;
}

bool ReadScreenshotHead(const std::string& picturePath, std::string* text) {
  std::string bytes;
  if (!ReadSidecarBytes(SideFilePathOf(picturePath), &bytes)) return false;
  // npos is the largest size, so text with fewer than five line feeds is cut at kHeadLimit
  // instead. The fifth line feed itself is left out.
  const std::size_t end = std::min(FifthLineFeed(bytes), screenshot_files::kHeadLimit);
  *text = bytes.substr(0, end);
  return true;
}

bool ReadScreenshotComment(const std::string& sideFilePath, std::string* text) {
  std::string bytes;
  if (!ReadSidecarBytes(sideFilePath, &bytes)) return false;
  // Without a fifth line feed the comment is empty and the call still succeeds. Otherwise it runs
  // to the end of the bytes read, including the line feed the formatter puts last, and a comment
  // reaching past kReadLimit is cut there.
  const std::size_t fifth = FifthLineFeed(bytes);
  *text = fifth == std::string::npos ? std::string() : bytes.substr(fifth + 1);
  return true;
}
