// The corps commands' checks and executions.
#include "game/command/strategy/gundan_commands.h"

#include "game/command/command_corps.h"
#include "game/command/officer_candidates.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_sources.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

// Tests whether the player can reform, found or dissolve a corps, carries the change out, and
// previews how bases and officers would be spread afterwards. The work starts from the player's
// command corps and its clan. The checks return a refusal text, while the executions test only
// that their records are usable, so a caller should run the check first. The changes themselves
// are made by the corps formation functions. The preview changes nothing in the world: it divides
// the clan's bases with PartitionClanBases and counts the officers in each group.
constexpr std::int32_t kGundanMsgNoReform = 17704;
constexpr std::int32_t kGundanMsgNoDissolve = 17720;
constexpr std::int32_t kGundanMsgTooMany = 17740;
constexpr std::int32_t kGundanMsgNoMainBase = 17698;
constexpr std::int32_t kGundanMsgNoCommander = 17741;
// A clan leads at most this many active corps.
constexpr std::int32_t kGundanMaxActive = 9;
constexpr std::int32_t kGundanMsgReformLog = 17717;
constexpr std::int32_t kGundanMsgNewSpeech = 15941;
constexpr std::int32_t kGundanMsgNewLog = 17701;
constexpr std::int32_t kGundanMsgDissolveSpeech = 15964;
constexpr std::int32_t kGundanMsgDissolveLog = 17723;
constexpr std::int32_t kGundanSeNew = 15;
constexpr std::int32_t kGundanLogCategory = 4;
// The clan effect that widens the lord corps' range, and the clan's corps outside control.
constexpr std::int32_t kGundanReachEffect = 59;
constexpr std::int32_t kGundanOutsideSlot = 1;

// The refusal of a corps command: the corps' advisor tells the lord.
bool GundanRefuse(std::string* text, std::int32_t msgId, const CGundan* corps,
                  const CSeiryoku* clan) {
  // A null text means the caller wants the answer alone. The result is false in either case, so a
  // check can return this call directly; the clan must not be null when a text is wanted.
  if (text != nullptr)
    *text = OrderMsg(msgId,
                     {MsgArg::Of(PickBestOfficer(corps, nullptr)), MsgArg::Of(clan->GetDaimyou())});
  return false;
}

// The reform and dissolve checks share this test and differ only in the message. An invalid clan
// fails without a text, because there is no lord to address, so callers must not expect one with
// every refusal.
bool GundanCheckActiveBases(std::string* text, std::int32_t msgId) {
  const CGundan* corps = GetPlayerCommandCorps();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return false;
  if (CollectClanBases(clan, nullptr, false) > 0) return true;
  return GundanRefuse(text, msgId, corps, clan);
}

// Reads the lord through the clan without a test, so each caller makes sure of the clan first.
void GundanPostLog(std::int32_t msgId, const CBushou* commander, const CSeiryoku* clan) {
  PostActionLog(kGundanLogCategory, 1,
                OrderMsg(msgId, {MsgArg::Of(commander), MsgArg::Of(clan->GetDaimyou())}).c_str(),
                clan);
}

// Compares by identity, and null never counts as listed, so a commander without a location can be
// tested directly.
bool GundanListHas(const std::vector<CKyoten*>& bases, const CMapObject* object) {
  return object != nullptr && std::find(bases.begin(), bases.end(), object) != bases.end();
}

// A base that appears twice would have its officers counted twice, so the lists handed in should
// hold each base once.
std::int32_t GundanOfficersOver(const std::vector<CKyoten*>& bases) {
  std::int32_t n = 0;
  for (const CKyoten* base : bases)
    if (const auto* residents = base != nullptr ? base->Residents(0) : nullptr)
      n += static_cast<std::int32_t>(residents->size());
  return n;
}

}  // namespace

