/*
 * Runs three officer dialogs through the presentation layer (unit, successor and employment) and
 * turns the answers into officer lists or a single officer. The unit and successor choices share
 * one 16-bit word per officer, in separate bit fields, so either can be rewritten without
 * disturbing the other. The unit choice writes roles before its dialog and settles them
 * afterwards; the successor and employment choices reopen theirs until the answer passes their
 * checks or the player leaves. The last functions compute before and after figures for a
 * disposition confirmation without applying them.
 */
#include "game/world/decisions/officer_choice.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::int32_t kRoleShift = 3;
// Bits 3 to 5 (0x38), which hold a role from 0 to 7.
constexpr std::uint16_t kRoleMask = 0x7u << kRoleShift;
// Bits 6 to 15. They don't overlap the role bits, so marking successors leaves roles intact.
constexpr std::uint16_t kSuccessorMarkMask = 0xFFC0u;

std::uint16_t ChoiceFormationWord(const CBushou& officer) {
  // The field is signed; reading it as unsigned keeps the masks and shifts free of sign extension.
  return static_cast<std::uint16_t>(officer.revealMask);
}

void SetChoiceFormationWord(CBushou& officer, std::uint16_t word) {
  officer.revealMask = static_cast<std::int16_t>(word);
}

bool IsAmongChoiceOfficers(std::span<CBushou* const> list, const CBushou* officer) {
  return std::find(list.begin(), list.end(), officer) != list.end();
}

std::int32_t OfficerChoiceAbilitySum(const CBushou& b) {
  return b.GetSeiji() + b.GetTousotsu() + b.GetChiryaku() + b.GetBuyuu();
}

}  // namespace

std::int32_t GetFormationRole(const CBushou& officer) {
  return (ChoiceFormationWord(officer) & kRoleMask) >> kRoleShift;
}

void SetFormationRole(CBushou& officer, std::int32_t role) {
  // Cut to three bits so that an oversized role can't spill into the successor marks. Role 2
  // becomes 0x10, and a word of 0xFFC7 turns into 0xFFD7.
  const auto bits =
      static_cast<std::uint16_t>((static_cast<std::uint32_t>(role) & 7u) << kRoleShift);
  SetChoiceFormationWord(
      officer, static_cast<std::uint16_t>((ChoiceFormationWord(officer) & ~kRoleMask) | bits));
}

// Settles the roles of a confirmed selection in steps whose order matters: a selected lord takes
// command, otherwise a commander is found, then the rest become members. It returns the commander
// first and the members behind him in selection order: member A, commander B, member C gives B, A,
// C.
std::vector<CBushou*> ApplyUnitRoleMarks(std::span<CBushou* const> candidates,
                                         std::span<CBushou* const> selected) {
  const bool lordSelected = std::any_of(selected.begin(), selected.end(), [](const CBushou* b) {
    return b != nullptr && b->IsDaimyou();
  });
  // A selected lord overrides earlier roles: the others drop to none here, so that the member step
  // below picks them up again.
  if (lordSelected)
    for (CBushou* b : selected)
      if (b != nullptr) SetFormationRole(*b, b->IsDaimyou() ? kRoleCommander : kRoleNone);
  const auto commands = [](const CBushou* b) {
    return b != nullptr && GetFormationRole(*b) == kRoleCommander;
  };
  // Promotes the first officer without a role. If all of the selected are already members, nobody
  // is promoted and the result is empty.
  if (std::none_of(selected.begin(), selected.end(), commands)) {
    for (CBushou* b : selected) {
      if (b != nullptr && GetFormationRole(*b) == kRoleNone) {
        SetFormationRole(*b, kRoleCommander);
        break;
      }
    }
  }
  // Must follow the promotion, which looks for officers still without a role.
  for (CBushou* b : selected)
    if (b != nullptr && GetFormationRole(*b) == kRoleNone) SetFormationRole(*b, kRoleMember);
  // Candidates left out lose any role from the preselection or an earlier choice, so no stale mark
  // remains in their word.
  for (CBushou* b : candidates)
    if (b != nullptr && !IsAmongChoiceOfficers(selected, b)) SetFormationRole(*b, kRoleNone);

  std::vector<CBushou*> result;
  const auto commander = std::find_if(selected.begin(), selected.end(), commands);
  if (commander == selected.end()) return result;
  result.push_back(*commander);
  for (CBushou* b : selected)
    if (b != nullptr && GetFormationRole(*b) == kRoleMember) result.push_back(b);
  return result;
}

