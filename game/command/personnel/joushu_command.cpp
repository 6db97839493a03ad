// The castellan appointment command's checks, questions and execution.
#include "game/command/personnel/joushu_command.h"

#include "game/command/command_corps.h"
#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/command/strategy/idou_command.h"
#include "game/resource/text_tables.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/meirei_registry.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/kinds/officer_moves.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::int32_t kJoushuMsgOnlyLordBase = 16509;
constexpr std::int32_t kJoushuMsgLordEngaged = 16432;
constexpr std::int32_t kJoushuMsgAllEngaged = 16508;
constexpr std::int32_t kJoushuMsgNoCandidate = 16448;
// The next four texts are the refusals of IsJoushuBasePickable, each with the base as its sole
// argument.
constexpr std::int32_t kJoushuMsgOtherClan = 18828;
constexpr std::int32_t kJoushuMsgEngaged = 18627;
constexpr std::int32_t kJoushuMsgLordBase = 18826;
constexpr std::int32_t kJoushuMsgAlreadyCastellan = 18628;
constexpr std::int32_t kJoushuMsgBusy = 17324;
constexpr std::int32_t kJoushuMsgCorpsLed = 18811;
constexpr std::int32_t kJoushuMsgCorpsDissolved = 18812;
constexpr std::int32_t kJoushuMsgThere = 16421;
constexpr std::int32_t kJoushuMsgTravels = 16495;
constexpr std::int32_t kJoushuMsgLog = 18630;
constexpr std::int32_t kJoushuMsgMerged = 17385;
constexpr std::int32_t kJoushuSeIssued = 15;
constexpr std::int32_t kJoushuLogCategory = 4;

// A clan whose record is not valid is turned into null, so callers need no more than a null test.
CSeiryoku* JoushuPlayerClan() {
  const CGundan* corps = GetPlayerCommandCorps();
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  return IsValidRecord(clan) ? clan : nullptr;
}

// The clan must not be null. Null corps and bases are left out, so the callers' predicates can use
// each entry directly.
std::vector<CKyoten*> JoushuClanBases(const CSeiryoku* clan) {
  std::vector<CKyoten*> bases;
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CKyoten* base : corps->MemberBases())
      if (base != nullptr) bases.push_back(base);
  }
  return bases;
}

bool JoushuAsk(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const std::vector<MsgArg> list(args);
  // Any answer other than 1 counts as a No.
  return GetSimPresentation().Ask(msgId, list, 0) == 1;
}

// The result is false in every case, so a test can write the text and refuse in one return
// statement.
bool JoushuRefuse(std::string* reason, std::int32_t msgId, const CKyoten* base) {
  if (reason != nullptr) *reason = OrderMsg(msgId, {MsgArg::Of(base)});
  return false;
}

// The base the officer left keeps a castellan who still stands there, else picks one.
void JoushuRefillLeftBase(CKyoten* left) {
  // The caller passes the place through AsKyoten, so a place that is no base ends here.
  if (left == nullptr) return;
  const CBushou* castellan = left->GetJoushu();
  if (castellan == nullptr || castellan->GetLocationObject() != left) PickJoushu(left, nullptr);
}

}  // namespace

bool IsJoushuCandidate(const CBushou* officer, const CSeiryoku* clan,
                       const CMapObject* lordLocation) {
  if (officer == nullptr || clan == nullptr || !officer->IsGeneral()) return false;
  // An officer in a unit or an order is turned away by the kind of his location, before the map
  // object he stands at is looked up.
  const EntityKind kind = officer->location.GetKind();
  if (kind == EntityKind::Butai || kind == EntityKind::Meirei) return false;
  if (IsInKaisen(officer->GetLocationObject())) return false;
  if (officer->IsDaimyou() || officer == clan->GetDaimyou()) return false;
  // An officer without a post needs no further test. A castellan of A in a clan holding A and the
  // lord's base B fails, as neither is open to him; a third base C outside any engagement, with
  // another castellan or none, lets him pass.
  if (!officer->IsJoushu()) return true;
  const std::vector<CKyoten*> bases = JoushuClanBases(clan);
  return std::any_of(bases.begin(), bases.end(), [&](const CKyoten* base) {
    return base != lordLocation && base->GetJoushu() != officer && !IsInKaisen(base);
  });
}

