/*
 * Carries out the quest commands that show something to the player or steer a field battle: event
 * scenes, camera flights, renames and orders to units. Base conversions are only queued in the
 * quest pass, and the camera view is saved there too; QuestPlayEvent later handles both after its
 * scene, so those commands must run before it with the same pass. Most battle commands act only
 * inside a trigger pass while a battle runs, and BattleCommander makes that check for the orders
 * to single officers. Ids that fail a check are dropped silently.
 */
#include "game/battle/field_battle.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_rename.h"
#include "game/world/quest/quest_world_commands.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

namespace {

constexpr std::int32_t kShowEventLimit = 1024;
constexpr std::int32_t kShowBaseCount = 601;
constexpr std::int32_t kShowNodeCount = 1500;
// The only bases the single-base conversion knows.
constexpr std::int32_t kSingleConversionBases[2] = {38, 44};

bool IsActiveShowBase(const CWorld& world, std::int32_t id) {
  return id >= 0 && id < kShowBaseCount && IsActiveMapObject(world.GetKyoten(id));
}

// A field battle in progress closes first; the camera view is saved and flies there.
void ShowMapPoint(CWorld& world, QuestPassState& pass, MapPoint point) {
  // The battle closes before the camera is saved, so the saved view is the one that remains after
  // closing.
  if (GetFieldBattle().IsBattleRunning()) GetFieldBattle().CloseBattle();
  SaveQuestCamera(world, pass);
  FlyQuestCamera(GetSimMapView().MapPointToWorld(point));
}

}  // namespace

void QuestPlayEvent(CWorld& world, QuestPassState& pass, std::int32_t event) {
  // An event id outside 0 to 1023 skips only the scene; the pending base actions and the camera
  // restore still run.
  if (event >= 0 && event < kShowEventLimit) GetSimPresentation().PlayEventScene(event);
  ApplyPendingBaseActions(world, pass);
  RestoreQuestCamera(world, pass);
}

void QuestChangePortrait(CWorld& world, std::int32_t row) { ApplyPortraitChange(world, row); }

void QuestQueueBasePair(CWorld& world, QuestPassState& pass, std::int32_t baseA,
                        std::int32_t baseB) {
  // Both bases must be active, otherwise neither is queued.
  if (IsActiveShowBase(world, baseA) && IsActiveShowBase(world, baseB))
    pass.pendingBases.SetPair(baseA, baseB);
}

void QuestApplyRename(CWorld& world, std::int32_t record) {
  // The world is not needed here: the applier gets only the record number.
  static_cast<void>(world);
  CKaimeiApplier applier;
  applier.Apply(record);
}

void QuestQueueBase(CWorld& world, QuestPassState& pass, std::int32_t base) {
  // Any other id is ignored, even that of an active base: 38 and 44 go on, 40 does not.
  if (base != kSingleConversionBases[0] && base != kSingleConversionBases[1]) return;
  if (IsActiveShowBase(world, base)) pass.pendingBases.SetSingle(base);
}

void QuestSetMapDisplay(CWorld& world, std::int32_t on) {
  static_cast<void>(world);
  GetQuestWorldServices().SetMapDisplaySwitch(on != 0);
}

void QuestShowClanLord(CWorld& world, QuestPassState& pass, std::int32_t clan) {
  const CSeiryoku* s = FindQuestClan(world, clan);
  // An unknown clan leaves place null, so the use of s further down relies on IsActiveMapObject
  // turning a null place away.
  const CMapObject* place = s != nullptr ? s->GetDaimyouLocation() : nullptr;
  if (!IsActiveMapObject(place)) return;
  ShowMapPoint(world, pass, s->GetDaimyouPosition());
}

void QuestShowMapNode(CWorld& world, QuestPassState& pass, std::int32_t node) {
  if (node < 0 || node >= kShowNodeCount) return;
  const CMapNode* n = world.GetMapNode(node);
  if (!IsValidRecord(n)) return;
  ShowMapPoint(world, pass, n->GetPoint());
}

namespace {

constexpr std::int32_t kAskFieldBattleMsg = 17911;
constexpr std::int32_t kBattleOfficerCount = 3622;
// Shared by two commands: QuestBattleAttackUnit adds a target officer, QuestBattleMoveTo a cell.
constexpr std::uint8_t kBattleOrderMove = 4;
constexpr std::uint8_t kBattleOrder11 = 11;
constexpr std::uint8_t kBattleOrder12 = 12;
constexpr std::uint8_t kBattleOrder15 = 15;
constexpr std::uint8_t kBattleOrder19 = 19;
constexpr std::uint8_t kBattleOrder20 = 20;

// The officer for an order to the running battle: only inside a trigger pass, while the
// battle runs, and when he commands a battle unit.
const CBushou* BattleCommander(const CWorld& world, const QuestPassState& pass,
                               std::int32_t officer) {
  // The pass and the running battle are checked first, so no unit is looked up outside them.
  if (!pass.inTriggerPass || !GetFieldBattle().IsBattleRunning()) return nullptr;
  if (officer < 0 || officer >= kBattleOfficerCount) return nullptr;
  const CBushou* b = world.GetBushou(officer);
  // Filled only to prove that the officer has a unit, then dropped; a caller who needs its data
  // must look it up again.
  FieldBattleOfficerUnit unit;
  if (!IsValidRecord(b) || !GetFieldBattle().FindOfficerUnit(b, unit)) return nullptr;
  return b;
}

void SendBattleOrder(const CBushou* officer, std::uint8_t code, std::int32_t value = 0) {
  FieldBattleOrder order;
  order.officer = officer;
  order.code = code;
  // Orders 11 and 12 leave this at the default 0; orders 19 and 20 carry the command's value.
  order.values[0] = value;
  GetFieldBattle().SendOrder(order);
}

}  // namespace

