// Officer growth experience (see bushou_growth.h).
#include "game/world/rules/officers/bushou_growth.h"

#include "game/core/param_table.h"
#include "game/resource/label_tables.h"
#include "game/resource/text_tables.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/ability_reports.h"
#include "game/world/rules/officers/growth_formulas.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// One ability's growth counter, effective value, clamping adder and short word.
struct GrowthRow {
  // Member pointers let one routine serve all four abilities; the field, getter and adder of a row
  // must belong to the same ability.
  std::int16_t CBushou::*counter;
  std::int32_t (CBushou::*effective)() const;
  std::int32_t (CBushou::*add)(std::int32_t);
  // Passed to GetWordText and ReportAbilityRise to name the ability in messages.
  std::int32_t word;
};
// The position is the ability number used by the single grants, GiveBushouExp and
// FindGrowableAbility, so reordering the rows would send experience to the wrong counter.
constexpr std::array<GrowthRow, 4> kGrowthRows = {{
    {&CBushou::tousotsuExp, &CBushou::GetTousotsu, &CBushou::AddTousotsuExp, 356},
    {&CBushou::buyuuExp, &CBushou::GetBuyuu, &CBushou::AddBuyuuExp, 453},
    {&CBushou::chiryakuExp, &CBushou::GetChiryaku, &CBushou::AddChiryakuExp, 325},
    {&CBushou::seijiExp, &CBushou::GetSeiji, &CBushou::AddSeijiExp, 254},
}};
constexpr std::int32_t kLeadershipRow = 0;

constexpr std::int32_t kBonusGrowthTokusei = 21;
constexpr std::int32_t kBonusKeyPeriod = 30;
constexpr std::int32_t kGrowthSound = 14;
constexpr std::int32_t kTraitReportSound = 42;
constexpr std::int32_t kGrowthSoundMode = 3;
constexpr std::int32_t kGrowthLogCategory = 4;
constexpr std::int32_t kJoushuGrowthMsg = 18731;
constexpr std::int32_t kBonusGrowthMsg = 18801;
constexpr std::int32_t kLearnedSpeechMsg = 16511;
constexpr std::int32_t kLearnedManySpeechMsg = 16513;
constexpr std::int32_t kLearnedDetailMsg = 16514;
constexpr std::int32_t kLearnedLogMsg = 18666;
// Four pairs still get a speech box each; from five on a single box speaks for all.
constexpr std::size_t kLearnedBatchSize = 5;

// Null stands for no such row: GiveBushouExp and GiveTokuseiBonusGrowth rely on it to turn away
// numbers like -1 or 4 before indexing.
const GrowthRow* GrowthRowOf(std::int32_t row) {
  return row >= 0 && row < static_cast<std::int32_t>(kGrowthRows.size())
             ? &kGrowthRows[static_cast<std::size_t>(row)]
             : nullptr;
}

std::int32_t CounterOf(const CBushou* officer, const GrowthRow& row) {
  return officer->*row.counter;
}

std::int32_t EffectiveOf(const CBushou* officer, const GrowthRow& row) {
  return (officer->*row.effective)();
}

void PlayGrowthSound(std::int32_t id) { GetSimPresentation().PlaySe(id, 0, kGrowthSoundMode); }

void PostGrowthLog(std::int32_t msgId, const MsgArg* args, std::int32_t count, bool dated,
                   const CBushou* officer) {
  const std::string text = GetSimPresentation().GetMsg(msgId, args, count);
  CGameDate date;
  PostActionLogDated2(GetGrowthReportDate(dated, date), kGrowthLogCategory, 0, text.c_str(),
                      officer->GetSeiryoku());
}

// Passes the caller's lists and shared index on unchanged, so traits learned over many grants
// gather in one place for a later batch report.
void GrowTraitsAfterRise(CBushou* officer, LearnedTokuseiLists learned) {
  GrowTokuseiRequest request;
  request.officer = officer;
  request.learnedOfficers = learned.officers;
  request.learnedTraits = learned.traits;
  request.index = learned.index;
  GrowTokusei(request);
}

