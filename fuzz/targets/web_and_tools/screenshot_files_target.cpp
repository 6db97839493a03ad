// Fuzz target: the photo mode's screenshot folder as its browser reads it. The input's first
// byte chooses the picture's name (0 an Advance capture, 1 a Creation capture, 2 a plain
// print-screen picture; bit 7: no side file), the next two (little-endian) the length of the
// picture's bytes that follow; the rest is the side file. The folder holds the two files
// alone; it is scanned (the picture check decides what is listed), and every listed picture
// has its side file's head and comment read, the comment wrapped as the comment panel
// wraps it. The scan lists files by their bytes, whatever their names end in.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/apps/jpeg_file_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world_files.h"
#include "game/resource/wrap_text.h"
#include "game/save/local_clock.h"
#include "game/save/screenshot_files.h"
#include "game/screens/photo/sns_comment_ctrl.h"
#include "platform/fs/drives.h"
#include "platform/little_endian.h"

namespace hzfuzz {
namespace {

constexpr uint8_t kShotNoSideFile = 0x80;
constexpr uint8_t kShotNameKinds = 3;
// The comment panel's text width (CSnsCommentWidget's view).
constexpr std::int32_t kShotCommentWidth = 400;
constexpr LocalDateTime kShotTime{2015, 7, 4, 9, 5, 0, 0};

std::string ShotPictureName(uint8_t kind) {
  if (kind == 2) return "print screen.jpg";
  return MakeScreenshotNames(kind == 0 ? PhotoMapKind::kAdvance : PhotoMapKind::kCreation,
                             kShotTime)
      .picture;
}

ScreenshotEntryKind ShotEntryKind(uint8_t kind) {
  if (kind == 0) return ScreenshotEntryKind::kAdvance;
  return kind == 1 ? ScreenshotEntryKind::kCreation : ScreenshotEntryKind::kPlain;
}

FuzzBytes ShotInput(uint8_t choice, const std::vector<uint8_t>& picture, const std::string& side) {
  FuzzBytes bytes = {choice, static_cast<uint8_t>(picture.size()),
                     static_cast<uint8_t>(picture.size() >> 8)};
  bytes.insert(bytes.end(), picture.begin(), picture.end());
  bytes.insert(bytes.end(), side.begin(), side.end());
  return bytes;
}

}  // namespace

bool RunScreenshotFilesInput(std::span<const uint8_t> input) {
  if (input.size() < 3) return false;
  const uint8_t kind = (input[0] & ~kShotNoSideFile) % kShotNameKinds;
  const bool sideFile = (input[0] & kShotNoSideFile) == 0;
  const std::size_t pictureBytes =
      std::min<std::size_t>(plat::LoadLe16(input.data() + 1), input.size() - 3);
  const std::span<const uint8_t> picture = input.subspan(3, pictureBytes);
  const std::span<const uint8_t> side = input.subspan(3 + pictureBytes);

  const std::filesystem::path folder = std::filesystem::path(FuzzScratchFolder()) / "shots";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  const std::string name = ShotPictureName(kind);
  if (!WriteFuzzFile((folder / name).string(), picture)) return false;
  const std::string stem = name.substr(0, name.size() - 4);
  if (sideFile && !WriteFuzzFile((folder / (stem + ".txt")).string(), side)) return false;

  const std::string windowsFolder = plat::fs::ToWindowsPath(folder.string()) + "\\";
  std::vector<ScreenshotEntry> entries;
  const std::int32_t listed = ScanScreenshots(windowsFolder, entries);
  // A side file that is itself a JFIF picture is listed beside the picture.
  if (listed != std::int32_t(entries.size()) || listed > 2 ||
      HasScreenshots(windowsFolder) != (listed > 0))
    std::abort();
  for (const ScreenshotEntry& entry : entries) {
    if (entry.kind != ShotEntryKind(kind) || entry.hasSideFile != sideFile) std::abort();
    const ScreenshotPathParts parts = SplitScreenshotPath(entry.status.fullName);
    std::string head;
    if (ReadScreenshotHead(entry.status.fullName, &head) &&
        head.size() > screenshot_files::kHeadLimit)
      std::abort();
    std::string comment;
    if (!ReadScreenshotComment(parts.sideFilePath, &comment)) continue;
    if (comment.size() > screenshot_files::kReadLimit) std::abort();
    std::string wrapped;
    std::vector<std::string> lines;
    WrapText(comment.c_str(), wrapped, kShotCommentWidth, &lines, true, sns_comment::kFontSize);
  }
  return listed > 0;
}

// A capture of each kind as the photo mode saves it (a JFIF picture and its side file, the
// comment running over lines of its own), and a plain print-screen picture without one.
std::vector<FuzzBytes> ScreenshotFilesSeeds() {
  const std::vector<uint8_t> picture = fixtures::BuildJpegFile(
      fixtures::GradientPicture(16, 9), {fixtures::JpegSampling::Yuv420, 60});
  ScreenshotSidecarFacts facts;
  facts.lordName = "Oda Nobunaga";
  facts.hasGameState = true;
  facts.gameYear = 1560;
  facts.gameMonth = 5;
  facts.gameStateName = "Okehazama";
  facts.difficulty = 3;
  facts.comment =
      "Before the storm.\nThe \\c1vanguard\\c0 waits at the pass for the word to go, "
      "and the rain keeps on falling over the camp.";
  const std::string side = FormatScreenshotSidecar(kShotTime, facts);
  return {ShotInput(0, picture, side), ShotInput(1, picture, side),
          ShotInput(2 | kShotNoSideFile, picture, {})};
}

}  // namespace hzfuzz
