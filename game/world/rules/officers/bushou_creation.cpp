/*
 * Fills free officer records from a description built on a parent or a template officer, and sets
 * where officers stand and which lists hold them. The three creators for a child, a princess and a
 * tribe head build a BushouTemplate, hand it to CreateBushouFromDescription for a record of their
 * id range, and then finish what the description does not carry, such as the corps or the tribe's
 * head. Abilities go into the description before the growth type and tactic are chosen, because
 * those choices read them. Children and princesses share the drawing helpers and the installed
 * choices object, the one piece of state kept here.
 */
#include "game/world/rules/officers/bushou_creation.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/rules/people/life_steps.h"
#include "game/world/tactics/senpou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kServingResidents = 0;
constexpr std::int32_t kRoninResidents = 2;
constexpr std::int32_t kChildAge = 15;
constexpr std::int32_t kChildLifeBase = 40;
constexpr std::int32_t kGivenNameDraws = 100;
constexpr std::size_t kMaxFullNameLength = 35;
// A parent with this personality does not pass it on, and the value is missing from the list
// ChildPersonality draws from, so it cannot arise there.
constexpr std::int32_t kNoPersonalityDraw = 5;
constexpr std::int32_t kMaxChildAmbition = 9;
// Tribe heads are copied from the template officer 2351 + the tribe's kind.
constexpr std::int32_t kKokujinTemplateBase = 2351;
// The faces of children created in play.
constexpr std::array<std::int32_t, 32> kChildFaces = {
    8011, 8012, 8015, 8017, 8018, 8020, 8022, 8104, 8105, 8106, 8107, 8109, 8110, 8111, 8112, 8113,
    8124, 8125, 8126, 8127, 8128, 8129, 8130, 8131, 8132, 8150, 8151, 8152, 8154, 8156, 8157, 8164};

// Fictional princesses are 11 years old when they appear and live 40..79 more years.
constexpr std::int32_t kKakuuHimeRange = 4;
constexpr std::int32_t kKakuuHimeAge = 11;
constexpr std::int32_t kKakuuHimeLifeBase = 40;
// Tactics no officer inherits, as inclusive id ranges, and the category that never passes.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 5> kNotInheritedSenpou = {
    {{9, 9}, {11, 17}, {25, 25}, {62, 64}, {70, 97}}};
constexpr std::int32_t kNotInheritedSenpouCategory = 3;

// Held without ownership: an installed object must outlive its use here, until another call of
// SetChildBushouChoices replaces it.
IChildBushouChoices* gChildBushouChoices = nullptr;

// The installed choices, else the rules' own.
IChildBushouChoices& ActiveChildChoices() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid
  // after the call.
  static CRuleChildBushouChoices rules;
  return gChildBushouChoices != nullptr ? *gChildBushouChoices : rules;
}

// Where a new child of the parent stands: the parent's place, but the home base of a unit he
// marches in (the corps' headquarters when it has none). The child is no member of the unit,
// so nothing would move him out of it when it ends.
CEntityRef NewbornPlace(const CBushou* parent) {
  const CEntityRef& place = parent->location;
  // Outside a unit the parent's place is copied as it is, whatever its kind.
  if (place.GetKind() != EntityKind::Butai) return place;
  const CMapObject* unit = place.GetMapObject();
  CKyoten* home = unit != nullptr ? unit->GetHomeKyoten() : nullptr;
  const CGundan* corps = parent->GetGundan();
  // The headquarters are asked for only when the unit gives no home base. Without a corps, home
  // can still be null when it reaches SetKyoten.
  if (home == nullptr && corps != nullptr) home = corps->GetHeadquarters();
  CEntityRef base;
  base.SetKyoten(home);
  return base;
}

