// Values the information pages read from bases.
#include "game/screens/view/info/info_page_values.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/kyoten_columns.h"
#include "game/world/turn/turn_predicates.h"

namespace {

// The officer columns: stationed at the base, present there.
constexpr std::int32_t kInfoPageStationedColumn = 12;
constexpr std::int32_t kInfoPagePresentColumn = 13;
// The durability columns: the main building's value and maximum.
constexpr std::int32_t kInfoPageDurabilityColumn = 39;
constexpr std::int32_t kInfoPageMaxDurabilityColumn = 40;
constexpr std::int32_t kInfoPageBattleDurabilityScale = 100;

std::int32_t InfoPageBaseColumn(const CKyoten& base, std::int32_t column) {
  return GetKyotenColumn(column)->value_getter(const_cast<CKyoten*>(&base));
}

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

DevelopmentBar DevelopmentBarOf(const CKyoten& base, std::int32_t c) {
  const std::int32_t value = base.GetDevelopment(c);
  const bool running = base.TestKaihatsuFlag(c);
  return {InfoPageDevelopmentMaximum(base, c), running ? value : 0, running ? 0 : value};
}

std::int32_t ConscriptMarker(const CKyoten& base) {
  const std::int32_t m = base.GetHeishitsuMax();
  const std::int32_t e = base.GetEffectiveHeishitsuMax();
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
  if (durability.maximum < 0) durability.maximum = 0;
  if (IsKaisenActive()) {
    const CKaisenButaiManager& battle = GetUnitManager();
    if (battle.site == &base)
      durability.value = battle.castleStrength / kInfoPageBattleDurabilityScale;
  }
  return durability;
}

const char* OfficerPairText(const CKyoten& base) {
  return ComposeColumnText("%d/%d", InfoPageBaseColumn(base, kInfoPageStationedColumn),
                           InfoPageBaseColumn(base, kInfoPagePresentColumn));
}

std::int32_t CountResidents(const CKyoten& base) {
  const GameList<CBushou*>* list = base.Residents(0);
  return list != nullptr ? std::int32_t(list->size()) : 0;
}

std::int32_t UprisingState(const CKyoten& base) { return base.GetBusyState() >> 4 & 0xF; }
