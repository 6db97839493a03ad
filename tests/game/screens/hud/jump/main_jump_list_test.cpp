// The map jump list over a test world: slots filled first free (a stale object's slot is
// free), the eleventh refused and the castle tray's button following; a rebuilt HUD showing
// the saved slots; slot drags that swap, move and remove; the right click; the digit keys'
// camera glide and selection; a stale slot's click; the pruning of units without soldiers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/map/view/map_view_hooks.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/hud/hud_seam_answers.h"
#include "game/screens/hud/jump/jump_layout.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/ui/controls/image_button.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_conversions.h"
#include "platform/win/window.h"
#include "tests/game/screens/hud/jump/jump_list_test_fixture.h"

namespace {

namespace jl = jump_layout;
namespace win = plat::win;

// The tests read a slot in two places: the pointer stored in the game state's MapObjectSlots and
// the list's button with its picture and hidden flag. Checking both catches a list whose display
// no longer matches the saved slots.
class MainJumpListTest : public jump_test::JumpListTest {
 protected:
  // Bases 1..count of the player; base 1 the main castle, the others branch castles.
  std::vector<CKyoten*> Bases(std::int32_t count) {
    std::vector<CKyoten*> bases;
    // Sites grow with the id, so no two bases share a place and a camera target identifies its
    // base: base 3 stands at (6000, 4500).
    for (std::int32_t id = 1; id <= count; ++id)
      bases.push_back(world_.PlaceKyotenAt(id, Player(), MapPoint{2000 * id, 1500 * id}));
    // Starts at index 1, leaving base 1 out, so that a slot's picture can tell the main castle
    // from a branch castle.
    for (std::size_t i = 1; i < bases.size(); ++i) world_.SetHonjou(bases[i], false);
    return bases;
  }
  // Reads the game state directly and not through the list, so a stale object's pointer still
  // comes back as it is.
  CMapObject* Slot(std::int32_t i) { return State().MapObjectSlots[i]; }
  // Dereferences the button, so i has to be one of the ten slots, 0 to 9.
  CPoint SlotAt(std::int32_t i) { return Centre(*list_->Button(i)); }
  bool Shown(std::int32_t i) { return !list_->Button(i)->HasState(widget_state::kHidden); }
  CMapCameraController& Camera() { return view_->GetActiveCamera(); }
};

// Eleven bases meet ten slots, one of them already holding a stale pointer. The first ten adds
// must fill the row, and the last base must find no room.
TEST_F(MainJumpListTest, AnObjectTakesTheFirstFreeSlotAndAnEleventhIsRefused) {
  const std::vector<CKyoten*> bases = Bases(11);
  // Id 40 lies outside the 1 to 11 that Bases used, so this is a separate base.
  CKyoten* lost = world_.PlaceKyoten(40, &Player());
  State().MapObjectSlots[3] = lost;
  // Deactivated only after it was stored, which leaves slot 3 non-null but stale.
  world_.SetInactive(lost);
  ASSERT_TRUE(list_->AddObject(bases[0]));
  EXPECT_EQ(Slot(0), bases[0]);
  EXPECT_EQ(list_->Button(0)->ShownImage(), jl::kMainCastleIcon);
  // Slot i receives bases[i] only if stale slot 3 is reused. Were it skipped, bases[3] would land
  // in slot 4 and the tenth add would find no slot.
  for (std::int32_t i = 1; i < 10; ++i) ASSERT_TRUE(list_->AddObject(bases[std::size_t(i)])) << i;
  EXPECT_EQ(Slot(3), bases[3]) << "the stale object's slot counted as free";
  EXPECT_EQ(list_->Button(3)->ShownImage(), jl::kCastleIcon);
  EXPECT_EQ(list_->UsedCount(), 10);
  EXPECT_FALSE(list_->AddObject(bases[10]));
  EXPECT_FALSE(list_->CanAdd());
  EXPECT_FALSE(GetMainHud().TrayActions().CanAddToJumpList()) << "the castle tray asks the list";
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(Shown(i)) << i;
}

TEST_F(MainJumpListTest, TheCastleTraysButtonAddsItsBaseAndGreysWithAFullList) {
  const std::vector<CKyoten*> bases = Bases(10);
  // Adding from index 1 puts bases[i] in slot i - 1: slots 0 to 8 fill, slot 9 stays free, and
  // bases[0] is kept for the tray's button.
  for (std::int32_t i = 1; i < 10; ++i) ASSERT_TRUE(list_->AddObject(bases[std::size_t(i)]));
  ASSERT_TRUE(GetMainHud().ShowBaseTray(bases[0]));
  image_button& add = *GetMainHud().CastleTray()->Button(castle_tray::kJumpListButton);
  GetMainHud().UpdateTrayButtons();
  ASSERT_TRUE(add.IsEnabled()) << "one slot is free";
  // Fires the click signal directly, so no mouse position or hit test is involved.
  add.sig_click(&add);
  EXPECT_EQ(Slot(9), bases[0]);
  EXPECT_FALSE(add.IsEnabled()) << "the list filled up";
  // Slot 3 holds bases[4] because of the shift by one above. Selecting it first shows that
  // removing a base also drops the selection on its slot.
  list_->SelectSlot(3);
  ASSERT_EQ(list_->SelectedIndex(), 3);
  list_->RemoveBase(bases[4]);
  EXPECT_EQ(Slot(3), nullptr);
  EXPECT_EQ(list_->SelectedIndex(), -1);
  EXPECT_TRUE(add.IsEnabled()) << "the recount updated the tray";
}

TEST_F(MainJumpListTest, ARebuiltHudShowsTheSlotsTheGameStateKeeps) {
  const std::vector<CKyoten*> bases = Bases(3);
  CButai* unit = Unit(5, Player());
  // Written into the game state behind the list's back, so the list can learn of these slots only
  // by reading them when the HUD is built again.
  State().MapObjectSlots[1] = bases[0];
  State().MapObjectSlots[4] = unit;
  State().MapObjectSlots[7] = bases[2];
  world_.SetInactive(bases[2]);
  GetMainHud().Teardown();
  ASSERT_TRUE(GetMainHud().Build());
  GetMainHud().AttachTo(view_);
  // The old pointer belonged to the HUD just torn down, so it must be fetched again before use.
  list_ = hud_jump::JumpList();
  ASSERT_NE(list_, nullptr);
  EXPECT_EQ(list_->UsedCount(), 2);
  EXPECT_EQ(list_->HighestUsedSlot(), 4) << "the stale base in slot 7 counts as free";
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(Shown(i), i == 1 || i == 4) << i;
  EXPECT_EQ(list_->Button(1)->ShownImage(), jl::kMainCastleIcon);
  EXPECT_TRUE(list_->Button(4)->ShowsPortrait());
  EXPECT_EQ(list_->Button(4)->ShownImage(), unit->GetCommander()->GetKaoPictureId(0));
  // Counting a slot as free does not clear it: the rebuild leaves the stale pointer in the game
  // state.
  EXPECT_EQ(list_->GetSlotObject(7), bases[2]) << "the stored pointer itself";
}

TEST_F(MainJumpListTest, DraggingSlotsSwapsMovesAndRemovesThemWithTheSelection) {
  const std::vector<CKyoten*> bases = Bases(6);
  for (CKyoten* base : bases) ASSERT_TRUE(list_->AddObject(base));
  // Selects slot 2 before the drags so that the swap has a selection to carry along.
  Click(SlotAt(2).x, SlotAt(2).y);
  ASSERT_EQ(list_->SelectedIndex(), 2);
  // Both points are worked out before the drag starts, while an empty target such as slot 8 is
  // still hidden, so the helper relies on a slot's place not changing when it is shown. The 3
  // pixel move with the button held is what starts the drag, and it is pumped separately so that
  // the state can be checked midway.
  const auto drag = [&](CPoint from, CPoint to) {
    PostMouse(win::WM_MOUSEMOVE, from.x, from.y);
    PostMouse(win::WM_LBUTTONDOWN, from.x, from.y, win::MK_LBUTTON);
    PostMouse(win::WM_MOUSEMOVE, from.x + 3, from.y, win::MK_LBUTTON);
    Pump();
    EXPECT_EQ(list_->DragState(), jump_drag::kSlot);
    for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(Shown(i)) << "every slot a target: " << i;
    PostMouse(win::WM_MOUSEMOVE, to.x, to.y, win::MK_LBUTTON);
    PostMouse(win::WM_LBUTTONUP, to.x, to.y);
    Pump();
    Frame();
    EXPECT_EQ(list_->DragState(), jump_drag::kIdle);
  };
  // Slot 2 onto slot 5: swapped, the selection with it.
  drag(SlotAt(2), SlotAt(5));
  EXPECT_EQ(Slot(2), bases[5]);
  EXPECT_EQ(Slot(5), bases[2]);
  EXPECT_EQ(list_->SelectedIndex(), 5);
  // Slot 0 onto the empty slot 8: moved, the source empty and hidden.
  drag(SlotAt(0), SlotAt(8));
  EXPECT_EQ(Slot(8), bases[0]);
  EXPECT_EQ(Slot(0), nullptr);
  EXPECT_FALSE(Shown(0));
  EXPECT_TRUE(Shown(8));
  // Slot 5 off the row: emptied, no selection left.
  drag(SlotAt(5), CPoint(640, 300));
  EXPECT_EQ(Slot(5), nullptr);
  EXPECT_EQ(list_->SelectedIndex(), -1);
  // Six bases were added; the swap and the move keep that count and the drop off the row takes
  // one, leaving slots 1, 2, 3, 4 and 8.
  EXPECT_EQ(list_->UsedCount(), 5);
}

TEST_F(MainJumpListTest, ARightClickEmptiesASlotWithItsSound) {
  const std::vector<CKyoten*> bases = Bases(2);
  for (CKyoten* base : bases) ASSERT_TRUE(list_->AddObject(base));
  // Drops the sounds made so far, so that the last one recorded belongs to the mouse input below.
  host_.sounds.clear();
  PostMouse(win::WM_MOUSEMOVE, SlotAt(1).x, SlotAt(1).y);
  PostMouse(win::WM_RBUTTONDOWN, SlotAt(1).x, SlotAt(1).y, win::MK_RBUTTON);
  PostMouse(win::WM_RBUTTONUP, SlotAt(1).x, SlotAt(1).y);
  Pump();
  EXPECT_EQ(Slot(1), nullptr);
  EXPECT_FALSE(Shown(1));
  EXPECT_EQ(Slot(0), bases[0]);
  ASSERT_FALSE(host_.sounds.empty());
  EXPECT_EQ(host_.sounds.back(), jl::kRemoveSound) << "after the hover's sound";
}

TEST_F(MainJumpListTest, ADigitKeyGlidesTheCameraToItsSlotsObjectAndSelectsIt) {
  const std::vector<CKyoten*> bases = Bases(3);
  for (CKyoten* base : bases) ASSERT_TRUE(list_->AddObject(base));
  host_.sounds.clear();
  // Key '3' means slot 2: the digits count from 1 and the slots from 0.
  ASSERT_TRUE(hud_jump::HandleJumpKey('3'));
  // The jump's sound, and the target's as the command context takes the base.
  EXPECT_EQ(host_.sounds, std::vector<std::int32_t>(2, jl::kJumpSound));
  EXPECT_EQ(Camera().State().moveDuration, jl::kJumpMs);
  const MapPoint site = bases[2]->GetPosition();
  Vector4 expected;
  PointToWorld(&site, &expected);
  // No frame has run since the key, so the test compares the glide's end point and not where the
  // camera is now. Height is left out; only x and z come from the base's site.
  const Vector4 end = Camera().GetMoveEndPosition();
  EXPECT_NEAR(end.x, expected.x, 0.01);
  EXPECT_NEAR(end.z, expected.z, 0.01);
  EXPECT_EQ(list_->SelectedIndex(), 2);
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), bases[2]);
  // The keypad's keys alike; a key of an empty slot and any other key do nothing.
  ASSERT_TRUE(hud_jump::HandleJumpKey(win::VK_NUMPAD0 + 1));
  EXPECT_EQ(list_->SelectedIndex(), 0);
  host_.sounds.clear();
  for (std::uint32_t key : {std::uint32_t('0'), std::uint32_t('4'), std::uint32_t('A')})
    EXPECT_FALSE(hud_jump::HandleJumpKey(key)) << key;
  EXPECT_TRUE(host_.sounds.empty());
}