// Both ends of a reserved range are refused: ids 11 and 17 fall out through {11, 17}, while 18
// passes. The record check comes first because the later tests read the tactic.
bool IsInheritableSenpou(const CSenpou* tactic, std::int32_t id) {
  if (!IsValidRecord(tactic) || tactic->HasFlag() ||
      tactic->GetCategory() == kNotInheritedSenpouCategory)
    return false;
  return std::none_of(kNotInheritedSenpou.begin(), kNotInheritedSenpou.end(),
                      [id](const auto& r) { return id >= r.first && id <= r.second; });
}

// Only the given name is compared, so a bearer from an unrelated family blocks it too. Officers
// who are gone free their names again.
bool IsGivenNameBorne(const std::string& given) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return false;
  for (const CBushou* officer : world->GetBushouList()) {
    if (officer != nullptr && !officer->IsGone() &&
        std::strcmp(officer->GetGivenNameText(), given.c_str()) == 0)
      return true;
  }
  return false;
}

// Up to 100 draws from the given-name table: the first name no living officer bears that
// fits the family name within 35 characters; empty when none does.
std::string DrawChildGivenName(const std::string& family) {
  IChildBushouChoices& choices = ActiveChildChoices();
  const std::int32_t count = choices.GivenNameCount();
  // Returning here keeps RandomInt from being asked for a pick out of nothing, and leaves the
  // unkeyed random sequence untouched.
  if (count <= 0) return {};
  for (std::int32_t draw = 0; draw < kGivenNameDraws; ++draw) {
    // Draws may repeat a name, so 100 attempts are not 100 different names, and the result can be
    // empty although a fitting name exists.
    std::string given = choices.GivenName(RandomInt(count));
    // A family name of 20 and a given name of 15 make 35 and fit; one more is refused. The length
    // test comes first and spares the scan over all officers.
    if (family.size() + given.size() <= kMaxFullNameLength && !IsGivenNameBorne(given))
      return given;
  }
  return {};
}

// Half the parent's value, a keyed draw and 10.
std::int32_t InheritedAbility(std::int32_t parentValue, std::int32_t range, std::int32_t parentId,
                              std::int32_t key) {
  // The halving drops the remainder. A parent value of 85 with a draw of 12 gives 42 + 12 + 10 =
  // 64. Callers pass a different key number for each ability, so that each has its own draw.
  return parentValue / 2 + RandomKeyed(range, 30, parentId, key, 0, 0) + 10;
}

// One draw in two keeps the parent's value; otherwise a second draw, under its own key, picks
// among the others. For parent 3 these are 0, 1, 2, 4, 6 and 7; for parent 5 the first draw is
// skipped and all seven listed values stand. The list therefore cannot be empty.
std::int32_t ChildPersonality(std::int32_t parent, std::int32_t parentId) {
  if (parent != kNoPersonalityDraw && RandomKeyed(2, 30, parentId, 8, 0, 0) == 0) return parent;
  std::vector<std::int32_t> others;
  if (parent != 0) others.push_back(0);
  for (const std::int32_t p : {1, 2, 3, 4, 6, 7}) {
    if (p != parent) others.push_back(p);
  }
  const std::int32_t n = static_cast<std::int32_t>(others.size());
  return others[static_cast<std::size_t>(RandomKeyed(n, 30, parentId, 9, 0, 0))];
}

}  // namespace

// The lowest free id wins, and the record belongs to the world, so callers must not delete it.
// Corps, residents and the officers in play are left to the caller.
CBushou* CreateBushouFromDescription(std::int32_t kind, const BushouTemplate& description) {
  CWorld* world = GetWorld();
  if (world == nullptr || kind < 0 || kind >= kBushouIdRangeCount) return nullptr;
  const BushouIdRange& range = kBushouIdRanges[kind];
  for (std::int32_t id = range.first; id < range.end; ++id) {
    CBushou* officer = world->GetBushou(id);
    // Ids without a record are passed over, and valid officers are left untouched.
    if (officer == nullptr || officer->IsValid()) continue;
    // Clearing must come before the fill, or it would wipe the new values; Refresh comes last so
    // that it works on the filled record.
    officer->Free();
    officer->AssignFromTemplate(description);
    officer->Refresh();
    return officer;
  }
  return nullptr;
}

