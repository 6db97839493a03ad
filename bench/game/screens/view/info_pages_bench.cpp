// One refresh of each of the own base, army unit, field-battle unit, foreign base, base name
// and corps relations pages and of a portrait card, beside SetSubject with the subject the
// page already shows (the host hands every page its subject again each frame: the refresh,
// the anchor and the placement). On the playable world: the player's headquarters (with
// five residents listed), a hostile base and unit, and a field-battle unit with twelve
// effects.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <type_traits>

#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/system_config.h"
#include "game/screens/view/info/info_page_butai.h"
#include "game/screens/view/info/info_page_kao.h"
#include "game/screens/view/info/info_page_kyoten.h"
#include "game/screens/view/info/info_page_kyoten_other.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/player_view.h"
#include "tests/game/battle/units/battle_field.h"

namespace {

// Pages on an empty HUD at zoom 2, every subject anchored at the screen's centre.
class PagesBenchEnvironment final : public IInfoPageEnvironment {
 public:
  // The zoom level and scene type are the same on every call, so a page meets the same screen in
  // each iteration.
  InfoPageScreenFacts ScreenFacts() const override {
    InfoPageScreenFacts facts;
    facts.zoomLevel = 2;
    facts.sceneType = 10;
    return facts;
  }
  // Only the kind is taken from the subject; the other facts keep the defaults of
  // InfoPageSubjectFacts.
  InfoPageSubjectFacts SubjectFacts(const CEntityRef& subject) const override {
    InfoPageSubjectFacts facts;
    facts.kind = subject.GetKind();
    return facts;
  }
  // Reports an anchor for whatever subject is asked about, at the middle of the 1280 x 720 root
  // that RunPageBench builds, so the point never moves between iterations.
  bool FindAnchor(const CEntityRef&, CPoint* out) const override {
    *out = CPoint(640, 360);
    return true;
  }
  CPoint MousePosition() const override { return CPoint(640, 360); }
};

// The playable world with the player's headquarters corps targeting the hostile corps and
// assisting the pact clan's, five residents at the headquarters, a hostile unit; a battle
// field with one led unit under twelve effects.
struct InfoPagesBenchWorld {
  // The body runs after world and field are constructed. The player's clan is set first, then the
  // corps links, and the pointers the benchmarks read are filled in along the way.
  InfoPagesBenchWorld() {
    fixtures::BuildPlayableWorld(world);
    CWorld& w = world.World();
    SetPlayerSeiryoku(w.GetSeiryoku(fixtures::kPlayableClanPlayer), true);
    hq = w.GetKyoten(fixtures::kPlayableBases[0]);
    CGundan* corps = hq->GetGundan();
    world.GameState().PlayerGundan = corps;
    corps->SetActive(true);
    corps->SetHeadquarters(hq);
    corps->SetRivalCorps(w.GetKyoten(fixtures::kPlayableBases[2])->GetGundan());
    corps->SetCooperatingCorps(w.GetKyoten(fixtures::kPlayableBases[4])->GetGundan());
    // The condition counts the listed residents, not the ids: a list that starts with two takes
    // officers 100, 101 and 102 and stops at five. It ends only because AddResident makes the list
    // grow.
    for (std::int32_t id = 100; std::int32_t(hq->Residents(0)->size()) < 5; ++id) {
      CBushou* officer = w.GetBushou(id);
      // The officer's corps and location are set to match the headquarters before he joins its
      // list.
      officer->SetGundan(corps);
      officer->SetLocationKyoten(hq);
      hq->AddResident(0, officer);
    }
    // The same base whose corps was made the rival above.
    foreign = w.GetKyoten(fixtures::kPlayableBases[2]);
    unit = world.PlaceButai(0, w.GetSeiryoku(fixtures::kPlayableClanHostile));
    unit->SetSoldiers(1200);
    // Or-ing keeps the flags the unit already has from its placing.
    unit->SetFlags(unit->GetFlags() | butai_page::kConcealedFlag);
    // Without a battle field battleUnit stays null, and BM_BattleUnitInfoPage skips itself on
    // that.
    if (field.Up()) {
      battleUnit = &field.Place({.index = 0, .officers = {w.GetBushou(160)}});
      battleUnit->maxTroops = 20000;
      battleUnit->troops = 12345;
      // Kinds 0 to 12 without 10 leave twelve effects, each 25 of 100 elapsed.
      for (std::int32_t kind = 0; kind < 13; ++kind) {
        if (kind == 10) continue;  // no icon
        battleUnit->effectTotal[kind] = 100;
        battleUnit->effectElapsed[kind] = 25;
      }
    }
    // The option goes into the shared configuration and the list flag is static in the page class,
    // so both are set before any page exists.
    CSystemConfig::GetInstance().GetOptions().Set(kyoten_page::kResidentOption, 1);
    CInfoPageKyoten::SetResidentListFlag(true);
  }
  // The flag belongs to the class, not to this world, so it has to be cleared by hand.
  ~InfoPagesBenchWorld() { CInfoPageKyoten::SetResidentListFlag(false); }