// Found bases are appended to out, which is not cleared; a null out just counts. With
// includeInactive, an inactive corps also counts if it has no commander or one who is not the
// daimyou, so an inactive corps under the daimyou stays out either way.
std::int32_t CollectClanBases(const CSeiryoku* clan, std::vector<CKyoten*>* out,
                              bool includeInactive) {
  if (clan == nullptr) return 0;
  std::int32_t n = 0;
  for (CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    const CBushou* commander = corps->GetCommander();
    const bool counted =
        corps->IsActive() || (includeInactive && (commander == nullptr || !commander->IsDaimyou()));
    if (!counted) continue;
    for (CKyoten* base : corps->MemberBases()) {
      ++n;
      if (out != nullptr) out->push_back(base);
    }
  }
  return n;
}

bool CheckGundanReformPossible(std::string* text) {
  return GundanCheckActiveBases(text, kGundanMsgNoReform);
}

bool CheckGundanDissolvePossible(std::string* text) {
  return GundanCheckActiveBases(text, kGundanMsgNoDissolve);
}

// Offers bases of every corps with a valid commander, active or not, but leaves out the place
// where the lord is, the headquarters of a corps he commands and the excluded ones. Results are
// appended to out, and a clan other than the player's gives 0.
std::int32_t CollectMainBaseCandidates(const CSeiryoku* clan, const std::vector<CKyoten*>& excluded,
                                       std::vector<CKyoten*>* out) {
  if (!IsValidRecord(clan) || !clan->IsPlayer()) return 0;
  const CBushou* lord = clan->GetDaimyou();
  const CMapObject* lordAt = clan->GetDaimyouLocation();
  const auto isLordHeadquarters = [&](const CKyoten* base) {
    for (const CGundan* corps : clan->GetGundanList())
      if (corps != nullptr && corps->GetCommander() == lord && corps->GetHeadquarters() == base)
        return true;
    return false;
  };
  std::int32_t n = 0;
  for (CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr || !IsValidRecord(corps->GetCommander())) continue;
    for (CKyoten* base : corps->MemberBases()) {
      if (base == nullptr || base == lordAt || isLordHeadquarters(base) ||
          std::find(excluded.begin(), excluded.end(), base) != excluded.end())
        continue;
      ++n;
      if (out != nullptr) out->push_back(base);
    }
  }
  return n;
}

// The order of the tests decides which refusal the player hears when several apply: too many
// corps, then no main base, then no officer to lead.
bool CheckGundanNewPossible(std::string* text) {
  const CGundan* corps = GetPlayerCommandCorps();
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return false;
  // Only active corps count towards the limit: with 8 a ninth may still be founded, with 9 the
  // command is refused.
  if (CountActiveCorps(clan) >= kGundanMaxActive)
    return GundanRefuse(text, kGundanMsgTooMany, corps, clan);
  // Every existing headquarters is excluded, including those of inactive corps, so a new corps
  // cannot be founded on another's main base.
  std::vector<CKyoten*> headquarters;
  for (const CGundan* other : clan->GetGundanList())
    if (other != nullptr && other->GetHeadquarters() != nullptr)
      headquarters.push_back(other->GetHeadquarters());
  if (CollectMainBaseCandidates(clan, headquarters, nullptr) == 0)
    return GundanRefuse(text, kGundanMsgNoMainBase, corps, clan);
  // The officers a corps change may move are the personnel commands' candidates.
  if (ListPersonnelCandidates(clan, nullptr, nullptr, nullptr) == 0)
    return GundanRefuse(text, kGundanMsgNoCommander, corps, clan);
  return true;
}

// Without a valid clan or an active main base nothing happens and the caller is not told. The log
// entry is written only when the player leads the lord's corps.
void ExecuteGundanReform(const GundanCommandRequest& request) {
  CGundan* player = GetPlayerCommandCorps();
  CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan) || !IsActiveMapObject(request.mainBase)) return;
  GetSimPresentation().RefreshHud();
  ReorganizeGundan(clan, request.corps, request.mainBase, request.commander, request.bases);
  // Must follow the reorganization, so that the assignment starts from the bases as they are now
  // divided.
  AssignKyotenToGundan(clan, player->GetHeadquarters(), false);
  if (player->IsPlayerLordCorps()) GundanPostLog(kGundanMsgReformLog, request.commander, clan);
}

