// Lord succession: the heir's choice (the succession order, or the player's pick), its
// announcement, the marriage ties that do not outlive it, the heir's installation and the
// lordship traits passed on.
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/decisions/officer_choice.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/officers/succession.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/rules/bases/kyoten_transfer.h"
#include "game/world/rules/clans/clan_rules.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/rules/clans/clan_tokusei_stock.h"
#include "game/world/rules/corps/meirei_transfer.h"
#include "game/world/rules/lifecycle/hime_rules.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_creation.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/rules/world_small_rules.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/stratagems/keiryaku_month.h"
#include "game/world/stratagems/keiryaku_pass.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <string>

namespace {

// Used only when the clan has neither kin nor any other officer left: the heir is then created as
// a child of the former lord.
constexpr std::int32_t kHeirCreatedKind = 6;
constexpr std::int32_t kSuccessionSound = 12;
constexpr std::int32_t kSuccessionLogMsg = 18741;           // (heir, clan)
constexpr std::int32_t kSuccessionSpeechMsg = 16465;        // (heir, former lord)
constexpr std::int32_t kSuccessionBoxMsg = 18743;           // (heir, former lord)
constexpr std::int32_t kSuccessionMaidenLogMsg = 18744;     // (clan)
constexpr std::int32_t kSuccessionMaidenSpeechMsg = 16466;  // (maiden, heir)
constexpr std::int32_t kSuccessionTieLostMsg = 18114;       // (other clan, this clan)
constexpr std::int32_t kSuccessionAdvisorMsg = 16482;       // (speaker, the corps' lord)
constexpr std::int32_t kSuccessionConfirmMsg = 15806;       // (picked, lord)
// Indices into an officer's chuuseiFactors. Factor 0 is only read here, 14 goes to the former lord
// and 15 to those of his kin who resent the heir.
constexpr std::int32_t kSuccessionFactorAffinity = 0;
constexpr std::int32_t kSuccessionFactorRetired = 14;
constexpr std::int32_t kSuccessionFactorSuccessor = 15;
constexpr std::int32_t kHeirSuccessionDate = 2;  // the clan's succession date

// Without a world the default date comes back, so callers need no check of their own.
CGameDate SuccessionToday() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState()->GetCurrentDate() : CGameDate{};
}

// The list's elements lie in one block, so its start and size serve as the array GetMsg expects.
// They last until the caller's full expression ends.
std::string SuccessionMsg(std::int32_t id, std::initializer_list<MsgArg> args) {
  return GetSimPresentation().GetMsg(id, args.begin(), static_cast<std::int32_t>(args.size()));
}

// Every officer of the clan who could take the lordship: serving members of its corps and
// its children, never the given lord.
std::vector<CBushou*> SuccessionClanOfficers(const CSeiryoku* clan, const CBushou* lord) {
  // The result is a copy, so a caller may move officers between corps or change their status while
  // walking it. With a null lord nobody is left out; InstallSuccessor relies on this to reach the
  // former lord and the heir too.
  std::vector<CBushou*> out;
  for (const CGundan* corps : clan->GetGundanList()) {
    for (CBushou* officer : corps->Officers()) {
      if (officer != lord && officer->IsGeneral()) out.push_back(officer);
    }
  }
  // Children stand on the clan's own list rather than among the corps officers walked above, so an
  // heir who is still under age is found only here.
  for (CBushou* child : clan->GetUnderage()) {
    if (child != lord && child->IsUnderage()) out.push_back(child);
  }
  return out;
}

// The new lord takes the lordship traits of the former one: categories 7 and 6, each in
// place of his own of that category; his own category-7 trait returns to the clan stock.
void SuccessionPassLordTraits(CBushou* formerLord, CBushou* heir, CSeiryoku* clan, bool report,
                              bool reportPost) {
  if (CTokusei* rank = CBushou::FindTokuseiOfCategory7(formerLord)) {
    // The heir's own trait is looked up before the learning replaces it. If the former lord holds
    // A and the heir B, the heir ends with A and one B goes to the stock; if both hold A, the
    // stock gets nothing.
    CTokusei* own = CBushou::FindTokuseiOfCategory7(heir);
    LearnTokuseiOptions options;
    options.report = report;
    LearnTokusei(heir, rank, own, options);
    ForgetTokusei(formerLord, rank, false);
    if (own != nullptr && own != rank) GiveSeiryokuTokusei(clan, own->GetIndex(), 1, false);
  }
  // Unlike the category above, the trait the heir gives up here is not handed to the clan stock.
  if (CTokusei* post = FindTokuseiOfCategory6(formerLord)) {
    LearnTokuseiOptions options;
    options.report = reportPost;
    LearnTokusei(heir, post, FindTokuseiOfCategory6(heir), options);
    ForgetTokusei(formerLord, post, false);
  }
}

