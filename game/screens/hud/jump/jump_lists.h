// The HUD's two jump lists as the rest of the game reaches them: the builder CMainHud::Build
// calls, the forwarders the rules, the trays and the map screens call (each does nothing
// before the lists are built), the camera's jump to a slot's object, the digit keys and the
// castle tray's jump-list answers.
#pragma once

#include <cstdint>

#include "game/screens/hud/trays/tray_actions.h"
#include "lib/owinsys/types/geometry.h"

class CBushou;
class CMainHud;
class CMainJumpList;
class CMainJumpListUnit;
class CMapObject;
class widget;

namespace hud_jump {

// Both lists under the root, registered in the HUD's slots (the map list also as the scale
// label's jump list) and drawn from the game state.
void BuildJumpLists(CMainHud& hud, widget* root);
// The built lists; null before Build and after Teardown.
CMainJumpList* JumpList();
CMainJumpListUnit* UnitJumpList();

bool CanAddToJumpList();
bool AddToJumpList(CMapObject* object);
bool DropOnJumpList(CPoint point, CMapObject* object);
CMapObject* GetJumpSlotObject(std::int32_t index);
void SelectJumpSlot(std::int32_t index);
void AddToUnitJumpList(CMapObject* unit);
// A base leaves the map list, an army unit the unit list (a disbanded unit).
void RemoveFromJumpLists(CMapObject* object);
// An army unit that lost its last soldiers leaves both lists.
void PruneJumpLists(CMapObject* object);
void ClearJumpLists();
// Both lists drawn afresh from the game state (after a load or a change of the player clans).
void RefreshJumpLists();
void RefreshUnitOfOfficer(const CBushou* officer);
// Both lists at their places for the screen size.
void RelayoutJumpLists();

// The current scene's command target becomes the object: a base as the base target, an army
// unit as the unit target. Nothing while the map input is locked, for an object that is not
// active, while the record is blocked, or in a scene without a command context.
void SetCommandTarget(CMapObject* object);
// While a game view exists, for an active object: with select the object becomes the command
// target; the camera glides to it over 500 ms at its distance when it is not there already;
// while the record is blocked the jump sound plays (no target sound does).
void JumpCameraTo(CMapObject* object, bool select);
// While a game view exists, for an active object: the jump sound and the camera's glide to it
// (none when it looks there already). True when it jumped.
bool PlayJumpAndGlideTo(CMapObject* object);
// The digit keys 1..9 and 0, on the main keyboard or the keypad, jump to slots 0..9: with an
// active object in the slot and a game view, the jump sound, the camera's glide and the slot
// selected; nothing while a field battle is asked for or runs. True when the key jumped.
bool HandleJumpKey(std::uint32_t key);

// The trays' answers: the category data list, the details dialog of an active tribe (the mode
// its layout) and the jump-list part from the map jump list.
class CHudTrayActions final : public ITrayActions {
 public:
  void OpenList(TrayList list, CWorldRecord* subject, std::int32_t mode) override;
  bool CanAddToJumpList() override { return hud_jump::CanAddToJumpList(); }
  void AddToJumpList(CMapObject* object) override { hud_jump::AddToJumpList(object); }
};

CHudTrayActions& GetHudTrayActions();

}  // namespace hud_jump