void MarkPreselectedUnitOfficers(std::span<CBushou* const> preselected) {
  bool first = true;
  for (CBushou* b : preselected) {
    // A null entry doesn't use up the commander's place; the first real officer gets it.
    if (b == nullptr) continue;
    SetFormationRole(*b, first ? kRoleCommander : kRoleMember);
    first = false;
  }
}

OfficerChoiceRequest MakeUnitChoiceRequest() {
  OfficerChoiceRequest request;
  request.variant = OfficerChoiceVariant::kUnit;
  request.headerPicture = kUnitChoiceTitleText;
  request.promptText = kUnitChoicePromptText;
  request.minSelection = 1;
  request.backAllowed = true;
  return request;
}

std::vector<CBushou*> ChooseUnitOfficers(std::span<CBushou* const> candidates,
                                         std::span<CBushou* const> preselected) {
  // Written before the dialog opens, so the roles are already in place when it receives the
  // officers.
  MarkPreselectedUnitOfficers(preselected);
  const OfficerChoice choice =
      GetSimPresentation().ChooseOfficers(MakeUnitChoiceRequest(), candidates, preselected);
  // An unconfirmed choice returns an empty list and skips the role pass.
  if (!choice.confirmed) return {};
  return ApplyUnitRoleMarks(candidates, choice.officers);
}

// Clears the successor marks of the candidates for the lifetime of the object. It copies the
// pointers, so the caller's list may go away, but the officers themselves must outlive the scope.
SuccessorMarkScope::SuccessorMarkScope(std::span<CBushou* const> candidates)
    : candidates_(candidates.begin(), candidates.end()) {
  for (CBushou* b : candidates_)
    if (b != nullptr)
      SetChoiceFormationWord(
          *b, static_cast<std::uint16_t>(ChoiceFormationWord(*b) & ~kSuccessorMarkMask));
}

// Sets all ten mark bits on each candidate, whatever they held before the scope began.
SuccessorMarkScope::~SuccessorMarkScope() {
  for (CBushou* b : candidates_)
    if (b != nullptr)
      SetChoiceFormationWord(
          *b, static_cast<std::uint16_t>(ChoiceFormationWord(*b) | kSuccessorMarkMask));
}

OfficerChoiceRequest MakeSuccessorChoiceRequest(const CSeiryoku* clan) {
  OfficerChoiceRequest request;
  request.variant = OfficerChoiceVariant::kSuccessor;
  request.headerPicture = kSuccessorTitleText;
  request.promptText = kSuccessorPromptText;
  request.minSelection = 1;
  request.singleChoice = true;
  request.clan = clan;
  return request;
}

// True when the two clans are tied by marriage and the tie would not carry over to the given head.
// It carries over if the officer recorded in the relation is the head himself or his kin. Invalid
// clans, a clan paired with itself and clans without such a tie give false.
bool LosesMarriageTieToHead(const CSeiryoku* clan, const CSeiryoku* other, const CBushou* head) {
  if (!IsValidRecord(clan) || !IsValidRecord(other) || clan == other || !IsEngumi(clan, other))
    return false;
  const SeiryokuRelation* relation = clan->GetRelation(other->GetIndex());
  const CBushou* partner = relation != nullptr ? relation->engumiBushou : nullptr;
  return partner != head && !CBushou::IsKin(partner, head);
}