void PlaceBushou(CBushou* officer, std::int32_t status, CKyoten* base) {
  if (officer == nullptr || base == nullptr) return;
  // Set first, because the branches below read the officer's stored status and not the argument.
  officer->SetStatus(static_cast<BushouStatus>(status));
  if (officer->status == BushouStatus::General) {
    base->AddResident(kServingResidents, officer);
    SetBushouGundan(officer, base->GetGundan());
  } else if (officer->status == BushouStatus::Ronin) {
    base->AddResident(kRoninResidents, officer);
    SetBushouGundan(officer, nullptr);
  }
  // Reached for every status: an officer who is neither serving nor a ronin gets only his status
  // and this location, with no resident entry and no corps change here.
  officer->SetLocationKyoten(base);
}

// The status class is the resident category the status files the officer under.
std::int32_t GetBushouStatusClass(const CBushou* officer) {
  return officer != nullptr ? GetResidentCategory(officer->status) : -1;
}

void RegisterServingBushou(const BushouRegistration& request) {
  CBushou* officer = request.officer;
  if (officer == nullptr || !officer->IsGeneral()) return;
  CKyoten* base = AsKyoten(officer->GetLocationObject());
  // An officer standing anywhere but at a base joins neither list; the world's list is not tried
  // on its own.
  if (base == nullptr) return;
  base->AddResident(kServingResidents, officer);
  if (CWorld* world = GetWorld()) world->AddBushou(officer);
}

void RegisterUnderageBushou(const BushouRegistration& request) {
  CBushou* officer = request.officer;
  if (officer == nullptr || !officer->IsUnderage()) return;
  // The clan is reached through the corps, so the corps must be set before this registration or it
  // does nothing.
  CGundan* corps = officer->GetGundan();
  CSeiryoku* clan = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  if (clan != nullptr) clan->AddUnderage(officer);
}

IChildBushouChoices* SetChildBushouChoices(IChildBushouChoices* choices) {
  // Handing back the old pointer lets a caller install a double for a while and then restore what
  // was there.
  IChildBushouChoices* previous = gChildBushouChoices;
  gChildBushouChoices = choices;
  return previous;
}

