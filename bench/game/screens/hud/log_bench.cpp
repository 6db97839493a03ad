// The event log's refill from a store of 128 notices of this month (both lists emptied, the
// month's entries taken in date order, the rows filled) beside a plain date sort of the same
// entries; and the log landmarks' frame over 500 unviewed notices spread round the camera's
// target (128 of them hold buttons, every other looked up) beside the same plain sort of 500;
// and the situation landmarks' frame with 192 live situations round the camera's target (all
// of them holding landmarks) beside 192 bare projections of their places.
// Budgets: the refill 100 µs, the log landmarks' update 300 µs, the situation landmarks' 200 µs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/camera.h"
#include "fixtures/world/checks/action_log_fixture.h"
#include "fixtures/world/test_world.h"
#include "game/map/view/screen_base.h"
#include "game/screens/hud/log/log_landmarks.h"
#include "game/screens/hud/log/log_widget.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/view/info/situation_landmarks.h"
#include "game/ui/core/widget_frame.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_date.h"
#include "lib/owinsys/app/config.h"
#include "tests/game/screens/view/pick_stage_host.h"

namespace {

constexpr std::int32_t kLogBenchStoreEntries = 128;
constexpr std::int32_t kLogBenchLandmarkEntries = 500;

// A game dated 1560-3-20 with the HUD built on a HUD screen of 1,280 x 720.
class LogBenchGame {
 public:
  LogBenchGame()
      : previous_(SetScreenStageHost(&stage_)),
        screenWidth_(od3d_config::Instance().width),
        screenHeight_(od3d_config::Instance().height) {
    od3d_config::Instance().width = 1280;
    od3d_config::Instance().height = 720;
    today_.Set(1560, 3, 20, 8);
    world_.StartGame(today_);
    GetMainHud().Build();
    screen_ = new CMainHudScreen();
    SetRootWidget(screen_);
    screen_->Initialize();
  }
  ~LogBenchGame() {
    GetMainHud().Teardown();
    ShutdownWidgets();
    SetScreenStageHost(previous_);
    od3d_config::Instance().width = screenWidth_;
    od3d_config::Instance().height = screenHeight_;
  }
  LogBenchGame(const LogBenchGame&) = delete;
  LogBenchGame& operator=(const LogBenchGame&) = delete;

  // Notices of this month on days counting down, around the map's middle.
  void PostNotices(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
      CGameDate date;
      date.Set(1560, 3, 30 - i % 30, 0);
      fixtures::PostActionLogNoticeAt(*GetKoudouLog(), date,
                                      {380000 + (i % 23) * 900, 190000 + (i % 17) * 700},
                                      ("notice " + std::to_string(i)).c_str());
    }
  }
  CMainHudScreen& Screen() { return *screen_; }

 private:
  game_view_test::PickStageHost stage_;
  CScreenStageHost* previous_;
  decltype(od3d_config::Instance().width) screenWidth_;
  decltype(od3d_config::Instance().height) screenHeight_;
  fixtures::TestWorld world_;
  CGameDate today_;
  CMainHudScreen* screen_ = nullptr;
};

std::vector<KoudouLogEntry*> PlainDateSort(const std::vector<KoudouLogEntry*>& entries) {
  std::vector<KoudouLogEntry*> sorted;
  sorted.reserve(entries.size());
  for (KoudouLogEntry* entry : entries)
    if ((entry->kind & KoudouLogEntry::kKindQuiet) == 0) sorted.push_back(entry);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const KoudouLogEntry* a, const KoudouLogEntry* b) {
                     return a->date.ToDays() < b->date.ToDays();
                   });
  return sorted;
}

void BM_LogWidgetRefill128(benchmark::State& state) {
  LogBenchGame game;
  game.PostNotices(kLogBenchStoreEntries);
  CLogWidget* log = GetLogWidget();
  for (auto _ : state) {
    log->Refill();
    benchmark::DoNotOptimize(log->FullList()->Entries().data());
  }
  state.counters["listed"] = double(log->FullList()->Entries().size());
}
BENCHMARK(BM_LogWidgetRefill128)->Unit(benchmark::kMicrosecond);

void BM_LogPlainSort128(benchmark::State& state) {
  LogBenchGame game;
  game.PostNotices(kLogBenchStoreEntries);
  const std::vector<KoudouLogEntry*> entries(GetKoudouLog()->Entries().begin(),
                                             GetKoudouLog()->Entries().end());
  for (auto _ : state) benchmark::DoNotOptimize(PlainDateSort(entries));
}
BENCHMARK(BM_LogPlainSort128)->Unit(benchmark::kMicrosecond);