namespace {

// The successor's questions; false when the player says no to one.
bool ConfirmSuccessorQuestions(CBushou* successor, const CSeiryoku* clan) {
  ISimPresentation& ui = GetSimPresentation();
  const CSeiryoku* own = successor->GetSeiryoku();
  if (own != nullptr) {
    // Looks for a maiden of the successor's own clan outside his lineage. The break after the
    // first one found means the question comes once, however many there are.
    for (const CBushou* maiden : own->GetHime()) {
      if (maiden == nullptr || !maiden->IsHime() || CBushou::IsSameLineage(maiden, successor))
        continue;
      const std::array<MsgArg, 1> args = {MsgArg::Of(successor)};
      if (ui.Ask(kSuccessorMaidenQuestion, args, 0) != 1) return false;
      break;
    }
  }
  // Collects the ties first, because the wording depends on their number: a single one names the
  // other clan's lord, two or more share one general question.
  std::vector<const CSeiryoku*> lost;
  if (IsValidRecord(clan)) {
    for (const CSeiryoku* other : GetWorld()->GetSeiryokuList())
      if (other != clan && LosesMarriageTieToHead(clan, other, successor)) lost.push_back(other);
  }
  if (lost.size() == 1) {
    const std::array<MsgArg, 1> args = {MsgArg::Of(lost.front()->GetDaimyou())};
    if (ui.Ask(kSuccessorOneTieQuestion, args, 0) != 1) return false;
  } else if (lost.size() > 1) {
    if (ui.Ask(kSuccessorTiesQuestion, {}, 0) != 1) return false;
  }
  return true;
}

}  // namespace

// Null comes back only for an empty list or a null entry. Leaving the dialog doesn't cancel the
// succession: the first candidate is taken without further questions, so the caller must put the
// default heir in front.
CBushou* AskSuccessor(std::span<CBushou* const> candidates, const CSeiryoku* clan) {
  if (candidates.empty()) return nullptr;
  // Has to be a named object: it keeps the marks cleared through every round of the loop and sets
  // them on either return.
  const SuccessorMarkScope marks(candidates);
  const OfficerChoiceRequest request = MakeSuccessorChoiceRequest(clan);
  for (;;) {
    const OfficerChoice choice = GetSimPresentation().ChooseOfficers(request, candidates, {});
    if (!choice.confirmed || choice.officers.empty()) return candidates.front();
    CBushou* successor = choice.officers.front();
    // A no to any question reopens the dialog with nothing preselected.
    if (ConfirmSuccessorQuestions(successor, clan)) return successor;
  }
}

// The order decides who speaks, since the caller lets the first refuser answer: serving officers
// first, then the higher ability sum, then the lower id. Between two serving officers with sums
// 300 and 250, the one with 300 comes first.
std::vector<CBushou*> OrderEmploymentRefusers(std::span<CBushou* const> selected,
                                              const CSeiryoku* clan) {
  std::vector<CBushou*> refusers;
  for (CBushou* b : selected)
    if (b != nullptr && !b->AcceptsEmployment(clan)) refusers.push_back(b);
  std::stable_sort(refusers.begin(), refusers.end(), [](const CBushou* a, const CBushou* b) {
    if (a->IsGeneral() != b->IsGeneral()) return a->IsGeneral();
    const std::int32_t sa = OfficerChoiceAbilitySum(*a);
    const std::int32_t sb = OfficerChoiceAbilitySum(*b);
    if (sa != sb) return sa > sb;
    return a->GetIndex() < b->GetIndex();
  });
  return refusers;
}

std::vector<CBushou*> FilterEmploymentAccepted(std::span<CBushou* const> selected,
                                               const CSeiryoku* clan) {
  std::vector<CBushou*> accepted;
  for (CBushou* b : selected)
    if (b != nullptr && b->AcceptsEmployment(clan)) accepted.push_back(b);
  return accepted;
}