TEST_F(MainJumpListTest, AStaleSlotsClickSelectsItWithoutMovingOrTargeting) {
  const std::vector<CKyoten*> bases = Bases(5);
  for (CKyoten* base : bases) ASSERT_TRUE(list_->AddObject(base));
  // Deactivated after it was added, so slot 4 still has a button to click but its object is stale.
  world_.SetInactive(bases[4]);
  const MapCameraPoint before = Camera().GetTarget();
  Click(SlotAt(4).x, SlotAt(4).y);
  EXPECT_EQ(list_->SelectedIndex(), 4);
  EXPECT_FALSE(Camera().IsMoving());
  EXPECT_EQ(Camera().GetTarget().x, before.x);
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), nullptr);
  // A live slot's click glides and targets.
  Click(SlotAt(1).x, SlotAt(1).y);
  // The same kind of click on a live base serves as the control: it shows that the stillness above
  // came from the stale object and not from a click that never arrived.
  EXPECT_EQ(list_->SelectedIndex(), 1);
  EXPECT_TRUE(Camera().IsMoving());
  EXPECT_EQ(CStrategyCmdContext::Instance10().GetBaseTarget(), bases[1]);
}

// The prune is called three times, and only the last may empty a slot: a unit with soldiers, a
// base, then the same unit with none.
TEST_F(MainJumpListTest, PruningRemovesAUnitOnlyOnceItsSoldiersAreGone) {
  const std::vector<CKyoten*> bases = Bases(1);
  CButai* unit = Unit(7, Player());
  ASSERT_TRUE(list_->AddObject(unit));
  ASSERT_TRUE(list_->AddObject(bases[0]));
  EXPECT_EQ(list_->Button(0)->ShownImage(), unit->GetCommander()->GetKaoPictureId(0));
  hud_jump::PruneJumpLists(unit);
  EXPECT_EQ(Slot(0), unit) << "1,000 soldiers left";
  hud_jump::PruneJumpLists(bases[0]);
  EXPECT_EQ(Slot(1), bases[0]) << "a base is never pruned";
  // Only the soldier count changes here; the unit is not deactivated, so the count alone must
  // decide the removal.
  unit->SetSoldiers(0);
  hud_jump::PruneJumpLists(unit);
  EXPECT_EQ(Slot(0), nullptr);
  EXPECT_EQ(list_->UsedCount(), 1);
}

