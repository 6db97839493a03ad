// The diplomacy panels' stage: a HUD screen at 1280 x 720 on the toolkit frame over the
// world a test builds first, the map's picks answered from a test field, every message
// answering "msg <id>", and the command phase's context holding the panel under test. The
// mouse hovers and clicks at a point of the map no HUD part covers; frames run on the manual
// clock.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/command/order_frame.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/wizard/strategy_sel_widgets.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/list_ctrl.h"
#include "tests/game/screens/command/panels/panel_world_fixture.h"

namespace diplomacy_panel_test {

template <class Panel>
class DiplomacyPanelTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kMapX = 640;
  static constexpr std::int32_t kMapY = 360;

  // After the world is built.
  void StartStage() {
    SetSceneTypeSource(&domestic_order_harness::CommandPhaseScene);
    stage_.emplace();
    stage_->Open();
    game_view_test::TestSceneType() = kCommandPhaseScene;
    ui_.emplace();
    if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().SetPicks(&picks_);
  }
  // Before the world goes.
  void StopStage() {
    panel_ = nullptr;
    picks_ = {};
    ui_.reset();
    if (stage_) stage_->Close();
    stage_.reset();
    SetSceneTypeSource(nullptr);
  }

  // The panel made under the screen, registered with the command phase's context and opened.
  Panel* Open() {
    panel_ = new Panel(stage_->Screen());
    panel_->Initialize();
    CStrategyCmdContext::Instance6().RegisterPanel(panel_);
    CStrategyCmdContext::Instance6().OpenCommand(panel_->GetCommandNumber());
    Settle();
    return panel_;
  }
  // Frames of 200 ms until the panel's pending state is consumed, then a short frame more.
  void Settle() {
    for (std::int32_t i = 0;
         i < 10 && panel_ != nullptr && panel_->GetPanelState() != strategy_cmd_ctrl::kNone; ++i)
      stage_->RunFrame(200);
    stage_->RunFrame(16);
  }
  // The mouse over the map with the object under it; the picker reads it at the next frame.
  void Hover(CMapObject* object) {
    picks_.object = object;
    if (CGameViewScreen* view = CGameViewScreen::Current()) view->Host().MarkDirty();
    stage_->PostMove(kMapX, kMapY);
    stage_->RunFrame(16);
    stage_->RunFrame(16);
  }
  // A click where the hovered object lies.
  void Click() {
    stage_->PostClick(kMapX, kMapY);
    stage_->RunFrame(16);
    Settle();
  }
  void Pick(CMapObject* object) {
    Hover(object);
    Click();
  }
  // The progress bar's guide line.
  std::string Guide() const {
    const CWizardProgressBar* bar = wizard_test::HudProgressBar();
    const CGuideMessageBar* guide = bar != nullptr ? bar->GetGuideBar() : nullptr;
    return guide != nullptr && guide->GetText() != nullptr ? guide->GetText() : "";
  }
  // The records a list page shows, top first.
  static std::vector<void*> ListRows(const CStrategySelListPage* page) {
    std::vector<void*> rows;
    const column_list_widget* list =
        page != nullptr && page->GetList() != nullptr ? page->GetList()->GetCurrentList() : nullptr;
    if (list != nullptr)
      for (std::int32_t i = 0; i < list->GetRowCount(); ++i) rows.push_back(list->GetRow(i)->data);
    return rows;
  }
  // The record chosen on a list page (its immediate choice), then the frames settle.
  void ChooseOnList(CStrategySelListPage* page, void* record) {
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetList(), nullptr);
    const std::vector<void*> records{record};
    static_cast<CListCtrl<void>*>(page->GetList())
        ->FocusRecords(records.begin(), records.end(), true);
    page->OnSelectionChanged();
    Settle();
  }
  // The advisor's last words.
  std::string LastSpoken() const { return ui_->boxes.empty() ? "" : ui_->boxes.back().first; }

  std::optional<panel_world_test::PanelStage> stage_;
  std::optional<fixtures::MessageIdPresentation> ui_;
  info_test::FieldPicks picks_;
  Panel* panel_ = nullptr;
};

}  // namespace diplomacy_panel_test
