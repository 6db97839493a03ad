// The clan relations page's refresh with all 120 clans in play, the base's clan tied to every
// one but the player's, beside one plain walk of the clan list reading each clan's alliance
// months; and the garrison page's refresh for a base with 40 officers of whom 30 are the
// targets of the player's running secret talks, beside one plain walk of the base's officers
// reading each one's discontent.
// Both pages' goal: 0.1 ms a refresh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/screens/view/info/info_page_gaikou.h"
#include "game/screens/view/info/info_page_garrison.h"
#include "game/ui/core/widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/game_rules.h"
#include "game/world/live/live_game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"

namespace {

// Every clan slot in play.
constexpr std::int32_t kClansInPlay = CSeiryoku::kCount;
constexpr std::int32_t kGarrisonOfficers = 40;
constexpr std::int32_t kEnticedOfficers = 30;
constexpr std::int32_t kFirstBenchOfficer = 100;

// Gives the pages fixed answers in place of a live screen, so nothing about the view changes
// between refreshes. The anchor is always found, at (640, 360), the centre of the 1280 x 720 root
// used below; the mouse rests on the same point.
class RelationsBenchEnvironment final : public IInfoPageEnvironment {
 public:
  InfoPageScreenFacts ScreenFacts() const override {
    InfoPageScreenFacts facts;
    facts.zoomLevel = 2;
    facts.sceneType = 6;
    return facts;
  }
  InfoPageSubjectFacts SubjectFacts(const CEntityRef& subject) const override {
    // Only the kind follows the subject; the other facts keep their defaults.
    InfoPageSubjectFacts facts;
    facts.kind = subject.GetKind();
    return facts;
  }
  bool FindAnchor(const CEntityRef&, CPoint* out) const override {
    *out = CPoint(640, 360);
    return true;
  }
  CPoint MousePosition() const override { return CPoint(640, 360); }
};

// The playable world with every clan in play, all allied to the hostile clan, and the
// hostile base holding 40 officers, 30 of them under the player corps' secret talks.
struct RelationsBenchWorld {
  // Members are built in declaration order: rules first, then previousRules from the value
  // SetGameRules returns, then world. The live rules are thus constructed before they are
  // installed, and installed before the test world is built. Moving the members would break that
  // order.
  RelationsBenchWorld() : previousRules(SetGameRules(&rules)) {
    fixtures::BuildPlayableWorld(world);
    CWorld& w = world.World();
    CSeiryoku* player = w.GetSeiryoku(fixtures::kPlayableClanPlayer);
    SetPlayerSeiryoku(player, true);
    CKyoten* hq = w.GetKyoten(fixtures::kPlayableBases[0]);
    world.GameState().PlayerGundan = hq->GetGundan();
    base = w.GetKyoten(fixtures::kPlayableBases[3]);
    owner = base->GetSeiryoku();
    // Copies the clans in play, then appends the remaining ids up to 119. This counts on the clans
    // already listed holding the lowest ids: with 5 listed, ids 5 to 119 are added.
    std::vector<CSeiryoku*> inPlay(w.GetSeiryokuList().begin(), w.GetSeiryokuList().end());
    for (std::int32_t id = std::int32_t(inPlay.size()); id < kClansInPlay; ++id)
      inPlay.push_back(w.GetSeiryoku(id));
    world.SetSeiryokuInPlay(inPlay);
    // The owner is not allied with itself or with the player. The months run from 12 to 51; clan
    // index 45 gives 12 + 5 = 17.
    for (CSeiryoku* clan : inPlay)
      if (clan != owner && clan != player) owner->SetDoumeiMonths(clan, 12 + clan->GetIndex() % 40);
    std::int32_t next = kFirstBenchOfficer;
    // Takes the next unused officer and links both sides: the officer gets the base and its corps,
    // and the base gets the officer in resident list 0. Both the garrison and the player's agents
    // draw from the one counter, so no officer is stationed twice.
    const auto station = [&](CKyoten* at) {
      CBushou* officer = w.GetBushou(next++);
      officer->SetStatus(BushouStatus::General);
      officer->SetGundan(at->GetGundan());
      officer->SetLocationKyoten(at);
      at->AddResident(0, officer);
      return officer;
    };
    std::vector<CBushou*> garrison;
    // Tops the base up to 40, counting residents it already has; only the officers added here
    // enter garrison. With 4 there beforehand, 36 are added. Starting empty, the garrison takes
    // ids 100 to 139 and the 30 agents 140 to 169.
    while (std::int32_t(base->Residents(0)->size()) < kGarrisonOfficers)
      garrison.push_back(station(base));
    for (std::int32_t i = 0; i < kEnticedOfficers && i < std::int32_t(garrison.size()); ++i) {
      // Each order is created and registered before Setup gives it one target and one agent of its
      // own, stationed at the player's headquarters. If no order can be created the loop ends,
      // leaving fewer talks.
      auto* order = static_cast<CMeireiKeiryaku*>(CreateAndRegisterMeirei(CMeireiKeiryaku::kKind));
      if (order == nullptr) break;
      KeiryakuArgs args;
      args.target = garrison[std::size_t(i)];
      args.officers.push_back(station(hq));
      order->Setup(args);
    }
  }
  // Runs before the members are destroyed, so the global rules no longer point at this object's
  // rules when they go.
  ~RelationsBenchWorld() { SetGameRules(previousRules); }