bool ExecuteGundanNew(const GundanCommandRequest& request) {
  CGundan* player = GetPlayerCommandCorps();
  CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  if (!IsValidRecord(request.commander) || !IsActiveMapObject(request.mainBase) ||
      !IsValidRecord(clan))
    return false;
  GetSimPresentation().RefreshHud();
  // A failed creation returns before the assignment, sound, speech and log, so nothing announces a
  // corps that was not founded.
  if (CreateGundanFromLordCorps(clan, request.mainBase, request.commander, request.bases) ==
      nullptr)
    return false;
  AssignKyotenToGundan(clan, player->GetHeadquarters(), false);
  if (player->IsPlayerLordCorps()) {
    PlayCommandSe(kGundanSeNew);
    SpeakBushou(request.commander, OrderMsg(kGundanMsgNewSpeech, {MsgArg::Of(request.commander),
                                                                  MsgArg::Of(clan->GetDaimyou())}));
    GundanPostLog(kGundanMsgNewLog, request.commander, clan);
  }
  return true;
}

void ExecuteGundanDissolve(const GundanCommandRequest& request) {
  const CGundan* player = GetPlayerCommandCorps();
  GetSimPresentation().RefreshHud();
  CGundan* corps = request.corps;
  if (!IsValidRecord(corps)) return;
  CSeiryoku* clan = corps->GetSeiryoku();
  // Speech and log come before the dissolution, since the commander and clan are read from the
  // corps while it still stands. When the player does not lead the lord's corps the report is
  // skipped, but the corps is still dissolved.
  if (player != nullptr && player->IsPlayerLordCorps() && clan != nullptr) {
    CBushou* commander = corps->GetCommander();
    SpeakBushou(commander, OrderMsg(kGundanMsgDissolveSpeech,
                                    {MsgArg::Of(commander), MsgArg::Of(clan->GetDaimyou())}));
    GundanPostLog(kGundanMsgDissolveLog, commander, clan);
  }
  DissolveIntoLordCorps(corps);
}

// Divides the clan's bases into those the headquarters can reach and the rest, each base appearing
// at most once in the two lists.
void PartitionClanBases(CKyoten* headquarters, CMapObject* lordLocation,
                        const std::vector<CKyoten*>& excluded, std::vector<CKyoten*>& inReach,
                        std::vector<CKyoten*>& outOfReach) {
  // Both lists are cleared before the clan is tested, so a missing headquarters or an invalid clan
  // leaves them empty and does not keep the caller's old contents.
  inReach.clear();
  outOfReach.clear();
  const CSeiryoku* clan = headquarters != nullptr ? headquarters->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return;
  // The lord's base goes in first without a range test or a look at the excluded list, so it
  // counts as in reach even when it was chosen for another corps.
  if (CKyoten* lordBase = AsKyoten(lordLocation)) inReach.push_back(lordBase);
  IKyotenSources* sources = GetKyotenSources();
  // Without a source object the range gets no bonus, and the partition still works with the plain
  // range.
  const std::int32_t bonus =
      sources != nullptr ? sources->GetClanEffect(clan, kGundanReachEffect, false) : 0;
  std::vector<CKyoten*> reach;
  CollectBasesInRange(headquarters, bonus, clan, &excluded, reach);
  // The lord's base may lie within range too; the test keeps it from being entered a second time.
  for (CKyoten* base : reach)
    if (!GundanListHas(inReach, base)) inReach.push_back(base);
  // Whatever no earlier step took falls out of reach. This walk covers inactive corps as well, so
  // bases outside the player's control are part of the second list.
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr && !GundanListHas(excluded, base) && !GundanListHas(inReach, base) &&
          !GundanListHas(outOfReach, base))
        outOfReach.push_back(base);
  }
}

