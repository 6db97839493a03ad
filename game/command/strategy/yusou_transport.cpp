// The corps transport: availability, the candidate bases, the two pick tests, and the
// working copy's edits, apply and cancel.
#include "game/command/strategy/yusou_transport.h"

#include "game/command/corps_base_lists.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/map/map_object.h"
#include "game/world/turn/month_income.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

constexpr std::int32_t kYusouMsgNoBase = 17685;
constexpr std::int32_t kYusouMsgOtherClan = 17770;
constexpr std::int32_t kYusouMsgSourceCorps = 17747;
constexpr std::int32_t kYusouMsgUncontrolled = 17749;
constexpr std::int32_t kYusouMsgNotCandidate = 17750;
// Slot of the level that also tells whether the copy is loaded: ApplyYusouSettings writes nothing
// while it is unset.
constexpr std::size_t kHorseLevel = 1;

// Returns a clan only when both the corps and the clan are valid records, so a null result covers
// every unusable case for the callers.
const CSeiryoku* YusouClanOf(const CGundan* corps) {
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  return IsValidRecord(corps) && IsValidRecord(clan) ? clan : nullptr;
}

void YusouCopyBases(const GameList<CKyoten*>& bases, std::vector<CKyoten*>& out) {
  out.assign(bases.begin(), bases.end());
}

// The copy's levels as the transport amount reads them: an unset level is below 0.
std::array<std::int8_t, 4> YusouSignedLevels(const YusouSettings& settings) {
  std::array<std::int8_t, 4> levels{};
  // Everything above 3, including the unset 255, becomes -1: {2, 255, 0, 3} turns into {2, -1, 0,
  // 3}.
  for (std::size_t i = 0; i < levels.size(); ++i)
    levels[i] = settings.levels[i] <= 3 ? static_cast<std::int8_t>(settings.levels[i]) : -1;
  return levels;
}

}  // namespace

// The corps is looked up from the picked base on each call and not stored, so a base that changes
// corps while the copy is open changes the source with it.
CGundan* YusouSettings::SourceCorps() const {
  CGundan* corps = source != nullptr ? source->GetGundan() : nullptr;
  return IsValidRecord(corps) ? corps : nullptr;
}

CommandRefusal CheckYusouAvailable(const CGundan* playerCorps) {
  const CSeiryoku* clan = YusouClanOf(playerCorps);
  if (clan == nullptr) return CommandRefusal{CommandRefusal::kWithoutText, {}};
  // Passing no output list asks only for the number of bases.
  if (ListClanKyoten(clan, nullptr, nullptr, false) > 0) return CommandRefusal{};
  return RefuseForCorps(playerCorps, kYusouMsgNoBase);
}

void CollectTransportSourceBases(const CGundan* corps, std::vector<CKyoten*>& out) {
  out.clear();
  GameList<CKyoten*> bases;
  ListControlledKyoten(corps, &bases);
  YusouCopyBases(bases, out);
}

void CollectTransportTargetBases(const CGundan* corps, std::vector<CKyoten*>& out) {
  out.clear();
  GameList<CKyoten*> bases;
  ListTransportPartnerKyoten(corps, &bases);
  YusouCopyBases(bases, out);
}

CommandRefusal CheckYusouSourcePick(const CGundan* playerCorps, const CKyoten* base) {
  const CSeiryoku* clan = YusouClanOf(playerCorps);
  // A null or inactive base gets the same spoken refusal as a base of another clan, whereas the
  // destination pick refuses such a base without text.
  if (IsActiveMapObject(base) && clan != nullptr && base->GetSeiryoku() == clan)
    return CommandRefusal{};
  return RefuseForCorps(playerCorps, kYusouMsgOtherClan);
}

CommandRefusal CheckYusouDestinationPick(const CGundan* playerCorps, const YusouSettings& settings,
                                         const CKyoten* base,
                                         const std::vector<CKyoten*>& candidates) {
  const CSeiryoku* clan = YusouClanOf(playerCorps);
  const CGundan* source = settings.SourceCorps();
  if (!IsActiveMapObject(base) || clan == nullptr || source == nullptr)
    return CommandRefusal{CommandRefusal::kWithoutText, {}};
  const CGundan* corps = base->GetGundan();
  // The order decides which reason is given. The source corps comes first, so that its bases get
  // their own message; the candidate list comes last and catches what the general rules let
  // through.
  if (corps == source) return RefuseForCorps(playerCorps, kYusouMsgSourceCorps);
  if (base->GetSeiryoku() != clan) return RefuseForCorps(playerCorps, kYusouMsgOtherClan);
  if (!IsControlledGundan(corps)) return RefuseForCorps(playerCorps, kYusouMsgUncontrolled);
  if (std::find(candidates.begin(), candidates.end(), base) == candidates.end())
    return RefuseForCorps(playerCorps, kYusouMsgNotCandidate);
  return CommandRefusal{};
}

