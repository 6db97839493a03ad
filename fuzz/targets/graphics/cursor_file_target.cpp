// Fuzz target: the mouse cursor files (.cur) of the data folder's CURSOR folder. The input is
// one file, written as the pointer's file and read by the application's cursor table on its
// first use; an accepted picture is measured and its pixels copied as the device cursor and
// the window cursor copy them.
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/gfx/cursor_file_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/app/app_cursors.h"
#include "lib/owinsys/app/cursor_file.h"

namespace hzfuzz {

bool RunCursorFileInput(std::span<const uint8_t> input) {
  const std::string name =
      std::string(kAppCursorFolder) + "/" + std::string(kAppCursorFiles[0].name);
  if (WriteFuzzScratchFile("cursor/" + name, input).empty()) return false;
  CAppCursors cursors(FuzzScratchFolder() + "/cursor/");
  const CursorImage* picture = cursors.Picture(kAppCursorFiles[0].kind);
  if (picture == nullptr) return false;
  int32_t width = 0, height = 0;
  if (!CursorPictureSize(*picture, &width, &height)) return true;
  std::vector<uint8_t> bits(static_cast<std::size_t>(width) * height * 4);
  CopyCursorPixels(*picture, bits.data(), width * 4);
  return true;
}

std::vector<FuzzBytes> CursorFileSeeds() {
  return {fixtures::BuildCursorFile(32, 32, 1, 1, 0xFF80C0FFu),
          fixtures::BuildCursorFile(7, 13, 6, 12, 0x80FF0000u)};
}

}  // namespace hzfuzz