// Figures that cannot be known yet keep their defaults: an invalid clan returns an untouched
// preview, and most after figures wait until a commander has been chosen.
GundanChangePreview PreviewGundanChange(GundanChange change, const GundanCommandRequest& request) {
  GundanChangePreview preview;
  const CGundan* player = GetPlayerCommandCorps();
  CSeiryoku* clan = player != nullptr ? player->GetSeiryoku() : nullptr;
  if (!IsValidRecord(clan)) return preview;
  const bool dissolve = change == GundanChange::Dissolve;
  std::vector<CKyoten*> excluded;
  // On a new or reformed corps the chosen bases leave the pool, because they go to that corps. A
  // dissolution hands bases back, so the request's list is ignored.
  if (!dissolve) excluded = request.bases;
  for (const CGundan* corps : clan->GetGundanList()) {
    // The player corps' own bases are what it may keep; the chosen corps' are redistributed.
    if (corps == nullptr || !corps->IsActive() || corps == player) continue;
    // On a reform or dissolution the chosen corps' present bases stay in the pool, so those not
    // chosen again fall to the player's corps or outside. A new corps has no present bases, so
    // request.corps is not looked at.
    if (change != GundanChange::New && corps == request.corps) continue;
    excluded.insert(excluded.end(), corps->MemberBases().begin(), corps->MemberBases().end());
  }
  std::vector<CKyoten*> inReach;
  std::vector<CKyoten*> outOfReach;
  PartitionClanBases(player->GetHeadquarters(), clan->GetDaimyouLocation(), excluded, inReach,
                     outOfReach);

  const CMapObject* commanderAt =
      request.commander != nullptr ? request.commander->GetLocationObject() : nullptr;
  // The after figures of a group the commander may be taken from.
  const auto after = [&](const std::vector<CKyoten*>& bases, GundanChangePreview::Figure& count,
                         GundanChangePreview::Figure& officers) {
    if (!dissolve && request.commander == nullptr) return;
    count.after = static_cast<std::int32_t>(bases.size());
    officers.after = GundanOfficersOver(bases);
    // The commander leaves this group for the changed corps: a group with 12 officers shows 11 if
    // he stands in one of its bases, and 12 if he does not.
    if (!dissolve && GundanListHas(bases, commanderAt)) --officers.after;
  };
  // For a dissolution the player's figures wait until a corps has been chosen, since before that
  // there is nothing to hand over.
  if (!dissolve || request.corps != nullptr) {
    preview.playerBases.now = player->CountKyoten(false);
    preview.playerOfficers.now = player->CountResidents(0);
    after(inReach, preview.playerBases, preview.playerOfficers);
  }
  if (const CGundan* outside = clan->GetGundan(kGundanOutsideSlot)) {
    preview.outsideBases.now = outside->CountKyoten(false);
    preview.outsideOfficers.now = outside->CountResidents(0);
  }
  after(outOfReach, preview.outsideBases, preview.outsideOfficers);

  // A corps still to be founded has no present state, so its now figures keep their defaults.
  if (change != GundanChange::New && request.corps != nullptr) {
    preview.changedBases.now = request.corps->CountKyoten(false);
    preview.changedOfficers.now = request.corps->CountResidents(0);
  }
  if (!dissolve && !request.bases.empty() && request.commander != nullptr) {
    preview.changedBases.after = static_cast<std::int32_t>(request.bases.size());
    // The commander joins the corps wherever he stands now. If the chosen bases hold 7 officers
    // and he is elsewhere, the result is 8; if he is in one of them he is already counted and it
    // stays 7.
    preview.changedOfficers.after =
        GundanOfficersOver(request.bases) + (GundanListHas(request.bases, commanderAt) ? 0 : 1);
  }
  return preview;
}