  // The world is declared before the field, so it is built first and destroyed last.
  fixtures::TestWorld world;
  battle_test::BattleField field;
  CKyoten* hq = nullptr;
  CKyoten* foreign = nullptr;
  CButai* unit = nullptr;
  CKaisenButai* battleUnit = nullptr;
};

// The page with its refresh callable from the benchmark.
template <class Page>
class PagesBenchPage final : public Page {
 public:
  using Page::Page;
  using Page::Refresh;
};

// Builds one page under a fresh root, shows the subject once untimed, then times either Refresh or
// a repeated SetSubject. The subject is passed on by address, so it must live until the call
// returns.
template <class Page>
void RunPageBench(benchmark::State& state, const CEntityRef& subject, bool refreshOnly) {
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  // Static because the page is given its address; it holds no state, so later runs can share it.
  static const PagesBenchEnvironment environment;
  auto* page = new PagesBenchPage<Page>(root.get());
  // Compiled only for the portrait card, so the other pages need no SetMode. The mode is set
  // before the page is initialized and given its subject.
  if constexpr (std::is_same_v<Page, CInfoPageKao>) page->SetMode(kao_page::KaoMode::kTarget);
  page->SetEnvironment(&environment);
  page->Initialize();
  page->SetSubject(&subject);
  // A hidden page would give a time that says nothing about drawing up its contents, so the run
  // stops here.
  if (!page->IsShown()) {
    state.SkipWithError("the page does not show its subject");
    return;
  }
  for (auto _ : state) {
    // Both variants pay for this test, so it does not skew their comparison.
    if (refreshOnly)
      page->Refresh(subject);
    else
      page->SetSubject(&subject);
    benchmark::DoNotOptimize(page);
  }
  // Read after the loop: 0 means the page went hidden during the timed calls.
  state.counters["shown"] = page->IsShown() ? 1.0 : 0.0;
}

CEntityRef BenchBaseRef(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

// The temporary reference lasts until RunPageBench returns, which covers the whole timed loop.
template <class Page>
void RunBasePageBench(benchmark::State& state, bool foreign, bool refreshOnly) {
  InfoPagesBenchWorld& world = hzbench::Fixture<InfoPagesBenchWorld>();
  RunPageBench<Page>(state, BenchBaseRef(foreign ? world.foreign : world.hq), refreshOnly);
}

void BM_OwnBaseInfoPage(benchmark::State& state, bool refreshOnly) {
  RunBasePageBench<CInfoPageKyoten>(state, false, refreshOnly);
}
void BM_ForeignBaseInfoPage(benchmark::State& state, bool refreshOnly) {
  RunBasePageBench<CInfoPageKyotenOther>(state, true, refreshOnly);
}
void BM_BaseNameInfoPage(benchmark::State& state, bool refreshOnly) {
  RunBasePageBench<CInfoPageKyotenName>(state, false, refreshOnly);
}
// The subject is the headquarters base, not a corps; the rival and cooperating corps were set on
// that base's corps.
void BM_CorpsRelationsInfoPage(benchmark::State& state, bool refreshOnly) {
  RunBasePageBench<CInfoPageGundanKankei>(state, false, refreshOnly);
}
void BM_PortraitCardInfoPage(benchmark::State& state, bool refreshOnly) {
  RunBasePageBench<CInfoPageKao>(state, false, refreshOnly);
}

void BM_UnitInfoPage(benchmark::State& state, bool refreshOnly) {
  InfoPagesBenchWorld& world = hzbench::Fixture<InfoPagesBenchWorld>();
  CEntityRef ref;
  ref.SetButai(world.unit);
  RunPageBench<CInfoPageButai>(state, ref, refreshOnly);
}

void BM_BattleUnitInfoPage(benchmark::State& state, bool refreshOnly) {
  InfoPagesBenchWorld& world = hzbench::Fixture<InfoPagesBenchWorld>();
  if (world.battleUnit == nullptr) {
    state.SkipWithError("no battle field");
    return;
  }
  CEntityRef ref;
  ref.SetBattleUnit(world.battleUnit);
  RunPageBench<CInfoPageKaisenButai>(state, ref, refreshOnly);
}

}  // namespace

// The second argument becomes the name's suffix, as in BM_OwnBaseInfoPage/refresh, and the last is
// refreshOnly. Each page is registered as a pair, so the two times can be read side by side.
BENCHMARK_CAPTURE(BM_OwnBaseInfoPage, refresh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OwnBaseInfoPage, set_subject, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ForeignBaseInfoPage, refresh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ForeignBaseInfoPage, set_subject, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BaseNameInfoPage, refresh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BaseNameInfoPage, set_subject, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CorpsRelationsInfoPage, refresh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CorpsRelationsInfoPage, set_subject, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PortraitCardInfoPage, refresh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PortraitCardInfoPage, set_subject, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UnitInfoPage, refresh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_UnitInfoPage, set_subject, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BattleUnitInfoPage, refresh, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BattleUnitInfoPage, set_subject, false)->Unit(benchmark::kMicrosecond);
