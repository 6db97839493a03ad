// CMonthTurnScene: the month-start turn.
#include "game/month/month_turn_scene.h"

#include "game/month/main_game_callees.h"
#include "game/save/archive.h"

// Keeps one MonthTurn alive from entry or load until the scene leaves, and runs it each frame.
// MakeTurn serves both OnEnter and Serialize, so a turn made on either path uses the same step
// table. A turn restored by Serialize is already held when OnEnter runs, which then neither
// replaces nor resets it.
CMonthTurnScene::CMonthTurnScene() : CGameScene(scene_type::kMonthTurn) {}

CMonthTurnScene::~CMonthTurnScene() = default;

std::unique_ptr<MonthTurn> CMonthTurnScene::MakeTurn() const {
  return steps_ != nullptr ? std::make_unique<MonthTurn>(*steps_) : std::make_unique<MonthTurn>();
}

void CMonthTurnScene::OnEnter() {
  CGameScene::OnEnter();
  if (turn_ == nullptr) turn_ = MakeTurn();
  if (!IsLoaded()) turn_->Reset();
}

void CMonthTurnScene::OnActivate() {
  IMainGameCallees& callees = GetMainGameCallees();
  callees.ShowMainScreen();
  callees.SetHudShown(true);
}

void CMonthTurnScene::Update() {
  if (turn_ != nullptr) turn_->Run();
}

void CMonthTurnScene::OnSuspend() { GetMainGameCallees().SetHudShown(false); }

void CMonthTurnScene::OnLeave() {
  turn_.reset();
  GetMainGameCallees().PostPhaseNoticePass();
  CGameScene::OnLeave();
}

bool CMonthTurnScene::Serialize(CArchive& archive) {
  if (!CGameScene::Serialize(archive)) return false;
  std::uint8_t held = turn_ != nullptr ? 1 : 0;
  archive.Transfer(held);
  if (!archive.IsLoading()) {
    if (held != 0) turn_->Serialize(archive);
    return archive.IsHealthy();
  }
  if (archive.IsHealthy() && held > 1) archive.CountError();
  if (archive.IsHealthy() && held == 1) {
    if (turn_ == nullptr) turn_ = MakeTurn();
    turn_->Serialize(archive);
  }
  // Also reached when the turn's own part fails to read. Clearing the loaded mark makes a later
  // OnEnter reset the partly filled turn instead of resuming it.
  if (!archive.IsHealthy()) {
    SetLoaded(false);
    return false;
  }
  if (held == 0) turn_.reset();
  return true;
}