// InstallSuccessor calls this on both sides of the passing of traits: for the heir before it, for
// the former lord after it. An officer who stands at no base changes nothing.
void SuccessionRepickPosts(CBushou* officer) {
  if (CKyoten* base = officer->GetLocationKyoten()) {
    PickKaihatsuBushou(base);
    PickJoushu(base, nullptr);
  }
}

// Counts the serving officers among the residents of every base of the corps. InstallSuccessor
// compares it with 2 to see whether the heir's corps has anyone besides him at its bases.
std::int32_t SuccessionResidents(const CGundan* corps) {
  std::int32_t n = 0;
  for (const CKyoten* base : corps->MemberBases()) {
    for (const CBushou* officer : *base->Residents(0)) n += officer->IsGeneral() ? 1 : 0;
  }
  return n;
}

// A stratagem on the new lord is weighed anew at once: the checks of the daily pass cancel
// a running one (a lord is no target) and abort a waiting one, each reported to its plotter.
void SuccessionRefreshHeirKeiryaku(const CBushou* heir) {
  if (heir == nullptr || GetKeiryakuSlot(heir) == nullptr) return;
  const std::int32_t index = heir->pactIndex;
  // A reason of 0 is a valid one; only a negative result means there is nothing to end. The second
  // check is asked only when the first found no reason, so at most one of the two calls ends the
  // stratagem.
  if (const std::int32_t reason = CheckKeiryakuSlotReason(index); reason >= 0) {
    CancelKeiryaku(index, reason);
  } else if (const std::int32_t wait = CountDownKeiryakuReason(index); wait >= 0) {
    AbortKeiryaku(index, wait);
  }
}

}  // namespace

std::vector<CBushou*> CollectSuccessionCandidates(CBushou* lord, bool kin) {
  const CSeiryoku* clan = lord != nullptr ? lord->GetSeiryoku() : nullptr;
  if (clan == nullptr) return {};
  std::vector<CBushou*> out = SuccessionClanOfficers(clan, lord);
  if (kin) {
    // Relation classes 1 to 6 count as kin here: class 0 or 7 is dropped, 1 and 6 stay.
    std::erase_if(out, [lord](const CBushou* b) {
      const std::int32_t relation = GetRelationClass(b, lord);
      return relation < 1 || relation > 6;
    });
  }
  // The order matters to the callers: a computer clan's heir and the fallback recipient in
  // InheritTraits are simply the first entry.
  SortSuccessorCandidates(lord, out);
  return out;
}

CBushou* ChoosePlayerSuccessor(const std::vector<CBushou*>& candidates, CGundan* corps) {
  if (candidates.empty()) return nullptr;
  ISimPresentation& ui = GetSimPresentation();
  // Clan and lord are both derived from the corps. Without a corps both are null and no adviser
  // speaks, but the choice is still offered.
  const CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  for (;;) {
    ui.PlaySe(kSuccessionSound, 0, 3);
    // The adviser is picked and heard again in every round, so a player who declines gets the
    // advice once more before the next choice.
    if (CBushou* speaker = corps != nullptr ? PickBestOfficer(corps, nullptr) : nullptr) {
      const std::string speech =
          SuccessionMsg(kSuccessionAdvisorMsg, {MsgArg::Of(speaker), MsgArg::Of(lord)});
      ui.ShowBushouMessageAt(speech.c_str(), speaker, nullptr);
    }
    CBushou* picked = AskSuccessor(candidates, clan);
    const MsgArg args[] = {MsgArg::Of(picked), MsgArg::Of(lord)};
    if (ui.Ask(kSuccessionConfirmMsg, args, 0) == 1) return picked;
    // Only a player who declines sees the choice again. A no that nobody gave (a script
    // that lacks the question, a box the closing program ended, a presentation that asks
    // nobody) would come back forever: the pick stands.
    if (!ui.LastQuestionAnswered()) return picked;
  }
}

