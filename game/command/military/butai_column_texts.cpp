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

#include <algorithm>
#include <utility>

namespace {

IBattleUnitLeaders* gBattleUnitLeaders = nullptr;

constexpr std::uint32_t kMusketFlag = 1U << 29;
constexpr std::uint32_t kBattleTargetShownFlag = 1U << 31;
constexpr std::uint32_t kTargetHiddenFlag = 1U << 8;
constexpr std::int32_t kTacticWrapWidth = 88;
constexpr std::int32_t kTacticWrapSize = 13;

const char* TacticNameOf(const CBushou* officer) {
  const CSenpou* tactic = officer != nullptr ? officer->GetFirstSenpou() : nullptr;
  return tactic != nullptr ? tactic->GetName() : "";
}

// Game setting 4 hides what the player cannot know.
bool HidesForeignInformation() { return CSystemConfig::GetInstance().GetOption4() != 0; }

const char* BattleLeaderName(const CBushou* leader, bool twoLines) {
  return twoLines ? BushouNameOrNewText(*leader) : BushouNameOrNewTextSingle(*leader);
}

const char* TacticColumn1(const CButai* u) { return GetButaiOfficerTacticText(u, 0); }
const char* TacticColumn2(const CButai* u) { return GetButaiOfficerTacticText(u, 1); }
const char* TacticColumn3(const CButai* u) { return GetButaiOfficerTacticText(u, 2); }
const char* WrappedTacticColumn1(const CButai* u) { return GetButaiOfficerTacticTextWrapped(u, 0); }
const char* WrappedTacticColumn2(const CButai* u) { return GetButaiOfficerTacticTextWrapped(u, 1); }
const char* WrappedTacticColumn3(const CButai* u) { return GetButaiOfficerTacticTextWrapped(u, 2); }
const char* TargetColumnSingle(const CButai* u) { return GetButaiTargetText(u, false); }
const char* TargetColumnDouble(const CButai* u) { return GetButaiTargetText(u, true); }

}  // namespace

IBattleUnitLeaders* GetBattleUnitLeaders() { return gBattleUnitLeaders; }

IBattleUnitLeaders* SetBattleUnitLeaders(IBattleUnitLeaders* leaders) {
  return std::exchange(gBattleUnitLeaders, leaders);
}

const char* GetButaiTacticText(const CButai* unit) { return GetButaiOfficerTacticText(unit, 0); }

const char* GetButaiOfficerTacticText(const CButai* unit, std::int32_t officer) {
  if (unit == nullptr) return "";
  return TacticNameOf(unit->GetBushouAt(officer));
}

const char* GetButaiOfficerTacticTextWrapped(const CButai* unit, std::int32_t officer) {
  const char* name = GetButaiOfficerTacticText(unit, officer);
  if (name[0] == '\0') return "";
  return WrapTextToScratch(name, kTacticWrapWidth, kTacticWrapSize);
}

const char* GetButaiLeadershipText(const CButai* unit) {
  const CBushou* commander = unit != nullptr ? unit->GetCommander() : nullptr;
  return ScratchPrintf("%d", IsValidRecord(commander) ? commander->GetTousotsu() : 0);
}

const char* GetButaiMusketText(const CButai* unit) {
  return ScratchPrintf("%d", unit != nullptr && (unit->GetFlags() & kMusketFlag) != 0 ? 1 : 0);
}

const char* GetButaiTargetText(const CButai* unit, bool twoLines) {
  if (unit == nullptr) return "";
  const CMapObject& object = *unit;
  const CEntityRef& ref =
      object.Goal().GetKind() != EntityKind::Empty ? object.Goal() : object.Destination();
  if (ref.GetKind() == EntityKind::BattleUnit) {
    if (ref.IsEmpty()) return "";
    if ((unit->GetFlags() & kBattleTargetShownFlag) == 0 && HidesForeignInformation()) return "";
    IBattleUnitLeaders* leaders = GetBattleUnitLeaders();
    const CBushou* leader = leaders != nullptr ? leaders->GetBattleUnitLeader(ref) : nullptr;
    if (!IsValidRecord(leader)) return "";
    return ScratchPrintf("%s\xD6s Unit", BattleLeaderName(leader, twoLines));
  }
  const CGundan* corps = unit->GetGundan();
  const bool playerClan = corps != nullptr && corps->IsPlayerClan();
  if (!playerClan && HidesForeignInformation() && (unit->GetFlags() & kTargetHiddenFlag) != 0)
    return "";
  return twoLines ? ref.GetNameTwoLines() : ref.GetName();
}

const std::array<ButaiColumnDesc, 11>& GetButaiTextColumns() {
  static const std::array<ButaiColumnDesc, 11> kButaiTextColumns = {{
      {6, "LEA", 0x20000002U, 46, &GetButaiLeadershipText},
      {11, "Tactic", 1, 86, &GetButaiTacticText},
      {12, "Tactic 1", 1, 93, &TacticColumn1},
      {13, "Tactic 2", 1, 93, &TacticColumn2},
      {14, "Tactic 3", 1, 93, &TacticColumn3},
      {15, "Target", 1, 166, &TargetColumnSingle},
      {22, "Muskets", 2, 66, &GetButaiMusketText},
      {32, "Target", 1, 223, &TargetColumnDouble},
      {35, "Tactic 1", 1, 93, &WrappedTacticColumn1},
      {36, "Tactic 2", 1, 93, &WrappedTacticColumn2},
      {37, "Tactic 3", 1, 93, &WrappedTacticColumn3},
  }};
  return kButaiTextColumns;
}

const ButaiColumnDesc* FindButaiTextColumn(std::int32_t id) {
  const auto& columns = GetButaiTextColumns();
  const auto it = std::find_if(columns.begin(), columns.end(),
                               [id](const ButaiColumnDesc& c) { return c.id == id; });
  return it != columns.end() ? &*it : nullptr;
}
