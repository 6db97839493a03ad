// The conquest directive: availability, the candidate bases, the three pick tests, and the
// pending copy's load, apply and cancel.
#include "game/command/strategy/kouryaku_directive.h"

#include "game/command/corps_base_lists.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/hostility_predicates.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_passes.h"
#include "game/world/corps/gundan_services.h"
#include "game/world/map/map_object.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

constexpr std::int32_t kKouryakuMsgNoBase = 15886;
constexpr std::int32_t kKouryakuMsgNotOwnBase = 17569;
constexpr std::int32_t kKouryakuMsgLordCorps = 17707;
constexpr std::int32_t kKouryakuMsgOwnClanTarget = 17424;
constexpr std::int32_t kKouryakuMsgNotAttackable = 17425;
constexpr std::int32_t kKouryakuMsgNotCandidate = 17750;
constexpr std::int32_t kKouryakuMsgEditedCorps = 17747;
constexpr std::int32_t kKouryakuMsgEnemyAssist = 17748;
constexpr std::int32_t kKouryakuMsgUncontrolled = 17749;
// The permission kinds of a corps slot.
constexpr std::int32_t kChangeLordPermission = 0;
constexpr std::int32_t kMoveOfficerPermission = 1;

// Null unless both the corps and its clan are valid records, which lets the callers cover both
// cases with a single null test.
const CSeiryoku* KouryakuClanOf(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  return IsValidRecord(corps) && IsValidRecord(clan) ? clan : nullptr;
}

// The commander must exist before the comparison; otherwise a corps without a commander in a clan
// without a lord would match null against null and count as led by the lord.
bool KouryakuLedByLord(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  return clan != nullptr && corps->GetCommander() != nullptr &&
         corps->GetCommander() == clan->GetDaimyou();
}

// Compares pointers in a linear search. It answers the candidate tests of the picks and also keeps
// duplicates out while the lists are built.
bool KouryakuIsCandidate(const std::vector<CKyoten*>& candidates, const CKyoten* base) {
  return std::find(candidates.begin(), candidates.end(), base) != candidates.end();
}

// Adds to what out already holds and keeps the first occurrence: corps with the bases A, B and B,
// C give A, B, C. The caller clears the list.
void KouryakuAppendMemberBases(const std::vector<CGundan*>& corpsList, std::vector<CKyoten*>& out) {
  for (const CGundan* corps : corpsList) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr && !KouryakuIsCandidate(out, base)) out.push_back(base);
  }
}

}  // namespace

CommandRefusal CheckKouryakuAvailable(const CGundan* playerCorps) {
  const CSeiryoku* clan = KouryakuClanOf(playerCorps);
  if (clan == nullptr) return CommandRefusal{CommandRefusal::kWithoutText, {}};
  // No list is handed over; only the number of bases found matters.
  if (ListClanKyoten(clan, nullptr, nullptr, true) > 0) return CommandRefusal{};
  return RefuseForCorps(playerCorps, kKouryakuMsgNoBase);
}

void CollectKouryakuTargetBases(const CGundan* corps, std::vector<CKyoten*>& out) {
  // Cleared before the early return, so a failed lookup cannot leave the candidates of a
  // previously picked corps in the list.
  out.clear();
  IGundanServices* services = GetGundanServices();
  if (services == nullptr || !IsValidRecord(corps)) return;
  std::vector<CGundan*> rivals;
  services->CollectRivalCandidates(corps, &rivals);
  KouryakuAppendMemberBases(rivals, out);
}

void CollectKouryakuAssistBases(const CGundan* corps, std::vector<CKyoten*>& out) {
  out.clear();
  IGundanServices* services = GetGundanServices();
  if (services == nullptr || !IsValidRecord(corps)) return;
  std::vector<CGundan*> partners;
  services->CollectCooperationCandidates(corps, &partners);
  KouryakuAppendMemberBases(partners, out);
}

// Ownership is tested before leadership, so a base of another clan answers 17569 whoever leads its
// corps.
CommandRefusal CheckKouryakuCorpsPick(const CGundan* playerCorps, const CKyoten* base) {
  const CSeiryoku* clan = KouryakuClanOf(playerCorps);
  if (!IsActiveMapObject(base) || clan == nullptr)
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  if (base->GetSeiryoku() != clan) return RefuseForCorps(playerCorps, kKouryakuMsgNotOwnBase);
  if (KouryakuLedByLord(base->GetGundan()))
    return RefuseForCorps(playerCorps, kKouryakuMsgLordCorps);
  return CommandRefusal{};
}

