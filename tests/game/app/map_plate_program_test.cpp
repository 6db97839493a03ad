// The map plates in the running program (drawing with OpenGL on EGL, the demo data, a new game
// from the start menu): on the command phase's map the player's castle carries its base plate,
// drawn over the map (a PNG of the frame), and the rules' world refresh rebuilds the plates; the
// marks on a plate's crest corner leave the base's name beside it clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "fixtures/gfx/png/frame_png.h"
#include "game/map/view/screen_base.h"
#include "game/screens/mapplate/kyoten_plate.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/game_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class MapPlateProgram : public StartupProgram {
 protected:
  void SetUp() override {
    CScreenBase::ClearSavedCameraState();
    StartupProgram::SetUp();
  }
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

// The channels' summed change that counts a pixel as drawn over.
constexpr int kPlateProgramTolerance = 24;

TEST_F(MapPlateProgram, TheCommandPhasesMapShowsThePlayersCastlePlate) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 3));
  CMapPlateManager* plates = CMapPlateManager::Get();
  ASSERT_NE(plates, nullptr) << "the start-up hook made the manager";
  const CKyoten* castle = GetWorld()->GetGameState()->GetPlayerKyoten();
  ASSERT_NE(castle, nullptr);
  const CMapPlate* plate = plates->FindPlate(castle);
  ASSERT_NE(plate, nullptr) << "the player's castle has a plate";
  EXPECT_EQ(plate->Kind(), map_plate::kBaseKind);
  std::int32_t ownPlates = 0;
  for (const CMapPlate* p : plates->ActivePlates())
    if (p->Kind() == map_plate::kBaseKind && p->Target()->IsPlayerClan()) ++ownPlates;
  EXPECT_GE(ownPlates, 1);
  // The rules' world refresh rebuilds the plates at once, between two frames: the candidate
  // list a panel set is taken by that rebuild.
  CKyoten* const candidates[] = {const_cast<CKyoten*>(castle)};
  plates->SetCandidates(candidates);
  ASSERT_NE(GetGameRules(), nullptr);
  GetGameRules()->RefreshWorld();
  plate = plates->FindPlate(castle);
  ASSERT_NE(plate, nullptr);
  EXPECT_TRUE(plate->candidate) << "the world refresh rebuilt the program's plates";
  if (!drawn) return;

  RunRedrawnFrames(*app_, 1);
  const fixtures::FrameImage map = ReadRootStageFrame();
  const fixtures::FrameImage shown = ReadRootStageFrame(false, true);
  ASSERT_FALSE(map.rgba.empty());
  ASSERT_EQ(shown.rgba.size(), map.rgba.size());
  fixtures::WriteFramePng("map_plate_program_castle", shown);
  CRect rect;
  ASSERT_TRUE(plate->HitRect(&rect));
  ASSERT_TRUE(rect.left >= 0 && rect.top >= 0 && rect.right <= std::int32_t(map.width) &&
              rect.bottom <= std::int32_t(map.height))
      << "the plate lies off the screen";
  // The plate's background covers the map under it.
  std::int32_t changed = 0;
  std::int32_t area = 0;
  for (std::int32_t py = rect.top; py < rect.bottom; ++py)
    for (std::int32_t px = rect.left; px < rect.right; ++px, ++area) {
      const std::size_t i = (std::size_t(py) * map.width + std::size_t(px)) * 4;
      changed += std::abs(int(shown.rgba[i]) - int(map.rgba[i])) +
                             std::abs(int(shown.rgba[i + 1]) - int(map.rgba[i + 1])) +
                             std::abs(int(shown.rgba[i + 2]) - int(map.rgba[i + 2])) >
                         kPlateProgramTolerance
                     ? 1
                     : 0;
    }
  EXPECT_GT(changed, area * 3 / 4) << "the castle's plate left the map under it as it was";
}

// The marks on a base plate's crest corner (Nagase's corps, which the computer runs, wears
// one) stop short of the base's name beside the crest: the name's first letter stays clear.
TEST_F(MapPlateProgram, TheCrestCornerMarksLeaveTheNameClear) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandOnTheMap(&drawn, 3));
  CMapPlateManager* plates = CMapPlateManager::Get();
  ASSERT_NE(plates, nullptr);
  // The player's fort beside his castle, looked at as the map's jump to a base does.
  const CKyoten* castle = GetWorld()->GetGameState()->GetPlayerKyoten();
  const CKyoten* fort = nullptr;
  for (const CKyoten* base : GetWorld()->GetKyotenList())
    if (base != castle && base->IsPlayerClan()) fort = base;
  ASSERT_NE(fort, nullptr) << "the demo's player holds a fort";
  GetRootScreenBase()->LookAtBase(fort);
  RunRedrawnFrames(*app_, 3);
  std::int32_t marks = 0;
  for (const CMapPlate* plate : plates->ActivePlates()) {
    if (plate->Kind() != map_plate::kBaseKind || !plate->IsShown(kyoten_plate::kName)) continue;
    const float nameLeft = plate->Element(kyoten_plate::kName)->GetX();
    for (const std::int32_t mark : {kyoten_plate::kCorpsMark, kyoten_plate::kStateMark}) {
      if (!plate->IsShown(mark)) continue;
      ++marks;
      const draw_element* shown = plate->Element(mark);
      EXPECT_LE(shown->GetX() + float(shown->GetWidth()), nameLeft)
          << "mark " << mark << " of "
          << static_cast<const CKyoten*>(plate->Target())->GetNameText() << " runs into the name";
    }
  }
  EXPECT_GT(marks, 0) << "a plate of the demo wears a crest mark";
}

}  // namespace
}  // namespace app_test