bool IsGrantable(const CBushou* officer, std::int32_t amount, std::int32_t kind) {
  return amount > 0 && kind < kSeichouKinds && officer != nullptr && officer->IsGeneral();
}

// The row is used as an index unchecked and must be 0 to 3; the fixed grants pass constants and
// GiveBushouExp checks first.
bool GiveRowExp(CBushou* officer, std::int32_t row, std::int32_t amount, std::int32_t kind,
                bool report, bool dated, LearnedTokuseiLists learned) {
  if (!IsGrantable(officer, amount, kind)) return false;
  const GrowthRow& r = kGrowthRows[static_cast<std::size_t>(row)];
  std::int64_t factor = 100 + static_cast<std::int64_t>(GetExpBonusRate(officer));
  // Only leadership has this floor: a bonus rate of -120 gives 0 instead of -20.
  if (row == kLeadershipRow && factor < 0) factor = 0;
  // Each step drops its fraction. An amount of 50 at a rate of 20 gives 60, then 66 with an extra
  // of 10; an amount of 7 at 10 and 10 stays 7 in both steps. The 64-bit factor keeps the product
  // from overflowing.
  const std::int64_t a1 = amount * factor / 100;
  const std::int64_t a2 = a1 * (100 + GetParam(ParamId::SEICHOU_EXP_EXTRA_CHUUSEI)) / 100;
  // The gain depends on the counter and effective value before the rise, so both are read ahead of
  // the adder.
  const std::int32_t gain = CalcAbilityExp(officer, static_cast<std::int32_t>(a2),
                                           CounterOf(officer, r), EffectiveOf(officer, r));
  const std::int32_t before = CounterOf(officer, r);
  (officer->*r.add)(gain);
  // Read back because the adder clamps: from 1990 a gain of 30 ends at 2000, a rise of 10. A full
  // counter shows no rise, and then neither sound nor bonus follows.
  const std::int32_t after = CounterOf(officer, r);
  // Compares whole hundreds: 195 to 205 crosses, 105 to 195 does not.
  const bool crossed = after / 100 > before / 100;
  if (after > before) {
    const bool lordCorps = officer->IsInPlayerLordCorps();
    if (!dated && lordCorps) PlayGrowthSound(kGrowthSound);
    // Runs for officers outside the player's lord corps as well. It comes after crossed is
    // settled, so a hundred passed by the bonus does not count for this grant's result.
    GiveTokuseiBonusGrowth(officer, FindGrowableAbility(officer, row), dated);
    // The effective value is read after the rise and so already includes it, while the difference
    // tells how many points were won: 195 to 405 reports 3.
    if (crossed && report && lordCorps)
      ReportAbilityRise(officer, after / 100 - before / 100, EffectiveOf(officer, r), kind, r.word,
                        dated);
  }
  // Trait growth hangs on the crossing alone, not on report or the corps.
  if (!crossed) return false;
  GrowTraitsAfterRise(officer, learned);
  return true;
}

}  // namespace

bool GiveSeichouExpTousotsu(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                            bool dated, LearnedTokuseiLists learned) {
  return GiveRowExp(officer, 0, amount, kind, report, dated, learned);
}

bool GiveSeichouExpBuyuu(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                         bool dated, LearnedTokuseiLists learned) {
  return GiveRowExp(officer, 1, amount, kind, report, dated, learned);
}

// The name without an ability suffix is the chiryaku grant, row 2.
bool GiveSeichouExp(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                    bool dated, LearnedTokuseiLists learned) {
  return GiveRowExp(officer, 2, amount, kind, report, dated, learned);
}

bool GiveSeichouExpSeiji(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                         bool dated, LearnedTokuseiLists learned) {
  return GiveRowExp(officer, 3, amount, kind, report, dated, learned);
}

bool GiveBushouExp(CBushou* officer, std::int32_t ability, std::int32_t amount, std::int32_t kind,
                   bool report, bool dated, LearnedTokuseiLists learned) {
  if (GrowthRowOf(ability) == nullptr) return false;
  return GiveRowExp(officer, ability, amount, kind, report, dated, learned);
}