CBushou* CreateChildBushou(CBushou* parent, std::int32_t kind) {
  if (parent == nullptr || kind != kChildBushouRange) return nullptr;
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const std::int32_t year = state != nullptr ? state->GetCurrentDate().year : 0;
  const std::int32_t id = parent->GetIndex();
  BushouTemplate d;
  const CSeiryoku* clan = parent->GetSeiryoku();
  const CBushou* head = IsValidRecord(clan) ? clan->GetFounder() : nullptr;
  d.familyName = head != nullptr ? head->GetFamilyNameText() : parent->GetFamilyNameText();
  // The family name has to be set by now, since the length limit is checked against it.
  d.givenName = DrawChildGivenName(d.familyName);
  d.kaoId = kChildFaces[static_cast<std::size_t>(
      RandomInt(static_cast<std::int32_t>(kChildFaces.size())))];
  d.armouredKaoId = -1;
  d.birthYear = year - kChildAge;
  d.debutYear = year;
  // In 1560 with a draw of 12 the child is born in 1545, comes of age in 1560 and dies in 1612.
  d.deathYear = year + kChildLifeBase + RandomKeyed(30, 1, id, 0, 0, 0);
  d.status = static_cast<std::int32_t>(BushouStatus::General);
  d.location = NewbornPlace(parent);
  d.grade = parent->GetFlagField19();
  d.aishou = parent->aishou;
  d.tousotsu = InheritedAbility(parent->tousotsu, 30, id, 2);
  d.buyuu = InheritedAbility(parent->buyuu, 30, id, 3);
  d.chiryaku = InheritedAbility(parent->chiryaku, 30, id, 4);
  d.seiji = InheritedAbility(parent->seiji, 30, id, 5);
  d.giri = InheritedAbility(parent->giri, 40, id, 10);
  d.personality = ChildPersonality(parent->GetPersonality(), id);
  // Either the parent's value or its mirror around 8, cut to 9. A parent with 4 gives 4, or 12 cut
  // to 9; a parent with 10 gives 9 or 6.
  const std::int32_t ambition =
      RandomKeyed(2, 30, id, 10, 0, 0) != 0 ? 16 - parent->GetAmbition() : parent->GetAmbition();
  d.ambition = std::min(ambition, kMaxChildAmbition);
  d.lineage = parent->lineage;
  d.father = parent->IsFemale() ? nullptr : parent;
  d.mother = parent->IsFemale() ? parent : nullptr;
  // One object answers both questions. The four abilities, the grade and the personality are
  // already filled in; the growth type is stored before the tactic is asked for.
  IChildBushouChoices& choices = ActiveChildChoices();
  d.tokuseiProfile = choices.ChooseSeichouType(d);
  if (CSenpou* tactic = choices.ChooseInheritedSenpou(parent, d)) d.senpouList.push_back(tactic);
  CBushou* child = CreateBushouFromDescription(kind, d);
  // Until here only the description was filled, so a full range leaves no list or corps entry to
  // undo.
  if (child == nullptr) return nullptr;
  // The corps change keeps the corps' officer list in step.
  SetBushouGundan(child, parent->GetGundan());
  child->SetAffinityA(parent->GetAffinityA());
  child->SetAffinityB(parent->GetAffinityB());
  // Runs only when the child stands at a base; at any other place he joins the corps and the
  // officers in play but no residents.
  if (CKyoten* base = AsKyoten(child->GetLocationObject()))
    base->AddResident(kServingResidents, child);
  if (CWorld* live = GetWorld()) live->AddBushou(child);
  return child;
}

CSenpou* ChooseInheritedSenpou(const CBushou* father, const BushouTemplate& description) {
  // The father's own tactic only opens the door: the one picked below comes from the general list
  // and need not be his.
  if (father == nullptr || !IsValidRecord(father->GetFirstSenpou())) return nullptr;
  std::vector<CSenpou*> candidates;
  const std::int32_t count = RecordCountOf<CSenpou>();
  for (std::int32_t id = 0; id < count; ++id) {
    CSenpou* tactic = LookupRecord<CSenpou>(id);
    if (IsInheritableSenpou(tactic, id)) candidates.push_back(tactic);
  }
  if (candidates.empty()) return nullptr;
  // Abilities of 60, 55, 70 and 50 give key 235. Only the sum counts, so the same total split
  // differently yields the same key.
  const std::int32_t key =
      description.tousotsu + description.buyuu + description.chiryaku + description.seiji;
  return candidates[static_cast<std::size_t>(
      RandomKeyed(static_cast<std::int32_t>(candidates.size()), 30, key, 0, 0, 0))];
}

std::int32_t CRuleChildBushouChoices::ChooseSeichouType(const BushouTemplate& description) {
  return ::ChooseSeichouType(
      {description.tousotsu, description.buyuu, description.chiryaku, description.seiji},
      description.grade != 0);
}

CSenpou* CRuleChildBushouChoices::ChooseInheritedSenpou(const CBushou* parent,
                                                        const BushouTemplate& description) {
  // The leading :: reaches the free function; without it the member would call itself with the
  // same arguments without end.
  return ::ChooseInheritedSenpou(parent, description);
}