  CLiveGameRules rules;
  IGameRules* previousRules = nullptr;
  fixtures::TestWorld world{fixtures::TestOrderRegistry::kProgram};
  CKyoten* base = nullptr;
  CSeiryoku* owner = nullptr;
};

// Inherits the page's constructors and makes Refresh public, so the benchmark can call it directly
// even where the page keeps it protected.
template <class Page>
class RelationsBenchPage final : public Page {
 public:
  using Page::Page;
  using Page::Refresh;
};

// Shared body of both page benchmarks; only the page type differs. The environment and subject are
// set once before the loop, so the timed part is Refresh alone.
template <class Page>
void RunRelationsPageBench(benchmark::State& state) {
  RelationsBenchWorld& world = hzbench::Fixture<RelationsBenchWorld>();
  auto root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  // Static, so the pointer handed to the page stays valid after this function returns.
  static const RelationsBenchEnvironment environment;
  auto* page = new RelationsBenchPage<Page>(root.get());
  page->SetEnvironment(&environment);
  page->Initialize();
  CEntityRef subject;
  subject.SetKyoten(world.base);
  page->SetSubject(&subject);
  // A page that hides itself for this base would give a meaningless time, so the run stops with an
  // error instead.
  if (!page->IsShown()) {
    state.SkipWithError("the page does not show its base");
    return;
  }
  for (auto _ : state) {
    page->Refresh(subject);
    benchmark::DoNotOptimize(page);
  }
}

void BM_ClanRelationsPageRefresh120Clans(benchmark::State& state) {
  RunRelationsPageBench<CInfoPageGaikou>(state);
}
BENCHMARK(BM_ClanRelationsPageRefresh120Clans);

void BM_PlainClanListWalk120Clans(benchmark::State& state) {
  RelationsBenchWorld& world = hzbench::Fixture<RelationsBenchWorld>();
  for (auto _ : state) {
    std::int32_t months = 0;
    // The same owner and clan list as the page benchmark above. The sum goes to DoNotOptimize so
    // the compiler cannot drop the walk.
    for (const CSeiryoku* clan : world.world.World().GetSeiryokuList())
      months += world.owner->GetDoumeiMonths(clan);
    benchmark::DoNotOptimize(months);
  }
}
BENCHMARK(BM_PlainClanListWalk120Clans);

void BM_GarrisonPageRefresh40Officers30Talks(benchmark::State& state) {
  RunRelationsPageBench<CInfoPageKyotenBushou>(state);
}
BENCHMARK(BM_GarrisonPageRefresh40Officers30Talks);

void BM_PlainBaseOfficerWalk40Officers(benchmark::State& state) {
  RelationsBenchWorld& world = hzbench::Fixture<RelationsBenchWorld>();
  for (auto _ : state) {
    std::int32_t discontent = 0;
    // Reads resident list 0, the one the fixture filled to 40 officers.
    for (const CBushou* officer : *world.base->Residents(0)) discontent += officer->hanshin;
    benchmark::DoNotOptimize(discontent);
  }
}
BENCHMARK(BM_PlainBaseOfficerWalk40Officers);

}  // namespace