void CollectJoushuCandidates(const CSeiryoku* clan, std::vector<CBushou*>& out) {
  // The list is emptied before the null test, so a missing clan yields no candidates rather than
  // leftovers of an earlier call.
  out.clear();
  if (clan == nullptr) return;
  const CMapObject* lordLocation = clan->GetDaimyouLocation();
  for (const CGundan* corps : clan->GetGundanList()) {
    if (corps == nullptr) continue;
    for (CBushou* officer : corps->Officers())
      if (IsJoushuCandidate(officer, clan, lordLocation)) out.push_back(officer);
  }
}

CommandRefusal CheckJoushuPossible() {
  const CGundan* corps = GetPlayerCommandCorps();
  const CSeiryoku* clan = JoushuPlayerClan();
  if (corps == nullptr || clan == nullptr) return {CommandRefusal::kWithoutText, {}};
  const CMapObject* lordLocation = clan->GetDaimyouLocation();
  std::vector<CKyoten*> others = JoushuClanBases(clan);
  // The lord's location is taken out because his base cannot be given away. If he stands at none
  // of the clan's bases, nothing is removed.
  std::erase(others, lordLocation);
  std::vector<CBushou*> candidates;
  std::int32_t msgId = 0;
  // The empty list has to be tested first: all_of is true for an empty range, so the clan would
  // otherwise get the text about engaged bases.
  if (others.empty()) {
    msgId = kJoushuMsgOnlyLordBase;
  } else if (IsInKaisen(lordLocation)) {
    msgId = kJoushuMsgLordEngaged;
  } else if (std::all_of(others.begin(), others.end(),
                         [](const CKyoten* base) { return IsInKaisen(base); })) {
    msgId = kJoushuMsgAllEngaged;
  } else if (CollectJoushuCandidates(clan, candidates); candidates.empty()) {
    msgId = kJoushuMsgNoCandidate;
  }
  if (msgId == 0) return {};
  CommandRefusal refusal{
      msgId, {MsgArg::Of(PickBestOfficer(corps, nullptr)), MsgArg::Of(clan->GetDaimyou())}};
  // The text for no candidate takes two arguments, the speaker and the lord; the other three also
  // take the clan.
  if (msgId != kJoushuMsgNoCandidate) refusal.args.push_back(MsgArg::Of(clan));
  return refusal;
}

bool IsJoushuBasePickable(const CKyoten* base, std::string* reason) {
  const CSeiryoku* clan = JoushuPlayerClan();
  if (base == nullptr || clan == nullptr) return false;
  if (base->GetSeiryoku() != clan) return JoushuRefuse(reason, kJoushuMsgOtherClan, base);
  if (IsInKaisen(base)) return JoushuRefuse(reason, kJoushuMsgEngaged, base);
  if (base == clan->GetDaimyouLocation()) return JoushuRefuse(reason, kJoushuMsgLordBase, base);
  std::vector<CBushou*> candidates;
  CollectJoushuCandidates(clan, candidates);
  // With two or more candidates the base stays open even if its castellan is among them, since
  // another officer can replace him. An empty list passes here; CheckJoushuPossible is what
  // refuses it.
  if (candidates.size() == 1 && candidates.front() == base->GetJoushu())
    return JoushuRefuse(reason, kJoushuMsgAlreadyCastellan, base);
  return true;
}

bool ConfirmJoushuBushou(JoushuRequest& request, CBushou* officer) {
  const CKyoten* base = request.base;
  if (officer == nullptr || base == nullptr) return false;
  const CMeirei* task = officer->GetMeirei();
  // An officer already at the base is not asked about his task, because IssueJoushuAppointment
  // does not take him off it in that case.
  if (officer->GetLocationObject() != base && task != nullptr &&
      !JoushuAsk(kJoushuMsgBusy,
                 {MsgArg::Of(officer), MsgArg::Text(GetTaskKindLabel(task->GetKind()))}))
    return false;
  const CGundan* own = officer->GetGundan();
  // The flag is cleared before the corps questions, so a Yes given for another officer does not
  // carry over. After a No to either question it stays false and the officer list is untouched.
  request.dissolve = false;
  if (own != nullptr && own != base->GetGundan() && officer->IsGundanchou()) {
    const std::vector<CKyoten*> bases(own->MemberBases().begin(), own->MemberBases().end());
    const std::vector<const CBushou*> without = {officer};
    // The search covers the bases of his present corps with him left out. No result means the
    // corps would have no leader once he goes.
    if (PickBestOfficerOfBases(bases, &without) != nullptr) {
      if (!JoushuAsk(kJoushuMsgCorpsLed, {MsgArg::Of(officer)})) return false;
    } else {
      if (!JoushuAsk(kJoushuMsgCorpsDissolved, {MsgArg::Of(officer)})) return false;
      request.dissolve = true;
    }
  }
  // The list is replaced, not extended, so the front officer that IssueJoushuAppointment appoints
  // is the one just confirmed.
  request.officers = {officer};
  return true;
}

