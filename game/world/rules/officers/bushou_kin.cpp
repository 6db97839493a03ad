/*
 * Takes an officer's under-age children along when his clan changes, and derives an officer's life
 * status from the game's start year. ChangeBushouCorpsLinks compares the clans behind the old and
 * the new corps, gathers the children with CollectFollowingKin, takes each one off its present
 * clan's under-age list and hands it to JoinSeiryoku. The old corps is read from the officer
 * himself, so the call has to come before his corps is changed. UpdateBushouLifeStatus stands
 * apart from this and works from the game state and the officer's birth and death years.
 */
#include "game/world/rules/officers/bushou_kin.h"

#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr std::int32_t kMsgKinLeaves = 5199;
constexpr std::int32_t kKinReportCategory = 4;
// Officers of this id range stay behind when their parent joins another clan.
constexpr std::int32_t kKinStayingIdRange = 3;
constexpr std::int32_t kLifeStatusPlayMode = 32;
constexpr std::int32_t kAdultAge = 15;

CSeiryoku* KinClanOfCorps(const CGundan* corps) {
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

// With father A and a living adoptive parent B, the child goes with B and not with A; once B is
// gone it goes with A again. The id range matters only when there is a new corps to go to.
bool IsChildFollowing(const CBushou* child, const CBushou* parent, bool newCorps) {
  if (child == nullptr || child == parent) return false;
  const bool second = child->adoptiveParent == parent;
  const bool first = child->father == parent &&
                     (child->adoptiveParent == nullptr || child->adoptiveParent->IsGone());
  if (!second && !first) return false;
  return !newCorps || GetBushouIdRange(child) != kKinStayingIdRange;
}

// The children of the officer, ordered by id.
std::vector<CBushou*> CollectFollowingKin(CBushou* officer, bool newCorps) {
  std::vector<CBushou*> children;
  if (officer->GetGundan() != nullptr) {
    // The clan's list is already limited to under-age officers, so only the parent test is needed,
    // while the world's list needs the validity and age tests too. A corps without a clan yields
    // no children, because the world is searched only when the officer has no corps.
    if (const CSeiryoku* clan = KinClanOfCorps(officer->GetGundan()); clan != nullptr)
      for (CBushou* child : clan->GetUnderage())
        if (IsChildFollowing(child, officer, newCorps)) children.push_back(child);
  } else if (const CWorld* world = GetWorld(); world != nullptr) {
    for (CBushou* child : world->GetBushouList())
      if (IsValidRecord(child) && child->IsUnderage() && IsChildFollowing(child, officer, newCorps))
        children.push_back(child);
  }
  std::sort(children.begin(), children.end(),
            [](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  // The sort has put repeated entries of one child side by side, which unique needs to drop them;
  // each child is then moved and reported once.
  children.erase(std::unique(children.begin(), children.end()), children.end());
  return children;
}

// A clan report (entry kind 4) of the player's clan.
void ReportKinLeaving(const CBushou* parent, const CBushou* child, const CSeiryoku* clan) {
  const CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
  if (state == nullptr || state->GetPlayerSeiryoku() != clan) return;
  const std::array<MsgArg, 3> args = {MsgArg::Of(parent), MsgArg::Of(child),
                                      MsgArg::Of(clan->GetDaimyou())};
  const char* text = GetSimPresentation().GetMsg(kMsgKinLeaves, args.data(),
                                                 static_cast<std::int32_t>(args.size()));
  PostActionLog(kKinReportCategory, 0, text, clan);
}

}  // namespace

void ChangeBushouCorpsLinks(CBushou* officer, CGundan* corps, bool keep, bool report) {
  if (officer == nullptr) return;
  CSeiryoku* oldClan = KinClanOfCorps(officer->GetGundan());
  CSeiryoku* newClan = KinClanOfCorps(corps);
  // Compares clans, not corps: a move between two corps of one clan leaves the children where they
  // are.
  if (oldClan == newClan) return;
  if (keep && officer->GetGundan() != nullptr) return;
  if (!IsValidRecord(oldClan) && !IsValidRecord(newClan)) return;
  // The loop runs over a separate vector, so taking a child off the clan's under-age list cannot
  // disturb it.
  for (CBushou* child : CollectFollowingKin(officer, corps != nullptr)) {
    if (child->GetGundan() != nullptr) {
      // The clan left is the child's own, found through its corps, and it is also the one the
      // report is checked against.
      if (CSeiryoku* childClan = KinClanOfCorps(child->GetGundan()); childClan != nullptr) {
        childClan->RemoveUnderage(child);
        if (report) ReportKinLeaving(officer, child, childClan);
      }
    }
    JoinSeiryoku(child, corps != nullptr ? newClan : nullptr);
  }
}

void UpdateBushouLifeStatus(CBushou* officer) {
  if (officer == nullptr) return;
  const CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
  if (state == nullptr) return;
  const std::int32_t start = state->GetStartType();
  const bool fixedStart = start == 1 || start == 2 || start == 4 || start == 5 || start == 6;
  if (fixedStart && state->GetPlayMode() != kLifeStatusPlayMode) return;
  // Born 1540 and died 1580: a start in 1539 gives not born, 1554 under age (14), 1555 and 1580
  // adult, 1581 gone. An adult who is already a ronin keeps that status.
  const std::int32_t year = state->GetStartDate().year;
  if (year > officer->deathYear)
    officer->SetStatus(BushouStatus::Gone);
  else if (year < officer->birthYear)
    officer->SetStatus(BushouStatus::NotBorn);
  else if (year - officer->birthYear < kAdultAge)
    officer->SetStatus(BushouStatus::Underage);
  else if (!officer->IsRonin())
    officer->SetStatus(BushouStatus::General);
}