bool GiveJoushuSeichouExp(CBushou* officer, std::int32_t amount, std::int32_t kind, bool report,
                          bool dated, LearnedTokuseiLists learned) {
  if (amount <= 0 || kind != kJoushuSeichouKind || officer == nullptr || !officer->IsGeneral())
    return false;
  // Evaluated from left to right, dropping the fraction at each division: amount 10, rate 20,
  // extra 10 and divisor 2 give 12, 13, then 6. The divisor must not be zero. CalcAbilityExp is
  // not used, so this figure goes onto the counters directly.
  const std::int64_t raised = std::int64_t{amount} * (100 + GetExpBonusRate(officer)) / 100 *
                              (100 + GetParam(ParamId::SEICHOU_EXP_EXTRA_CHUUSEI)) / 100 /
                              GetAiExpDivisor(officer);
  // A small amount still counts: 1 with a divisor of 4 falls to 0 and is lifted to 1.
  const auto gain = static_cast<std::int32_t>(std::max<std::int64_t>(1, raised));
  std::array<std::int32_t, 4> before{};
  std::array<std::int32_t, 4> after{};
  bool rose = false;
  bool crossed = false;
  // All counters rise before anything is reported, and the old and new values are kept for the
  // reports further down.
  for (std::size_t i = 0; i < kGrowthRows.size(); ++i) {
    const GrowthRow& r = kGrowthRows[i];
    before[i] = CounterOf(officer, r);
    (officer->*r.add)(gain);
    after[i] = CounterOf(officer, r);
    rose = rose || after[i] > before[i];
    crossed = crossed || after[i] / 100 > before[i] / 100;
  }
  // Reached when every counter is already full; no log, bonus or trait growth follows.
  if (!rose) return false;
  const bool lordCorps = officer->IsInPlayerLordCorps();
  if (report && lordCorps && !officer->IsDaimyou()) {
    const MsgArg args[] = {MsgArg::Of(officer),
                           MsgArg::Text(GetSeichouKindName(kJoushuSeichouKind))};
    PostGrowthLog(kJoushuGrowthMsg, args, 2, dated, officer);
    NoteGrowthNoticeBushou(officer);
  }
  // With -1 no row is left out, since all four have just grown. The bonus cannot start another
  // one, as it adds to the counter directly.
  GiveTokuseiBonusGrowth(officer, FindGrowableAbility(officer, -1), dated);
  // Here report is not asked, unlike in the single grants. All four rows are passed on, those
  // without a crossing with a difference of 0. The differences come from the saved counters and
  // leave the bonus out, but the effective value is read after it.
  if (lordCorps && crossed) {
    for (std::size_t i = 0; i < kGrowthRows.size(); ++i) {
      const GrowthRow& r = kGrowthRows[i];
      ReportAbilityRise(officer, after[i] / 100 - before[i] / 100, EffectiveOf(officer, r), kind,
                        r.word, dated);
    }
  }
  if (crossed) GrowTraitsAfterRise(officer, learned);
  // True means any rise here, while the single grants return true only for a crossed hundred.
  return true;
}

void GiveTokuseiBonusGrowth(CBushou* officer, std::int32_t row, bool dated) {
  const GrowthRow* r = GrowthRowOf(row);
  if (r == nullptr || officer == nullptr || officer->HasTokusei(kBonusGrowthTokusei) != 1) return;
  // With a setting of 30, draws 0 to 29 go on and 30 or more stop. The key holds the officer's
  // index but not the row.
  if (RandomKeyed(100, kBonusKeyPeriod, officer->GetIndex(), 0, 0, 0) >=
      GetParam(ParamId::SEICHOU_EXP_YOROKU_PROB))
    return;
  const CWorld* world = GetWorld();
  const CTokusei* trait = world != nullptr ? world->GetTokusei(kBonusGrowthTokusei) : nullptr;
  const std::int32_t value = trait != nullptr ? trait->GetValue(0) : 0;
  if (value == 0) return;
  // The trait's value is not added raw: it passes through the same formula as a normal grant,
  // measured against this row's counter.
  const std::int32_t gain =
      CalcAbilityExp(officer, value, CounterOf(officer, *r), EffectiveOf(officer, *r));
  if (gain <= 0) return;
  (officer->*r->add)(gain);
  // The growth has already been applied for every holder; only the sound and the log are kept to
  // the player's lord corps.
  if (!officer->IsInPlayerLordCorps()) return;
  if (!dated) PlayGrowthSound(kGrowthSound);
  // Logged also when a full counter took nothing.
  const MsgArg args[] = {MsgArg::Of(officer), MsgArg::Text(GetWordText(r->word))};
  PostGrowthLog(kBonusGrowthMsg, args, 2, dated, officer);
}

