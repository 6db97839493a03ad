// The collusion confirmation step.
#include "game/command/diplomacy/naitsuu_confirm.h"

#include "game/core/param_table.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"

#include <array>

namespace {

constexpr std::int32_t kGuideEnabled = 17141;
constexpr std::int32_t kGuideTutorial = 17562;
// Indexed by the stored betrayCheck, so check 0 gives 17144 and check 2 gives 17142.
constexpr std::array<std::int32_t, 3> kBetrayGuides = {17144, 17143, 17142};
constexpr std::array<std::int32_t, 4> kExtractGuides = {17149, 17148, 17147, 17146};
// Indexed by the page kind 0..2, not by the stratagem kind 1..3; the order must follow kPacify,
// kBetray, kExtract.
constexpr std::array<ParamId, 3> kNaitsuuHanshinCosts = {
    ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, ParamId::KEIRYAKU_H07ZV_NEGAERI_HANSHIN_COST,
    ParamId::KEIRYAKU_H07ZV_HIKINUKI_HANSHIN_COST};

bool IsNaitsuuKind(std::int32_t kind) {
  return kind >= naitsuu::kPacify && kind <= naitsuu::kExtract;
}

// Without a world there is no tutorial to ask, and the action is allowed.
bool NaitsuuTutorialAllows(std::int32_t action) {
  const CWorld* world = GetWorld();
  return world == nullptr || world->GetTutorial().IsActionAllowed(action) != 0;
}

}  // namespace

// Both checks are made once and kept. If the corps' gold or the target's state changes while the
// page is in use, the page must be opened again to notice it.
NaitsuuConfirm OpenNaitsuuConfirm(CGundan* corps, CBushou* target) {
  NaitsuuConfirm page;
  page.corps = corps;
  page.target = target;
  page.betrayCheck = CheckNegaeriTarget(corps, target, false);
  page.extractCheck = CheckHikinukiTarget(corps, target, false);
  return page;
}

bool IsNaitsuuKindEnabled(const NaitsuuConfirm& page, std::int32_t kind) {
  switch (kind) {
    case naitsuu::kPacify:
      return NaitsuuTutorialAllows(naitsuu::kTutorialActionStratagem);
    case naitsuu::kBetray:
      return page.betrayCheck == keiryaku::kEligible &&
             NaitsuuTutorialAllows(naitsuu::kTutorialActionStratagem);
    case naitsuu::kExtract:
      return page.extractCheck == keiryaku::kEligible &&
             NaitsuuTutorialAllows(naitsuu::kTutorialActionExtract);
    default:
      return false;
  }
}

// A refused choice keeps the kind chosen before.
bool SelectNaitsuuKind(NaitsuuConfirm& page, std::int32_t kind) {
  if (!IsNaitsuuKindEnabled(page, kind)) return false;
  page.kind = kind;
  return true;
}

std::int32_t GetNaitsuuKindGuide(const NaitsuuConfirm& page, std::int32_t kind) {
  if (!IsNaitsuuKind(kind)) return 0;
  if (IsNaitsuuKindEnabled(page, kind)) return kGuideEnabled;
  // Tested before the stored checks, so during the tutorial a kind that fails its own check shows
  // this line too.
  if (IsTutorialRunning()) return kGuideTutorial;
  const auto guideOf = [](const auto& guides, std::int32_t check) {
    // A check outside the table, such as -1 for possible, gives no guide.
    return check >= 0 && check < static_cast<std::int32_t>(guides.size())
               ? guides[static_cast<std::size_t>(check)]
               : 0;
  };
  if (kind == naitsuu::kBetray) return guideOf(kBetrayGuides, page.betrayCheck);
  if (kind == naitsuu::kExtract) return guideOf(kExtractGuides, page.extractCheck);
  return 0;
}

std::int32_t GetNaitsuuStratagemKind(std::int32_t kind) {
  // Page kind 0 becomes 1 and 2 becomes 3. No kind (-1) becomes 0, which ExecuteCollusion refuses.
  return IsNaitsuuKind(kind) ? kind + keiryaku::kKindFusen : 0;
}

std::int32_t GetNaitsuuDiscontentAfter(const NaitsuuConfirm& page) {
  if (page.target == nullptr || !IsNaitsuuKind(page.kind)) return 0;
  // The kind test above guards this index: kNoKind is -1 and would turn into a huge position when
  // cast.
  return page.target->hanshin - GetParam(kNaitsuuHanshinCosts[static_cast<std::size_t>(page.kind)]);
}

std::int32_t GetNaitsuuDeadlineMonths(std::int32_t kind) {
  if (kind == naitsuu::kPacify) return GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_ACTIVATE_LIMIT_DUE);
  if (kind == naitsuu::kBetray) return GetParam(ParamId::KEIRYAKU_H07ZV_NEGAERI_ACTIVATE_LIMIT_DUE);
  return 0;
}

std::int32_t GetNaitsuuScheduledEntryDays(const NaitsuuConfirm& page) {
  if (page.target == nullptr || page.corps == nullptr) return 0;
  // An estimate of 8 days gives 16; with estimates of 5..25 the result lies in 10..50.
  return 2 * CalcKoushouDays(page.target, page.corps->GetSeiryoku());
}

bool CanExecuteNaitsuuConfirm(const NaitsuuConfirm& page) {
  // The button is asked again, so a choice made earlier stops counting once the tutorial no longer
  // allows its action.
  return IsNaitsuuKind(page.kind) && IsNaitsuuKindEnabled(page, page.kind);
}