CBushou* CreateKakuuHime(CBushou* father) {
  if (father == nullptr) return nullptr;
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const std::int32_t year = state != nullptr ? state->GetCurrentDate().year : 0;
  const std::int32_t id = father->GetIndex();
  BushouTemplate d;
  d.familyName = father->GetFamilyNameText();
  d.givenName = DrawChildGivenName(d.familyName);
  d.female = 1;
  d.lineage = father->lineage;
  d.kaoId = -1;
  d.birthYear = year - kKakuuHimeAge;
  d.debutYear = year;
  d.deathYear = year + kKakuuHimeLifeBase + RandomKeyed(40, 30, id, 1, 0, 0);
  d.tousotsu = InheritedAbility(father->tousotsu, 30, id, 2);
  d.buyuu = InheritedAbility(father->buyuu, 30, id, 3);
  d.chiryaku = InheritedAbility(father->chiryaku, 30, id, 4);
  d.seiji = InheritedAbility(father->seiji, 30, id, 5);
  d.giri = InheritedAbility(father->giri, 40, id, 10);
  // The draw shifts the father's value by -20 to +19, and the next two lines wrap by 99. Father 5
  // with draw 3 gives -12, which becomes 87; father 95 with draw 39 gives 114, which becomes 15.
  std::int32_t affinity = RandomKeyed(40, 30, id, 0, 0, 0) + father->aishou - 20;
  if (affinity < 0) affinity += 99;
  if (affinity >= 100) affinity -= 99;
  d.aishou = affinity;
  d.grade = father->GetFlagField19();
  d.loyaltyLevel = 10;
  IChildBushouChoices& choices = ActiveChildChoices();
  // The chooser sees the description as filled so far: personality, ambition, growth type, status
  // and father are set only afterwards.
  if (CSenpou* tactic = choices.ChooseInheritedSenpou(father, d)) d.senpouList.push_back(tactic);
  d.personality = ChildPersonality(father->GetPersonality(), id);
  const std::int32_t ambition =
      RandomKeyed(2, 30, id, 10, 0, 0) == 1 ? 16 - father->GetAmbition() : father->GetAmbition();
  d.ambition = std::min(ambition, kMaxChildAmbition);
  d.tokuseiProfile = choices.ChooseSeichouType(d);
  // Under age, she gets no resident entry and no place among the officers in play here, unlike a
  // child from CreateChildBushou.
  d.status = static_cast<std::int32_t>(BushouStatus::Underage);
  d.father = father;
  d.location = NewbornPlace(father);
  CBushou* princess = CreateBushouFromDescription(kKakuuHimeRange, d);
  if (princess == nullptr) return nullptr;
  // The corps change keeps the corps' officer list in step.
  SetBushouGundan(princess, father->GetGundan());
  princess->SetAffinityA(father->GetAffinityA());
  princess->SetAffinityB(father->GetAffinityB());
  return princess;
}

CBushou* CreateKokujinLeader(CKokujin* tribe) {
  const CWorld* world = GetWorld();
  if (tribe == nullptr || world == nullptr) return nullptr;
  const CBushou* model = world->GetBushou(kKokujinTemplateBase + tribe->GetKind());
  // A negative kind would point below the first template, as -1 gives id 2350, so whatever record
  // was found there is not used.
  if (model == nullptr || tribe->GetKind() < 0) return nullptr;
  const CGameState* state = world->GetGameState();
  const std::int32_t year = state != nullptr ? state->GetCurrentDate().year : 0;
  BushouTemplate d;
  // Copies the whole model first; the name, status and debut year set below would be lost if this
  // came after them. The other values, such as the birth year, stay the model's.
  FillBushouTemplate(d, *model);
  d.familyName =
      tribe->IsHeadNamedFromTribe() ? tribe->GetPlainName() : GetElementNodeName(tribe->GetNode());
  d.status = static_cast<std::int32_t>(BushouStatus::General);
  d.debutYear = year - 1;
  CBushou* head = CreateBushouFromDescription(kKokujinLeaderRange, d);
  if (head != nullptr) tribe->SetHead(head);
  return head;
}