std::vector<CBushou*> ChooseEmployedOfficers(std::span<CBushou* const> candidates,
                                             const CSeiryoku* clan, std::int32_t selectLimit) {
  // If nobody would accept, no dialog opens; otherwise each confirmed choice could only end in
  // another refusal.
  if (FilterEmploymentAccepted(candidates, clan).empty()) return {};
  ISimPresentation& ui = GetSimPresentation();
  OfficerChoiceRequest request;
  request.variant = OfficerChoiceVariant::kEmploy;
  request.headerPicture = kEmployTitleText;
  request.promptText = kEmployPromptText;
  request.selectLimit = selectLimit;
  request.clan = clan;
  // Lives outside the loop to carry the willing officers from one round into the next.
  std::vector<CBushou*> preselected;
  for (;;) {
    const OfficerChoice choice = ui.ChooseOfficers(request, candidates, preselected);
    if (!choice.confirmed) return {};
    // The choice stands only when everyone in it accepts; one refuser sends the player back. A
    // confirmed empty choice has no refusers and so returns empty, which the caller can't tell
    // from leaving the dialog.
    const std::vector<CBushou*> refusers = OrderEmploymentRefusers(choice.officers, clan);
    if (refusers.empty()) return choice.officers;
    const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
    const std::array<MsgArg, 2> args = {MsgArg::Of(refusers.front()), MsgArg::Of(lord)};
    ui.ShowBushouMessageAt(GetMsgOfArgs(kEmployRefusalSpeech, args.data(), 2), refusers.front(),
                           nullptr);
    // Drops the refusers but keeps the rest ticked. If five are chosen and two refuse, the dialog
    // reopens with three preselected.
    preselected = FilterEmploymentAccepted(choice.officers, clan);
  }
}

// Predicts the clan's treasure count by adding one for each employed officer who holds a treasure.
// With 5 before and two holders among three officers, the result is 5 and 7. A null clan starts
// from 0.
DispositionCount CountDispositionTreasures(const CSeiryoku* clan,
                                           std::span<CBushou* const> employed) {
  const std::int32_t before = clan != nullptr ? clan->CountKahou() : 0;
  const auto holders = std::count_if(employed.begin(), employed.end(), [](const CBushou* b) {
    return b != nullptr && b->GetKahou() != nullptr;
  });
  return {before, before + static_cast<std::int32_t>(holders)};
}

DispositionCount CountDispositionTraits(std::int32_t before, std::span<CBushou* const> executed,
                                        const std::function<bool(const CBushou&)>& yieldsTrait) {
  // Each executed officer adds at most one, as the caller's predicate answers yes or no.
  const auto gained = std::count_if(executed.begin(), executed.end(), [&](const CBushou* b) {
    return b != nullptr && yieldsTrait(*b);
  });
  return {before, before + static_cast<std::int32_t>(gained)};
}

DispositionConfirmation MakeTreasureDisposition(const CSeiryoku* clan,
                                                std::span<CBushou* const> employed,
                                                std::int32_t released) {
  DispositionConfirmation rows;
  rows.kind = DispositionConfirmation::Kind::kTreasures;
  // Takes the list size as it is, so a null entry would count here although the treasure count
  // skips it.
  rows.employed = static_cast<std::int32_t>(employed.size());
  rows.released = released;
  rows.last = CountDispositionTreasures(clan, employed);
  return rows;
}

DispositionConfirmation MakeTraitDisposition(
    const CSeiryoku* clan, std::span<CBushou* const> employed, std::span<CBushou* const> executed,
    std::int32_t released, const std::function<bool(const CBushou&)>& yieldsTrait) {
  // The starting figure is the sum of all trait values, not the number of traits held: values 2, 0
  // and 3 count as 5. A null clan leaves it at 0.
  std::int32_t traitSum = 0;
  if (clan != nullptr)
    for (std::int32_t i = 0; i < CSeiryoku::kTokuseiCount; ++i)
      traitSum += clan->GetTokuseiValue(i);
  DispositionConfirmation rows;
  rows.kind = DispositionConfirmation::Kind::kTraits;
  rows.employed = static_cast<std::int32_t>(employed.size());
  rows.executed = static_cast<std::int32_t>(executed.size());
  rows.released = released;
  rows.last = CountDispositionTraits(traitSum, executed, yieldsTrait);
  return rows;
}