// The steps run in a fixed order: find the heir, announce him, cut the marriage ties, install him.
// Installation comes last because the messages and the tie check need the former lord still in his
// post. A given heir skips the search but none of the later steps. Null means that there was no
// clan or that no heir could be made.
CBushou* CDeathRules::ChooseSuccessor(CBushou* formerLord, CBushou* heir) {
  CSeiryoku* clan = formerLord != nullptr ? formerLord->GetSeiryoku() : nullptr;
  if (clan == nullptr) return nullptr;
  ISimPresentation& ui = GetSimPresentation();
  if (heir == nullptr) {
    const std::vector<CBushou*> candidates = CollectSuccessionCandidates(formerLord, true);
    // The player is asked only when there is kin to choose from. Otherwise his clan is treated
    // like any other: the first of all its officers in succession order, and a created child only
    // when there is none.
    if (clan->IsPlayer() && !candidates.empty()) {
      heir = ChoosePlayerSuccessor(candidates, formerLord->GetGundan());
    } else if (!candidates.empty()) {
      heir = candidates.front();
    } else {
      const std::vector<CBushou*> anyone = CollectSuccessionCandidates(formerLord, false);
      heir = !anyone.empty() ? anyone.front() : CreateChildBushou(formerLord, kHeirCreatedKind);
    }
  }
  if (heir == nullptr) return nullptr;

  ui.PlaySe(kSuccessionSound, 0, 3);
  PostActionLog(
      1, 0, SuccessionMsg(kSuccessionLogMsg, {MsgArg::Of(heir), MsgArg::Of(clan)}).c_str(), clan);
  ui.PlaySe(kSuccessionSound, 0, 3);
  // In a player's clan the heir himself speaks; for other clans the text appears without a
  // speaker.
  if (clan->IsPlayer()) {
    const std::string speech =
        SuccessionMsg(kSuccessionSpeechMsg, {MsgArg::Of(heir), MsgArg::Of(formerLord)});
    ui.ShowBushouMessageAt(speech.c_str(), heir, nullptr);
  } else {
    const std::string text =
        SuccessionMsg(kSuccessionBoxMsg, {MsgArg::Of(heir), MsgArg::Of(formerLord)});
    ui.ShowBushouMessageAt(text.c_str(), nullptr, nullptr);
  }
  // This walk only reports the maidens who share no lineage with the heir. They leave the clan
  // later, in InstallSuccessor, which applies the same lineage test.
  for (CBushou* maiden : clan->GetHime()) {
    if (!maiden->IsHime() || CBushou::IsSameLineage(maiden, heir)) continue;
    PostActionLogText(1, 0, SuccessionMsg(kSuccessionMaidenLogMsg, {MsgArg::Of(clan)}).c_str());
    if (clan->IsPlayer()) {
      ui.PlaySe(kSuccessionSound, 0, 3);
      const std::string speech =
          SuccessionMsg(kSuccessionMaidenSpeechMsg, {MsgArg::Of(maiden), MsgArg::Of(heir)});
      ui.ShowBushouMessageAt(speech.c_str(), maiden, nullptr);
    }
  }
  if (const CWorld* world = GetWorld()) {
    // The walk goes over a copy of the clan list, so it does not depend on what breaking a tie
    // does to the live one.
    const std::vector<CSeiryoku*> clans(world->GetSeiryokuList().begin(),
                                        world->GetSeiryokuList().end());
    for (CSeiryoku* other : clans) {
      // The heir is passed in explicitly because the clan's lord is still the former one at this
      // point.
      if (other == clan || !IsEngumi(clan, other) || !LosesMarriageTieToHead(clan, other, heir))
        continue;
      BreakEngumi(other, clan, false);
      PostActionLog(
          1, 0, SuccessionMsg(kSuccessionTieLostMsg, {MsgArg::Of(other), MsgArg::Of(clan)}).c_str(),
          clan);
    }
  }
  InstallSuccessor(formerLord, heir, true);
  return heir;
}