TEST_F(MainJumpListTest, AnObjectCarriedFromTheMapGoesIntoTheFirstFreeSlot) {
  // The main screen's hooks are put in for the drag from the map, and the earlier ones are kept
  // for the last line to restore.
  MapViewHooks* previous = SetMapViewHooks(&GetMainScreenMapViewHooks());
  const std::vector<CKyoten*> bases = Bases(3);
  ASSERT_TRUE(list_->AddObject(bases[0]));
  ASSERT_TRUE(list_->AddObject(bases[1]));
  list_->Button(0)->sig_click(list_->Button(0));
  // Leaves a gap at slot 0 with slot 1 still taken, so the first free slot differs both from the
  // one after the last used, 2, and from the one under the mouse, 6.
  hud_jump::RemoveFromJumpLists(bases[0]);
  // Names the object under the mouse directly, so the press on the map picks up bases[2] without
  // the map having to find it there.
  view_->SetHoverObject(bases[2]);
  PostMouse(win::WM_MOUSEMOVE, 640, 300);
  PostMouse(win::WM_LBUTTONDOWN, 640, 300, win::MK_LBUTTON);
  PostMouse(win::WM_MOUSEMOVE, 700, 340, win::MK_LBUTTON);
  Pump();
  ASSERT_TRUE(view_->IsObjectDragging());
  Frame();
  EXPECT_EQ(list_->DragState(), jump_drag::kFromMap);
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_TRUE(Shown(i)) << "every slot a target: " << i;
  // Let go over slot 6: the object takes the first free slot, 0.
  PostMouse(win::WM_MOUSEMOVE, SlotAt(6).x, SlotAt(6).y, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, SlotAt(6).x, SlotAt(6).y);
  Pump();
  Frame();
  EXPECT_EQ(Slot(0), bases[2]);
  EXPECT_EQ(list_->DragState(), jump_drag::kIdle);
  for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(Shown(i), i < 2) << i;
  // Let go away from the row: nothing is added.
  view_->SetHoverObject(bases[0]);
  world_.SetActive(bases[0]);
  PostMouse(win::WM_LBUTTONDOWN, 640, 300, win::MK_LBUTTON);
  PostMouse(win::WM_MOUSEMOVE, 700, 340, win::MK_LBUTTON);
  PostMouse(win::WM_LBUTTONUP, 700, 340);
  Pump();
  EXPECT_EQ(list_->UsedCount(), 2);
  SetMapViewHooks(previous);
}

}  // namespace
