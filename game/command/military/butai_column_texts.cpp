// The army-unit list column texts.
#include "game/command/military/butai_column_texts.h"

#include "game/army/butai.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/tactics/senpou.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <utility>

namespace {

// Builds the texts of the unit list's tactic, leadership, musket and target columns. Target texts
// pass through one visibility rule, GetButaiShownTarget, before a name is formed. The leader of a
// field-battle target comes from an installable source held in this pointer, which is not owned
// and must outlive its use here.
IBattleUnitLeaders* gBattleUnitLeaders = nullptr;

constexpr std::uint32_t kMusketFlag = 1U << 29;
constexpr std::uint32_t kBattleTargetShownFlag = 1U << 31;
constexpr std::uint32_t kTargetHiddenFlag = 1U << 8;
constexpr std::int32_t kTacticWrapWidth = 88;
constexpr std::int32_t kTacticWrapSize = 13;

const char* TacticNameOf(const CBushou* officer) {
  // An officer slot may be empty and an officer may have no tactic; both end as the empty text.
  const CSenpou* tactic = officer != nullptr ? officer->GetFirstSenpou() : nullptr;
  return tactic != nullptr ? tactic->GetName() : "";
}

// Game setting 4 hides what the player cannot know.
bool HidesForeignInformation() { return CSystemConfig::GetInstance().GetOption4() != 0; }

// Dereferences the leader, so the caller must have checked him first.
const char* BattleLeaderName(const CBushou* leader, bool twoLines) {
  return twoLines ? BushouNameOrNewText(*leader) : BushouNameOrNewTextSingle(*leader);
}

}  // namespace

IBattleUnitLeaders* GetBattleUnitLeaders() { return gBattleUnitLeaders; }

IBattleUnitLeaders* SetBattleUnitLeaders(IBattleUnitLeaders* leaders) {
  // The previous source is handed back so that a caller can restore it later.
  return std::exchange(gBattleUnitLeaders, leaders);
}

const char* GetButaiTacticText(const CButai* unit) { return GetButaiOfficerTacticText(unit, 0); }

const char* GetButaiOfficerTacticText(const CButai* unit, std::int32_t officer) {
  if (unit == nullptr) return "";
  return TacticNameOf(unit->GetBushouAt(officer));
}

const char* GetButaiOfficerTacticTextWrapped(const CButai* unit, std::int32_t officer) {
  const char* name = GetButaiOfficerTacticText(unit, officer);
  // An empty name skips the wrapping, so no scratch buffer is used for it.
  if (name[0] == '\0') return "";
  return WrapTextToScratch(name, kTacticWrapWidth, kTacticWrapSize);
}

const char* GetButaiLeadershipText(const CButai* unit) {
  const CBushou* commander = unit != nullptr ? unit->GetCommander() : nullptr;
  // The record is validated before its leadership is read, and the same check covers a null unit.
  return ScratchPrintf("%d", IsValidRecord(commander) ? commander->GetTousotsu() : 0);
}

const char* GetButaiMusketText(const CButai* unit) {
  return ScratchPrintf("%d", unit != nullptr && (unit->GetFlags() & kMusketFlag) != 0 ? 1 : 0);
}

const CEntityRef* GetButaiShownTarget(const CButai* unit) {
  if (unit == nullptr) return nullptr;
  const CMapObject& object = *unit;
  // The goal wins over the destination. With a goal at one base and a destination at another, the
  // goal's base is shown.
  const CEntityRef& ref =
      object.Goal().GetKind() != EntityKind::Empty ? object.Goal() : object.Destination();
  // A reference can have a kind and still name nothing, so both tests are needed.
  if (ref.GetKind() == EntityKind::Empty || ref.IsEmpty()) return nullptr;
  if (!HidesForeignInformation()) return &ref;
  const CGundan* corps = unit->GetGundan();
  // A unit without a corps counts as foreign, so its hidden flag is respected.
  const bool playerClan = corps != nullptr && corps->IsPlayerClan();
  if (!playerClan && (unit->GetFlags() & kTargetHiddenFlag) != 0) return nullptr;
  // This test does not look at the clan: with setting 4 on, a unit without bit 31 hides its
  // field-battle target even if it belongs to the player.
  if (ref.GetKind() == EntityKind::BattleUnit && (unit->GetFlags() & kBattleTargetShownFlag) == 0)
    return nullptr;
  return &ref;
}

CBushou* GetButaiTargetBattleLeader(const CEntityRef& target) {
  IBattleUnitLeaders* leaders = GetBattleUnitLeaders();
  return leaders != nullptr ? leaders->GetBattleUnitLeader(target) : nullptr;
}

const char* GetButaiTargetText(const CButai* unit, bool twoLines) {
  const CEntityRef* ref = GetButaiShownTarget(unit);
  if (ref == nullptr) return "";
  if (ref->GetKind() == EntityKind::BattleUnit) {
    const CBushou* leader = GetButaiTargetBattleLeader(*ref);
    // Covers both a missing source and a unit without a leader, and protects the dereference in
    // BattleLeaderName.
    if (!IsValidRecord(leader)) return "";
    return ScratchPrintf("%s\xD6s Unit", BattleLeaderName(leader, twoLines));
  }
  return twoLines ? ref->GetNameTwoLines() : ref->GetName();
}