void ReportLearnedTokusei(const std::vector<CBushou*>& officers,
                          const std::vector<const CTokusei*>& traits, bool dated,
                          const CKyoten* base, bool show) {
  // The entries are clan reports without a map place; the base only names where the
  // officers learned.
  static_cast<void>(base);
  // Officer and trait are paired by position, so lists of unequal length are dropped whole, before
  // the sound.
  if (officers.size() != traits.size() || officers.empty()) return;
  ISimPresentation& ui = GetSimPresentation();
  PlayGrowthSound(kTraitReportSound);
  CGameDate date;
  // Fetched once so that all entries of the batch carry the same date.
  GetGrowthReportDate(dated, date);
  const auto traitName = [](const CTokusei* trait) {
    return trait != nullptr ? trait->GetName() : "";
  };
  // The size counts null entries too: five pairs with one null officer still take the
  // single-speech path.
  if (officers.size() < kLearnedBatchSize) {
    for (std::size_t i = 0; i < officers.size(); ++i) {
      CBushou* officer = officers[i];
      if (officer == nullptr) continue;
      if (show) {
        const MsgArg speech[] = {MsgArg::Of(officer), MsgArg::Of(officer->GetDaimyou()),
                                 MsgArg::Text(traitName(traits[i]))};
        const std::string text = ui.GetMsg(kLearnedSpeechMsg, speech, 3);
        ui.ShowBushouMessageAt(text.c_str(), officer, nullptr);
      }
      const MsgArg logArgs[] = {MsgArg::Of(officer), MsgArg::Text(traitName(traits[i]))};
      const std::string text = ui.GetMsg(kLearnedLogMsg, logArgs, 2);
      PostActionLogDated2(date, kGrowthLogCategory, 0, text.c_str(), officer->GetSeiryoku());
    }
    return;
  }
  if (show && officers.front() != nullptr) {
    // The corps may yield no speaker, hence the null check before asking for his lord. A null
    // first officer skips only the speech; the entries below are still written.
    CBushou* speaker = PickBestOfficer(officers.front()->GetGundan(), nullptr);
    const MsgArg speech[] = {MsgArg::Of(speaker),
                             MsgArg::Of(speaker != nullptr ? speaker->GetDaimyou() : nullptr)};
    const std::string text = ui.GetMsg(kLearnedManySpeechMsg, speech, 2);
    ui.ShowBushouMessageAt(text.c_str(), speaker, nullptr);
  }
  for (std::size_t i = 0; i < officers.size(); ++i) {
    CBushou* officer = officers[i];
    if (officer == nullptr) continue;
    const MsgArg titleArgs[] = {MsgArg::Of(officer), MsgArg::Text(traitName(traits[i]))};
    const std::string title = ui.GetMsg(kLearnedLogMsg, titleArgs, 2);
    const MsgArg detailArgs[] = {MsgArg::Of(officer), MsgArg::Of(officer->GetDaimyou()),
                                 MsgArg::Text(traitName(traits[i]))};
    const std::string detail = ui.GetMsg(kLearnedDetailMsg, detailArgs, 3);
    // The short text becomes the title and the longer one, which also names the lord, the body;
    // below five pairs the short text is the whole entry.
    PostActionLogDated(date, kGrowthLogCategory, 0, detail.c_str(), officer->GetSeiryoku(), officer,
                       title.c_str());
  }
}