// 500 notices of the month (more than the store keeps: the event log's list as another view
// fills it), the camera at zoom level 4 over the first.
struct LandmarkBenchEntries {
  std::vector<std::unique_ptr<KoudouLogEntry>> owned;
  std::vector<KoudouLogEntry*> entries;
  LandmarkBenchEntries() {
    for (std::int32_t i = 0; i < kLogBenchLandmarkEntries; ++i) {
      auto& entry = owned.emplace_back(std::make_unique<KoudouLogEntry>());
      entry->date.Set(1560, 3, 1 + i % 30, 0);
      entry->point = {380000 + (i % 23) * 900, 190000 + (i % 17) * 700};
      entry->kind = 0;
      entry->category = std::uint8_t(i % 5);
      entries.push_back(entry.get());
    }
  }
};

void BM_LogLandmarkUpdate500(benchmark::State& state) {
  LogBenchGame game;
  LandmarkBenchEntries bench;
  CMapCameraController& camera = game.Screen().GetActiveCamera();
  camera.SetTarget(LandmarkWorldPoint(*bench.entries[0]));
  camera.SetDistance(1186.0);
  UpdateWidgets(0);
  GetLogWidget()->FullList()->AddFromVector(bench.entries, false);
  CLogLandmarkManager& landmarks = *GetLogLandmarks();
  landmarks.Update();
  for (auto _ : state) landmarks.Update();
  state.counters["buttons"] = double(landmarks.ActiveButtonCount());
  GetLogWidget()->FullList()->Clear();
  landmarks.ReleaseButtons();
}
BENCHMARK(BM_LogLandmarkUpdate500)->Unit(benchmark::kMicrosecond);

void BM_LogPlainSort500(benchmark::State& state) {
  LandmarkBenchEntries bench;
  for (auto _ : state) benchmark::DoNotOptimize(PlainDateSort(bench.entries));
}
BENCHMARK(BM_LogPlainSort500)->Unit(benchmark::kMicrosecond);

// 192 situations round the camera's target at zoom level 4.
class SituationBenchSource final : public ISituationSource {
 public:
  SituationBenchSource() {
    for (std::int32_t i = 0; i < situation_landmark::kMarkerCount; ++i)
      entries_.push_back({3 + i % 3,
                          {380000 + (i % 23) * 900, 190000 + (i % 17) * 700},
                          "Okehazama",
                          "The lord marches."});
  }
  std::int32_t SituationCount() const override { return std::int32_t(entries_.size()); }
  const SituationLandmarkEntry* Situation(std::int32_t index) const override {
    return index >= 0 && index < SituationCount() ? &entries_[std::size_t(index)] : nullptr;
  }
  MapPoint Point(std::int32_t index) const { return entries_[std::size_t(index)].point; }

 private:
  std::vector<SituationLandmarkEntry> entries_;
};

void AimSituationBenchCamera(LogBenchGame& game, MapPoint at) {
  CMapCameraController& camera = game.Screen().GetActiveCamera();
  camera.SetTarget(LandmarkWorldPointAt(at));
  camera.SetDistance(1186.0);
  UpdateWidgets(0);
}

void BM_SituationLandmarkUpdate192(benchmark::State& state) {
  LogBenchGame game;
  SituationBenchSource source;
  AimSituationBenchCamera(game, source.Point(0));
  CSituationLandmarkManager& landmarks = *GetSituationLandmarks();
  landmarks.SetSource(&source);
  landmarks.SetEnabled(true);
  landmarks.Update();
  for (auto _ : state) landmarks.Update();
  state.counters["landmarks"] = double(landmarks.AssignedCount());
  landmarks.HideAll();
  landmarks.SetSource(nullptr);
}
BENCHMARK(BM_SituationLandmarkUpdate192)->Unit(benchmark::kMicrosecond);

void BM_SituationBareProjections192(benchmark::State& state) {
  LogBenchGame game;
  SituationBenchSource source;
  AimSituationBenchCamera(game, source.Point(0));
  std::vector<Vector4> places;
  for (std::int32_t i = 0; i < source.SituationCount(); ++i)
    places.push_back(LandmarkWorldPointAt(source.Point(i)));
  for (auto _ : state) {
    std::int32_t onScreen = 0;
    for (const Vector4& place : places) {
      CPoint at;
      onScreen += ProjectLandmark(place, &at) ? 1 : 0;
    }
    benchmark::DoNotOptimize(onScreen);
  }
}
BENCHMARK(BM_SituationBareProjections192)->Unit(benchmark::kMicrosecond);

}  // namespace