// Turns the heir into the lord in this order: bring him of age, bring him into the lord's corps,
// change the lord, reselect commanders, refresh loyalty, pass the traits, sort out the maidens.
// The former lord must still belong to the clan on entry, since the clan is read from him. He
// stays in it as a retired officer; a caller handling his death removes him afterwards.
void InstallSuccessor(CBushou* formerLord, CBushou* heir, bool report, bool reportPost) {
  CSeiryoku* clan = formerLord != nullptr ? formerLord->GetSeiryoku() : nullptr;
  if (clan == nullptr || heir == nullptr) return;
  // Both corps are noted before anyone moves. The heir's old corps is needed again further down,
  // when he may already belong to the lord's.
  CGundan* heirCorps = heir->GetGundan();
  CGundan* lordCorps = formerLord->GetGundan();
  // A child heir starts to serve where the former lord stands. He leaves the list of children
  // first, so that he is not counted both there and as a serving officer.
  if (heir->IsUnderage()) {
    const CEntityRef at = formerLord->GetLocation();
    clan->RemoveUnderage(heir);
    SetBushouStatus(heir, BushouStatus::General, &at);
    heir->SetJoinDate(SuccessionToday());
  }
  if (heirCorps != lordCorps && lordCorps != nullptr) {
    // With fewer than two serving residents in his whole corps, the heir does not leave his base
    // behind: the base itself goes over to the lord's corps. With two or more, he changes corps
    // alone.
    if (heirCorps != nullptr && SuccessionResidents(heirCorps) < 2 &&
        heir->GetLocationKyoten() != nullptr) {
      TransferKyoten(heir->GetLocationKyoten(), lordCorps, nullptr, false, false, false, true);
    } else {
      CKyoten* hq = lordCorps->GetHeadquarters();
      // Taken before the move, because it is the starting point of the journey to the headquarters
      // below.
      const MapPoint from = heir->GetMapPoint();
      CEntityRef dest;
      if (hq != nullptr) dest.SetKyoten(hq);
      MoveBushou(heir, lordCorps, hq != nullptr ? &dest : nullptr, false);
      // He is sent on his way only if the move has not already put him at the headquarters.
      if (hq != nullptr && heir->GetLocationKyoten() != hq) SendBushouToKyoten(heir, from, hq);
      RefreshBushou(heir);
    }
  }
  // The heir may himself be a lord who retired earlier and still carries the flag.
  heir->SetHeir(0);  // bit 0: the retired flag
  // A serving woman can stand on the maiden list under the wide maiden option; as lord she must
  // not.
  clan->RemoveHime(heir);
  clan->SetDaimyou(heir);
  // The value is stored in one byte. The limit keeps 300 bases at 255 instead of letting them wrap
  // round to 44.
  clan->SetSmallValue1(static_cast<std::uint8_t>(std::min(clan->CountKyoten(true), 255)));
  // The corps the heir left needs another commander, and he is excluded from the choice. The corps
  // is skipped if it no longer belongs to the clan.
  if (heirCorps != nullptr && heirCorps != lordCorps && heirCorps->GetSeiryoku() == clan) {
    const std::vector<const CBushou*> exclusion = {heir};
    ReselectCommander(heirCorps, &exclusion);
  }
  if (lordCorps != nullptr) {
    // Excluding the former lord keeps him from being picked again as commander of the corps he
    // led.
    const std::vector<const CBushou*> exclusion = {formerLord};
    ReselectCommander(lordCorps, &exclusion);
  }
  // Collected after the moves and the change of lord. The null lord keeps both the heir and the
  // former lord in the list.
  const std::vector<CBushou*> members = SuccessionClanOfficers(clan, nullptr);
  const std::int32_t year = SuccessionToday().year;
  const std::int32_t fade = GetParam(ParamId::CHUUSEI_H07_KOUKEISHA_HOSEI_UPDATE);
  for (CBushou* officer : members) {
    if (officer == heir) continue;
    // The factors are refreshed first because the test below reads one of them.
    SetClanStatusLoyaltyFactors(officer, clan, false);
    const std::int32_t personality = officer->GetPersonality();
    // Only kin of the former lord with a negative factor 0 and personality 2 or 3 hold the
    // succession against the heir.
    if (officer != formerLord && CBushou::IsKin(officer, formerLord) &&
        officer->chuuseiFactors[kSuccessionFactorAffinity] < 0 &&
        (personality == 2 || personality == 3)) {
      // The penalty shrinks by one each year and never turns into a bonus. With a fade of 5, a
      // succession dated this year gives -5, one three years back gives -2, and one eight years
      // back gives 0 instead of 3.
      const std::int32_t value = std::min(0, year - clan->GetDate(kHeirSuccessionDate).year - fade);
      officer->SetChuuseiFactor(kSuccessionFactorSuccessor, static_cast<std::int8_t>(value));
    }
  }
  // A second pass, now that factor 15 is set. It also covers the heir, whom the loop above
  // skipped.
  for (CBushou* officer : members) SetClanStatusLoyaltyFactors(officer, clan, false);
  SuccessionRepickPosts(heir);
  SuccessionPassLordTraits(formerLord, heir, clan, report, reportPost);
  // Repeated for the former lord only now, when the lordship traits are no longer his.
  SuccessionRepickPosts(formerLord);
  formerLord->SetHeir(1);  // bit 0: the retired flag
  formerLord->SetChuuseiFactor(
      kSuccessionFactorRetired,
      static_cast<std::int8_t>(GetParam(ParamId::CHUUSEI_H07_INKYO_HOSEI)));
  // Copied because RemoveHime changes the list being walked.
  const std::vector<CBushou*> maidens(clan->GetHime().begin(), clan->GetHime().end());
  for (CBushou* maiden : maidens) {
    if (maiden->GetSeiryoku() != clan || CBushou::IsSameLineage(maiden, heir)) continue;
    clan->RemoveHime(maiden);
    // Only a woman with maiden status loses her corps. One who serves as an officer leaves the
    // list but keeps her place.
    if (maiden->IsHime()) SetBushouGundan(maiden, nullptr);
  }
  // Runs after the removal above, so the list ends up with the new lord's lineage rather than the
  // old one's.
  CollectLordHime(heir);
  UpdateSeiryokuNameAndKamon(formerLord, heir, clan);
  EndMitsudanOrders(heir);
  SuccessionRefreshHeirKeiryaku(heir);
}