void QuestStartFieldBattle(CWorld& world, std::int32_t battle, std::int32_t node,
                           std::int32_t noCamera) {
  // Any answer but 1 cancels the whole command, camera flight included.
  if (GetSimPresentation().Ask(kAskFieldBattleMsg, {}, 0) != 1) return;
  // A bad node or a nonzero noCamera drops only the camera flight; the battle still starts.
  if (noCamera == 0 && node >= 0 && node < kShowNodeCount) {
    const CMapNode* n = world.GetMapNode(node);
    if (IsValidRecord(n)) {
      ZoomOutQuestCamera();
      FlyQuestCamera(GetSimMapView().MapPointToWorld(n->GetPoint()));
    }
  }
  GetFieldBattle().StartScriptedBattle(battle);
}

void QuestReleaseSpawnGroup(CWorld& world, QuestPassState& pass, std::int32_t officer) {
  if (!pass.inTriggerPass || !GetFieldBattle().IsBattleRunning()) return;
  if (officer < 0 || officer >= kBattleOfficerCount) return;
  const CBushou* b = world.GetBushou(officer);
  // Unlike the orders, this needs only a valid officer record; he does not have to command a unit
  // in the battle.
  if (IsValidRecord(b)) GetFieldBattle().ReleaseSpawnGroup(b);
}

void QuestBattleOrder11(CWorld& world, QuestPassState& pass, std::int32_t officer) {
  if (const CBushou* b = BattleCommander(world, pass, officer)) SendBattleOrder(b, kBattleOrder11);
}

void QuestBattleOrder12(CWorld& world, QuestPassState& pass, std::int32_t officer) {
  if (const CBushou* b = BattleCommander(world, pass, officer)) SendBattleOrder(b, kBattleOrder12);
}

void QuestBattleAttackUnit(CWorld& world, QuestPassState& pass, std::int32_t officerA,
                           std::int32_t officerB) {
  const CBushou* a = BattleCommander(world, pass, officerA);
  const CBushou* b = BattleCommander(world, pass, officerB);
  // Both officers must command units in the running battle. Their sides are not compared here.
  if (a == nullptr || b == nullptr) return;
  FieldBattleOrder order;
  order.officer = a;
  order.code = kBattleOrderMove;
  order.target = b;
  GetFieldBattle().SendOrder(order);
}

void QuestBattleMoveTo(CWorld& world, QuestPassState& pass, std::int32_t officer, std::int32_t x,
                       std::int32_t y) {
  const CBushou* b = BattleCommander(world, pass, officer);
  if (b == nullptr) return;
  FieldBattleOrder order;
  order.officer = b;
  order.code = kBattleOrderMove;
  // Each coordinate is cut to its low eight bits, 0 to 255: 300 becomes 44 and -1 becomes 255.
  order.cellX = x & 255;
  order.cellY = y & 255;
  GetFieldBattle().SendOrder(order);
}

void QuestBattleOrder20(CWorld& world, QuestPassState& pass, std::int32_t officer,
                        std::int32_t value) {
  if (const CBushou* b = BattleCommander(world, pass, officer))
    SendBattleOrder(b, kBattleOrder20, value);
}

void QuestBattleOrder19(CWorld& world, QuestPassState& pass, std::int32_t officer,
                        std::int32_t value) {
  if (const CBushou* b = BattleCommander(world, pass, officer))
    SendBattleOrder(b, kBattleOrder19, value);
}

void QuestBattleOrder15(CWorld& world, QuestPassState& pass, std::int32_t officer,
                        std::int32_t side) {
  const CBushou* b = BattleCommander(world, pass, officer);
  FieldBattleOfficerUnit unit;
  // The second lookup is there for the unit's side, which BattleCommander does not return. If the
  // unit is already on the given side, no order is sent.
  if (b == nullptr || !GetFieldBattle().FindOfficerUnit(b, unit) || unit.side == side) return;
  FieldBattleOrder order;
  order.officer = b;
  order.code = kBattleOrder15;
  // Among the orders built here, only this one sets the second controller.
  order.secondController = true;
  GetFieldBattle().SendOrder(order);
}

void QuestBattleSideOrder(CWorld& world, QuestPassState& pass, std::int32_t sideFlag) {
  static_cast<void>(world);
  if (!pass.inTriggerPass || !GetFieldBattle().IsBattleRunning()) return;
  // The flag is turned round: sideFlag 0 sends side argument 1, any other value sends 0.
  GetFieldBattle().SendSideOrder(sideFlag == 0 ? 1 : 0, 1, 1);
}