void SetYusouSource(YusouSettings& settings, CKyoten* base, std::int32_t clickX,
                    std::int32_t clickY) {
  const CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  // Returns before anything is written, so an unusable pick leaves the loaded copy as it was.
  if (!IsValidRecord(corps)) return;
  settings.source = base;
  settings.clickX = clickX;
  settings.clickY = clickY;
  settings.destination = corps->GetTransportPartner();
  for (std::size_t i = 0; i < settings.levels.size(); ++i)
    settings.levels[i] = static_cast<std::uint8_t>(
        corps->GetTransportLevel(static_cast<TransportGood>(static_cast<std::int32_t>(i))));
  // The same automatic state that ApplyYusouSettings hands back to the corps.
  settings.automatic = (corps->GetFlags() & 0x80u) != 0;
}

void SetYusouDestination(YusouSettings& settings, const CKyoten* picked) {
  CGundan* corps = picked != nullptr ? picked->GetGundan() : nullptr;
  // Picking nothing clears the destination, while a base without a valid corps keeps the previous
  // one.
  if (picked == nullptr || IsValidRecord(corps)) settings.destination = corps;
}

// Source, click point and automatic mode are not touched here, so ApplyYusouSettings has to clear
// the source itself.
void ResetYusouSettings(YusouSettings& settings) {
  settings.destination = nullptr;
  settings.levels.fill(YusouSettings::kUnsetLevel);
}

void ToggleYusouAutomatic(YusouSettings& settings) {
  const CGundan* corps = settings.SourceCorps();
  if (corps == nullptr) return;
  // Switching off keeps the destination and levels that were worked out, as a start for manual
  // edits. Switching on replaces whatever was set by hand.
  if (settings.automatic) {
    settings.automatic = false;
    return;
  }
  std::int8_t levels[4] = {};
  settings.destination = FindSupplyRecipient(corps, levels);
  // The clamp has to come before the cast: a -1 stored directly as an unsigned byte would be 255
  // and read as unset, while clamped it becomes 0.
  for (std::size_t i = 0; i < settings.levels.size(); ++i)
    settings.levels[i] = static_cast<std::uint8_t>(std::clamp<std::int32_t>(levels[i], 0, 3));
  settings.automatic = true;
}

void DeleteYusouDestination(YusouSettings& settings) {
  settings.destination = nullptr;
  // Zero and not unset: the horse level must count as loaded, or ApplyYusouSettings would skip the
  // write and the old instruction would stay.
  settings.levels.fill(0);
}

void SetYusouLevel(YusouSettings& settings, TransportGood good, std::int32_t level) {
  const auto i = static_cast<std::size_t>(good);
  if (i < settings.levels.size() && level >= 0 && level <= 3)
    settings.levels[i] = static_cast<std::uint8_t>(level);
}

bool CanConfirmYusou(const YusouSettings& settings) {
  // Having no destination is a valid choice, as it removes the transport. With one, {0, 1, 0, 0}
  // passes and {0, 0, 0, 0} does not; unset levels do not count as chosen.
  if (settings.destination == nullptr) return true;
  return std::any_of(settings.levels.begin(), settings.levels.end(),
                     [](std::uint8_t level) { return level >= 1 && level <= 3; });
}

void ApplyYusouSettings(YusouSettings& settings) {
  // The corps is fetched first because it depends on source, which is cleared below. The copy is
  // emptied whether or not anything was written, so a second call does nothing.
  CGundan* corps = settings.SourceCorps();
  if (corps != nullptr && settings.levels[kHorseLevel] != YusouSettings::kUnsetLevel) {
    const std::array<std::int8_t, 4> levels = YusouSignedLevels(settings);
    SetTransportInstruction(corps, settings.destination, levels.data(), settings.automatic);
  }
  settings.source = nullptr;
  ResetYusouSettings(settings);
}

void CancelYusouSettings(YusouSettings& settings) {
  // Must come first: it unsets the horse level, which makes the apply step skip its write and
  // merely clear the source. In the opposite order the edits would be saved.
  ResetYusouSettings(settings);
  ApplyYusouSettings(settings);
}

std::int32_t YusouAmount(const YusouSettings& settings, TransportGood good) {
  const std::array<std::int8_t, 4> levels = YusouSignedLevels(settings);
  return CalcYusouAmount(settings.SourceCorps(), good, levels.data());
}