// Officers are appended and the list is not cleared, so the caller can put in names of its own
// first.
void CollectLeavingOfficers(const CGundan* corps, std::vector<const CBushou*>& out) {
  const CWorld* world = GetWorld();
  const IMeireiRegistry* registry = world != nullptr ? world->GetMeireiRegistry() : nullptr;
  if (corps == nullptr || registry == nullptr) return;
  registry->ForEach([&](CMeirei* order) {
    if (order == nullptr || !order->IsKind(CMeireiIdou::kKind) || order->GetGundan() != corps)
      return;
    const CEntityRef* target = order->GetFirstTarget();
    const CKyoten* destination = target != nullptr ? AsKyoten(target->GetMapObject()) : nullptr;
    // A move to something other than a base is ignored, and so is one to a base of the same corps,
    // whose officers stay available to lead it.
    if (destination == nullptr || destination->GetGundan() == corps) return;
    for (const CBushou* officer : order->Officers())
      if (officer != nullptr) out.push_back(officer);
  });
}

void IssueJoushuAppointment(const JoushuRequest& request, CGundan* corps, bool playerFlag) {
  ISimPresentation& ui = GetSimPresentation();
  ui.RefreshHud();
  CKyoten* base = request.base;
  CBushou* officer = request.officers.empty() ? nullptr : request.officers.front();
  if (base == nullptr || officer == nullptr) return;
  // Place and corps are read before any order or corps change below, because the base and the
  // corps he leaves are dealt with after he has been moved.
  CMapObject* place = officer->GetLocationObject();
  CGundan* oldCorps = officer->GetGundan();
  const bool there = place == base;
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  // This block holds sound, speech and log only. Without the player flag the appointment is still
  // carried out in full.
  if (playerFlag && corps != nullptr && corps->IsPlayerClan()) {
    PlayCommandSe(kJoushuSeIssued);
    const CBushou* lord = LordOfBushou(officer);
    SpeakBushou(officer, there ? OrderMsg(kJoushuMsgThere, {MsgArg::Of(officer), MsgArg::Of(lord)})
                               : OrderMsg(kJoushuMsgTravels, {MsgArg::Of(officer), MsgArg::Of(lord),
                                                              MsgArg::Of(base)}));
    PostActionLog(kJoushuLogCategory, 0,
                  OrderMsg(kJoushuMsgLog, {MsgArg::Of(officer), MsgArg::Of(base)}).c_str(), clan);
  }
  // Earlier transfers lose their claim to the post before the officer's own travel order exists,
  // so the clearing cannot touch that order.
  ClearCastellanOnArrival(clan, base);
  if (there) {
    RefreshBasePostsKeepKaihatsu(base, officer, false);
  } else {
    IGameRules* rules = GetGameRules();
    CGundan* baseCorps = base->GetGundan();
    // His old task goes first: the travel order must not take him while he still works.
    if (rules != nullptr) {
      rules->LeaveCurrentOrder(officer);
      rules->CreateStayOrder(officer, place, base);
      if (oldCorps != baseCorps) rules->MoveBushou(officer, baseCorps);
    }
    // The last argument is true while he is still to arrive, and false in the branch where he
    // already stands at the base.
    RefreshBasePostsKeepKaihatsu(base, officer, true);
    // The left base is looked at after his travel order is made, so the check uses where its
    // castellan stands now. He may have been that castellan himself.
    JoushuRefillLeftBase(AsKyoten(place));
    if (oldCorps != nullptr && oldCorps != baseCorps) {
      if (request.dissolve) {
        // The log goes out before the merge because it reads the name and clan from the corps
        // about to be merged away.
        PostActionLog(kJoushuLogCategory, 1,
                      OrderMsg(kJoushuMsgMerged, {MsgArg::Text(oldCorps->GetName())}).c_str(),
                      oldCorps->GetSeiryoku());
        if (rules != nullptr) rules->MergeGundanInto(oldCorps, nullptr);
      } else {
        // The officer heads the list, followed by those already on their way to other corps, so
        // the new commander is chosen without them. This runs for any change of corps, whether or
        // not he commanded the old one.
        std::vector<const CBushou*> leaving = {officer};
        CollectLeavingOfficers(oldCorps, leaving);
        ReselectCommander(oldCorps, &leaving);
      }
    }
  }
  ui.RequestView(ISimPresentation::ViewRequest::kRefreshGameView, nullptr, 0);
}
