// Values the information pages read from bases.
#include "game/screens/view/info/info_page_values.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world_accessors.h"

namespace {

// The officer columns: stationed at the base, present there.
constexpr std::int32_t kInfoPageStationedColumn = 12;
constexpr std::int32_t kInfoPagePresentColumn = 13;
// The durability columns: the main building's value and maximum.
constexpr std::int32_t kInfoPageDurabilityColumn = 39;
constexpr std::int32_t kInfoPageMaxDurabilityColumn = 40;
// Integer division drops the remainder: a castle strength of 12345 shows as 123.
constexpr std::int32_t kInfoPageBattleDurabilityScale = 100;

// The getter takes a non-const base, hence the cast. The returned column is used unchecked, so the
// number must be one the column table has.
std::int32_t InfoPageBaseColumn(const CKyoten& base, std::int32_t column) {
  return GetKyotenColumn(column)->value_getter(const_cast<CKyoten*>(&base));
}

// Any c other than 0 and 1 gets the conscript maximum, so a result here doesn't prove that c is a
// valid kind.
std::int32_t InfoPageDevelopmentMaximum(const CKyoten& base, std::int32_t c) {
  switch (c) {
    case 0:
      return base.GetKokudakaMax();
    case 1:
      return base.GetShougyouMax();
    default:
      return base.GetHeishitsuMax();
  }
}

}  // namespace

// One of the two bars is always 0. A value of 300 gives main 300 and second 0 while the flag is
// set, and main 0 and second 300 once it is clear.
DevelopmentBar DevelopmentBarOf(const CKyoten& base, std::int32_t c) {
  const std::int32_t value = base.GetDevelopment(c);
  const bool running = base.TestKaihatsuFlag(c);
  return {InfoPageDevelopmentMaximum(base, c), running ? value : 0, running ? 0 : value};
}

std::int32_t ConscriptMarker(const CKyoten& base) {
  const std::int32_t m = base.GetHeishitsuMax();
  const std::int32_t e = base.GetEffectiveHeishitsuMax();
  // This test must come first, since an e of 0 would otherwise return 0, which means no marker.
  // With m at 500, an e of 0 gives 1, 300 gives 300 and 500 gives 0.
  if (m != 0 && e == 0) return 1;
  return e < m ? e : 0;
}

bool SoldiersKnown(const CKyoten& base) {
  return base.IsPlayerClan() || base.TestFlag(CKyoten::kFlagSoldiersKnown);
}

std::int32_t BaseSoldierLimit(const CKyoten& base) {
  return CalcMinpei(&base, base.GetJinkou(), base.GetTamichuu(), true) +
         CKyoten::CalcKokudakaSoldiers(&base, true);
}

BaseDurability DurabilityOf(const CKyoten& base) {
  BaseDurability durability{InfoPageBaseColumn(base, kInfoPageDurabilityColumn),
                            InfoPageBaseColumn(base, kInfoPageMaxDurabilityColumn)};
  // Only the maximum is raised to 0; the value keeps whatever its column gave, a negative one
  // included.
  if (durability.maximum < 0) durability.maximum = 0;
  if (IsKaisenActive()) {
    const CKaisenButaiManager& battle = GetUnitManager();
    // The column value is replaced only for the base the battle is fought over. Other bases keep
    // theirs during a battle.
    if (battle.site == &base)
      durability.value = battle.castleStrength / kInfoPageBattleDurabilityScale;
  }
  return durability;
}

const char* OfficerPairText(const CKyoten& base) {
  return ComposeColumnText("%d/%d", InfoPageBaseColumn(base, kInfoPageStationedColumn),
                           InfoPageBaseColumn(base, kInfoPagePresentColumn));
}

std::int32_t CountPresentOfficers(const CKyoten& base) {
  return InfoPageBaseColumn(base, kInfoPagePresentColumn);
}

// A base without a resident list counts as 0 officers.
std::int32_t CountResidents(const CKyoten& base) {
  const GameList<CBushou*>* list = base.Residents(0);
  return list != nullptr ? std::int32_t(list->size()) : 0;
}

PlotMarks PlayerPlotMarks(const CKyoten& base) {
  bool kind1 = false;
  bool kind2 = false;
  CGameState* state = GetGameState();
  const CSeiryoku* player = GetPlayerSeiryoku();
  const GameList<CBushou*>* officers = base.Residents(0);
  if (state != nullptr && IsValidRecord(player) && officers != nullptr) {
    for (const CBushou* officer : *officers) {
      if (!IsValidRecord(officer)) continue;
      // The plot is found through the officer's own index. A null slot, a target of -1 or a plot
      // of another clan leaves both marks as they are.
      const CKeiryakuSlot* plot = state->GetPactSlot(officer->pactIndex);
      if (plot == nullptr || plot->target == -1 || plot->plottingClan != player->GetIndex())
        continue;
      // Once set, a flag stays set, so several officers under the same kind of plot still give one
      // mark.
      kind1 = kind1 || plot->kind == keiryaku::kKindFusen;
      kind2 = kind2 || plot->kind == keiryaku::kKindNegaeri;
    }
  }
  if (kind1 && kind2) return {kPlotKind2Mark, kPlotKind1Mark};
  return {kind1 ? kPlotKind1Mark : kind2 ? kPlotKind2Mark : -1, -1};
}

// The shift binds tighter than the mask, so this reads bits 4 to 7: a busy byte of 0x25 gives 2.
std::int32_t UprisingState(const CKyoten& base) { return base.GetBusyState() >> 4 & 0xF; }
