// The officer editor's dialog tests: the HUD dialogs' frame (toolkit frame, test world, text
// entry from a script, modal runs step by step) with the editor's message texts and an
// edit-data store in a temporary home, loaded from a store file the test writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/msg/officer_editor_messages.h"
#include "fixtures/save/edit_data_builder.h"
#include "fixtures/save/temp_cloud.h"
#include "game/resource/msg_data.h"
#include "game/save/achievement_record.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/system_config.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace editor_test {

class OfficerEditorTest : public dialogs_test::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WriteOfficerEditorMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    store_.SetFolders(Folders());
    store_.SetAchievements(&achievements_);
    store_.SetContentFileSource([](std::int32_t) { return std::nullopt; });
    option43_ = CSystemConfig::GetInstance().GetOptions().Get(43);
  }
  void TearDown() override {
    CSystemConfig::GetInstance().GetOptions().Set(43, option43_);
    store_.Clear();
    DialogsTest::TearDown();
  }
  EditDataFolders Folders() const {
    return {home_.User().string(), home_.BaseUser().string(), home_.Documents().string()};
  }
  // Writes the store file (none for an empty list: the store makes a new one) and loads it.
  void LoadStore(const std::vector<fixtures::EditRecordDesc>& officers) {
    if (!officers.empty())
      fixtures::WriteEditBytes(home_.SetData() / "EDATA000.07Q", fixtures::EditStoreFile(officers));
    store_.Load();
  }
  static fixtures::EditRecordDesc Officer(const std::string& family, std::int32_t editId,
                                          bool enabled) {
    fixtures::EditRecordDesc desc;
    desc.family = family;
    desc.given = "Test";
    desc.editId = editId;
    desc.enabled = enabled ? 1 : 0;
    return desc;
  }
  void SetCancelOption(bool on) { CSystemConfig::GetInstance().GetOptions().Set(43, on ? 1 : 0); }
  bool Played(std::int32_t id) const {
    for (const auto& call : host_.soundCalls)
      if (call[0] == id) return true;
    return false;
  }
  void RightClick(std::int32_t x, std::int32_t y) {
    PostMouse(toolkit_test::win::WM_RBUTTONDOWN, x, y, toolkit_test::win::MK_RBUTTON);
    PostMouse(toolkit_test::win::WM_RBUTTONUP, x, y);
    Pump();
  }
  // Moves the pointer onto a widget (its enter handlers run).
  void HoverOn(const widget& w) {
    const CPoint at = w.GetAbsolutePosition();
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + w.width / 2, at.y + w.height / 2);
    Pump();
  }

  fixtures::EditDataHome home_;
  CAchievementRecord achievements_;
  CEditBushouStore store_;

 private:
  fixtures::CTempFolder messages_;
  std::int32_t option43_ = 0;
};

}  // namespace editor_test
