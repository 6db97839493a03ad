// The program's answers to the map interface pieces' questions that the game view's layer
// (CGameViewMapUiSeams) leaves to the layers below: a layer of IMapUiSeams over it, put in
// with the program's map parts. It answers from the simulation and the map: the army panel's
// order tests are the army unit commands' own (their availability and their state), the map
// view's order lock is a box selection of more than one unit, an object's place is where the
// map shows it, the base panel's costs are what its quick command (the sortie) takes from the
// corps, the hover pause is the time-running scene's, the cursor the application's, and the
// object list, the effect tasks, the effect manager and the tutorial are the game's.
#pragma once

#include <cstdint>

#include "game/ui/dialogs/dialog_seams.h"
#include "game/ui/map/map_ui_seams.h"

// The army unit command each of the army panel's five capability tests asks about: the
// buttons it shows (1: avoid battle, 2: field battle, 3 and 4: the two chain orders, 5: join).
inline constexpr std::int32_t kArmyPanelTestCommands[5] = {10, 11, 7, 8, 12};

class CProgramMapUiSeams final : public CForwardingMapUiSeams {
 public:
  using CForwardingMapUiSeams::CForwardingMapUiSeams;

  // ---- the game's lists and the map
  // A member of the game state's object list (the player's listed units).
  bool IsInObjectList(const CMapObject* object) override;
  bool AreEffectTasksRunning() override;
  // Where the map shows the object (a shown unit's display object, else its map cell's ground
  // point); a unit inside a base is held by it.
  map_target_facts DescribeTarget(const CMapObject* object) override;
  bool IsMapEffectManagerReady() override;

  // ---- the hover and the cursor
  // Hidden or inside a base (the unit flags 0x400030).
  bool IsUnitOutOfSight(const CButai* unit) override;
  // The time-running scene's hover pause (nothing in another scene).
  bool IsHoverPaused() override;
  void SetHoverPause(bool on) override;
  // The screen's selected target is the player's own army unit or facility.
  bool IsSelectedTargetOwn() override;
  // The map cursor is the application's mouse cursor, its one owner: the hover rule sets it
  // while no command's map pick takes the map's input, the pick while one does.
  int32_t GetMapCursorKind() override;
  void SetMapCursorKind(int32_t kind) override;
  bool IsTutorialActionAllowed(int32_t action) override;
  bool IsTutorialRunning() override;

  // ---- the army panel
  // Test i is whether command kArmyPanelTestCommands[i] is available for the unit.
  bool TestUnitCapability(const CButai* unit, int32_t test) override;
  // The command is in force (its button state).
  bool IsOrderInProgress(const CButai* unit, int32_t kind) override;
  // A box selection of two or more units is made: the group's orders go through the HUD, not
  // through one unit's panel.
  bool IsMapViewOrderLocked() override;

  // ---- the base panel
  // The sortie's costs at option 36's share: its troops are the base value, the horses and
  // guns it carries (BUTAI_CARRY_GUNBA_PARAM, BUTAI_CARRY_TEPPOU_PARAM of the troops) are held
  // against the corps' horses and guns, each marked while the sortie takes it (options 37 and
  // 38); the guns' price is the player's clan's own choice, and the list button needs officers
  // at the base.
  base_panel_cost_facts DescribeBaseCosts(const CKyoten* base) override;
};

// The program's layer of the dialogs' answers over the game view's: the tutorial is the
// game's.
class CProgramDialogSeams final : public CForwardingDialogSeams {
 public:
  using CForwardingDialogSeams::CForwardingDialogSeams;

  bool IsTutorialRunning() override;
};

// Puts the two layers over the installed map and dialog answers (once) and takes them away
// again.
void InstallProgramMapUiAnswers();
void RemoveProgramMapUiAnswers();
