// The application's cursor table: each cursor kind of the game is a Windows cursor file of
// the program's cursor folder ("CURSOR\" under the data folder), read once on its first use
// and kept. Kind 0 is the normal and map pointer, 14 the normal cursor, 7 the wait cursor,
// 2 panning, 5 carrying an object, 4 rotating, 1 rotating in a field battle; the system
// kinds (-2 wait, -3 arrow, -4 none) are no files.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "lib/owinsys/app/d3dutil.h"

struct AppCursorFile {
  int32_t kind;
  std::string_view name;
};
inline constexpr std::string_view kAppCursorFolder = "CURSOR";
inline constexpr std::array<AppCursorFile, 7> kAppCursorFiles = {{
    {0, "pointer.cur"},
    {1, "rotate_battle.cur"},
    {2, "pan.cur"},
    {4, "rotate.cur"},
    {5, "carry.cur"},
    {7, "wait.cur"},
    {14, "normal.cur"},
}};
inline constexpr int32_t kSystemWaitCursor = -2;
inline constexpr int32_t kSystemArrowCursor = -3;
inline constexpr int32_t kNoCursor = -4;

class CAppCursors {
 public:
  // The cursor folder of a data folder (Windows form with a trailing separator).
  explicit CAppCursors(const std::string& dataFolder);

  // The picture of a table kind, read on its first use; null for a kind outside the table
  // or a file that is missing or no cursor (told once in the process log, not read again).
  const CursorImage* Picture(int32_t kind);
  // Whether the kind is one the table knows or a system kind.
  static bool IsKnownKind(int32_t kind);
  uint32_t FileReads() const { return fileReads_; }

 private:
  std::string folder_;
  std::map<int32_t, std::unique_ptr<CursorImage>> loaded_;
  std::set<int32_t> failed_;
  uint32_t fileReads_ = 0;
};