// Must run while the leaving officer still has his clan, so KillBushou calls it before removing
// him. After a succession in the same death, InstallSuccessor has already moved the lordship
// traits; this handles those that are still with him.
void InheritTraits(CBushou* formerLord, CBushou* receiverSide, CBushou* heir, bool past) {
  if (formerLord == nullptr || receiverSide == nullptr || formerLord->IsHime()) return;
  CSeiryoku* clan = formerLord->GetSeiryoku();
  const bool sameClan = clan != nullptr && clan == receiverSide->GetSeiryoku();
  // The given heir counts only once he holds the lordship. Otherwise the first kin in succession
  // order is taken, and he in turn receives a trait only if he is the lord, for instance when a
  // relative of the lord dies.
  CBushou* recipient = heir != nullptr && heir->IsDaimyou() ? heir : nullptr;
  if (recipient == nullptr && sameClan) {
    const std::vector<CBushou*> candidates = CollectSuccessionCandidates(formerLord, true);
    recipient = candidates.empty() ? nullptr : candidates.front();
  }
  const bool lordRecipient = recipient != nullptr && recipient->IsDaimyou() && sameClan;
  CGameState* state = GetWorld() != nullptr ? GetWorld()->GetGameState() : nullptr;
  // The lordship traits follow the post: to a lord who may learn them, else to the stocks.
  if (CTokusei* post = FindTokuseiOfCategory6(formerLord)) {
    if (lordRecipient && CanLearnTokusei(recipient, post, false)) {
      LearnTokuseiOptions options;
      options.past = past;
      LearnTokusei(recipient, post, FindTokuseiOfCategory6(recipient), options);
    } else if (state != nullptr) {
      // Without a fitting lord this trait goes to the world's game state, not to a clan. The
      // category-7 trait below goes to a clan stock instead.
      state->SetTraitValueA(post->GetIndex(), 1);
    }
    // Forgotten whether or not somebody learned it, so the trait does not stay with the one who
    // leaves.
    ForgetTokusei(formerLord, post, false);
  }
  if (CTokusei* rank = CBushou::FindTokuseiOfCategory7(formerLord)) {
    // The stock belongs to the clan of the receiving side, which need not be the leaving officer's
    // own.
    CSeiryoku* stock = receiverSide->GetSeiryoku();
    if (lordRecipient && CanLearnTokusei(recipient, rank, false)) {
      CTokusei* own = CBushou::FindTokuseiOfCategory7(recipient);
      LearnTokuseiOptions options;
      options.past = past;
      LearnTokusei(recipient, rank, own, options);
      if (own != nullptr && own != rank) GiveSeiryokuTokusei(stock, own->GetIndex(), 1, past);
    } else {
      GiveSeiryokuTokusei(stock, rank->GetIndex(), 1, past);
    }
    ForgetTokusei(formerLord, rank, false);
  }
}
