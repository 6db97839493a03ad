// The terrain pass's order in the running program (OpenGL on EGL, the demo scenario's first
// view): the meshes drawn nearest first (near blocks, far blocks, the sheet) give the picture
// of the farthest drawn first and the near blocks last, probe for probe.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/map/stage/renderer/stage_render.h"
#include "game/map/stage/stage_root.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/frame_counters.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class TerrainOrderProgram : public SmallDemoMapProgram {};

// The draws of the counted frame's passes marked with this section.
std::uint64_t DrawsOfSection(const gfx9::FrameCounts& counts, const std::string& section) {
  std::uint64_t draws = 0;
  for (const gfx9::PassCounts& pass : counts.passes)
    if (pass.section == section) draws += pass.draws;
  return draws;
}

bool SamePixel(const fixtures::FrameImage& a, const fixtures::FrameImage& b, std::size_t at) {
  for (std::size_t c = 0; c < 3; ++c)
    if (a.rgba[at + c] != b.rgba[at + c]) return false;
  return true;
}

TEST_F(TerrainOrderProgram, TheNearBlocksDrawnFirstGiveThePictureOfTheNearBlocksDrawnLast) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 1)) << Log();
  if (!drawn) return;
  CStageRoot* stage = GetStageRoot();
  ASSERT_NE(stage, nullptr);
  gfx9::IDirect3DDevice9* device = obgl::CDX9GraphicsDevice::GetDevice()->D3DDevice();

  device->StartCounting();
  const fixtures::FrameImage nearFirst = ReadRootStageFrame();
  const gfx9::FrameCounts counts = device->StopCounting();
  // The view shows near blocks and farther ground both.
  EXPECT_GT(DrawsOfSection(counts, "terrain near blocks"), 0u);
  EXPECT_GT(DrawsOfSection(counts, "terrain far blocks") + DrawsOfSection(counts, "terrain sheet"),
            0u);
  stage->Render().SetNearTerrainDrawnLast(true);
  const fixtures::FrameImage nearLast = ReadRootStageFrame();
  stage->Render().SetNearTerrainDrawnLast(false);
  // The water moves on from frame to frame: a probe counts where the first order's picture
  // stood still over the three frames.
  const fixtures::FrameImage nearFirstAgain = ReadRootStageFrame();
  fixtures::WriteFramePng("terrain_order_near_first", nearFirst);
  fixtures::WriteFramePng("terrain_order_near_last", nearLast);
  ASSERT_FALSE(nearFirst.rgba.empty());
  ASSERT_EQ(nearLast.rgba.size(), nearFirst.rgba.size());
  ASSERT_EQ(nearFirstAgain.rgba.size(), nearFirst.rgba.size());

  // A probe every 16 pixels across and down.
  constexpr std::uint32_t kProbeStep = 16;
  int still = 0, probes = 0;
  for (std::uint32_t y = kProbeStep / 2; y < nearFirst.height; y += kProbeStep)
    for (std::uint32_t x = kProbeStep / 2; x < nearFirst.width; x += kProbeStep) {
      ++probes;
      const std::size_t at = (std::size_t(y) * nearFirst.width + x) * 4;
      if (!SamePixel(nearFirst, nearFirstAgain, at)) continue;
      ++still;
      EXPECT_TRUE(SamePixel(nearFirst, nearLast, at))
          << "(" << x << ", " << y << "): " << int(nearFirst.rgba[at]) << " "
          << int(nearFirst.rgba[at + 1]) << " " << int(nearFirst.rgba[at + 2]) << " against "
          << int(nearLast.rgba[at]) << " " << int(nearLast.rgba[at + 1]) << " "
          << int(nearLast.rgba[at + 2]);
    }
  EXPECT_GT(still, probes * 3 / 4) << "of " << probes << " probes";
}

}  // namespace
}  // namespace app_test