// The tests run from the general to the particular: own clan, then hostility, then the list. A
// hostile base missing from candidates therefore gets 17750 and not 17425. The list comes from the
// caller and is not rebuilt here, so it must belong to the corps being edited.
CommandRefusal CheckKouryakuTargetPick(const CGundan* playerCorps, const CKyoten* base,
                                       const std::vector<CKyoten*>& candidates) {
  const CSeiryoku* clan = KouryakuClanOf(playerCorps);
  if (!IsActiveMapObject(base) || clan == nullptr)
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  if (base->GetSeiryoku() == clan) return RefuseForCorps(playerCorps, kKouryakuMsgOwnClanTarget);
  if (!IsKyotenHostileTo(base, clan)) return RefuseForCorps(playerCorps, kKouryakuMsgNotAttackable);
  if (!KouryakuIsCandidate(candidates, base))
    return RefuseForCorps(playerCorps, kKouryakuMsgNotCandidate);
  return CommandRefusal{};
}

CommandRefusal CheckKouryakuAssistPick(const CGundan* playerCorps, const CGundan* edited,
                                       const CKyoten* base,
                                       const std::vector<CKyoten*>& candidates) {
  const CSeiryoku* clan = KouryakuClanOf(playerCorps);
  if (!IsActiveMapObject(base) || clan == nullptr || !IsValidRecord(edited))
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  const CGundan* corps = base->GetGundan();
  // The comparison is by corps, so every base of the edited corps is refused, not just the one it
  // was picked through. A base without a corps cannot match, because edited is already known to be
  // valid.
  if (corps == edited) return RefuseForCorps(playerCorps, kKouryakuMsgEditedCorps);
  if (IsKyotenHostileTo(base, clan)) return RefuseForCorps(playerCorps, kKouryakuMsgEnemyAssist);
  // A corps led by the lord passes even when it is not active; a corps under another commander
  // must be active. The null test comes first because IsActive is called on the pointer.
  if (corps == nullptr || (!KouryakuLedByLord(corps) && !corps->IsActive()))
    return RefuseForCorps(playerCorps, kKouryakuMsgUncontrolled);
  if (!KouryakuIsCandidate(candidates, base))
    return RefuseForCorps(playerCorps, kKouryakuMsgNotCandidate);
  return CommandRefusal{};
}

// Both early returns come before the first write, so a rejected base leaves the copy exactly as it
// was, including a directive loaded earlier.
void LoadKouryakuSettings(KouryakuSettings& settings, CKyoten* base, std::int32_t clickX,
                          std::int32_t clickY) {
  if (!IsActiveMapObject(base)) return;
  const CGundan* corps = base->GetGundan();
  if (!IsValidRecord(corps)) return;
  settings.base = base;
  settings.clickX = clickX;
  settings.clickY = clickY;
  settings.target = corps->GetRivalCorps();
  settings.assist = corps->GetCooperatingCorps();
  // This field doubles as the loaded mark: IsLoaded is true for any value but -1.
  settings.attackOthers = corps->GetSettingA();
  settings.priority = corps->GetSettingB();
  // Each mask tests one bit: flags 0x06 load both choices as true, 0x04 only assimilate.
  settings.appease = (corps->GetFlags() & 0x02u) != 0;
  settings.assimilate = (corps->GetFlags() & 0x04u) != 0;
  settings.changeLord = corps->IsDelegated(kChangeLordPermission);
  settings.moveOfficer = corps->IsDelegated(kMoveOfficerPermission);
  settings.innovation = corps->GetInstructionParameter();
}

void ResetKouryakuSettings(KouryakuSettings& settings) { settings = KouryakuSettings{}; }

// The corps is looked up from the base again at this point, not kept from the load, so the
// directive goes to the corps that holds the base now. Nothing is written unless the copy is
// loaded and that corps is valid.
void ApplyKouryakuSettings(KouryakuSettings& settings) {
  CGundan* corps = settings.base != nullptr ? settings.base->GetGundan() : nullptr;
  if (settings.IsLoaded() && IsValidRecord(corps)) {
    SetCorpsInstruction(corps, settings.target, settings.assist, settings.attackOthers,
                        settings.priority, settings.appease, settings.assimilate,
                        settings.innovation);
    // The permissions live in the player's corps slots: a computer clan's corps has none,
    // and writing its slot index there would change a player corps' permission.
    if (corps->IsPlayerClan()) {
      corps->SetDelegated(kChangeLordPermission, settings.changeLord);
      corps->SetDelegated(kMoveOfficerPermission, settings.moveOfficer);
    }
  }
  // Outside the condition, so the copy is emptied even when nothing could be written, and a second
  // call has nothing left to apply.
  ResetKouryakuSettings(settings);
}

// The order matters: the reset sets base to null and attackOthers to -1, so the apply that follows
// skips its writes and only resets once more. Applying first would write the directive that is to
// be dropped.
void CancelKouryakuSettings(KouryakuSettings& settings) {
  ResetKouryakuSettings(settings);
  ApplyKouryakuSettings(settings);
}

// An invalid corps answers false, the same as an unrestricted one. The validity test must stay
// first because it guards the call to IsActive.
bool IsKouryakuEditRestricted(const CGundan* corps) {
  return IsValidRecord(corps) && !corps->IsActive() && !KouryakuLedByLord(corps);
}
