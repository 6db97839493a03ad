// The wizard pages at 1280 x 720: the background part and guide line of a short and a tall
// page (the pixel test tells the two backgrounds apart), pages without a background, the
// guide texts the wizard routes to the page or to the progress bar's guide line (and drops on
// a speaker page), the speaker page's strip and stock lines, and the inset.
#include "game/screens/command/wizard/strategy_wizard_page.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/msg/wizard_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/test_world.h"
#include "game/resource/msg_data.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/hud/widgets/wizard_progress_bar.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/draw_element.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "tests/game/screens/command/wizard/wizard_hud_fixture.h"

namespace {

namespace swp = strategy_wizard_page;

class StrategyWizardPageTest : public wizard_test::WizardHudTest {
 protected:
  template <class Page = CStrategyWizardPage>
  Page* MakePage(std::int32_t w, std::int32_t h) {
    auto* page = new Page(screen_, swp::CentredPageX(), swp::CentredPageY(h), w, h);
    page->Initialize();
    return page;
  }
  static bool HasBackgroundPart(const CStrategyWizardPage& page) {
    const draw_element* part = page.Frame()->GetPart(0);
    return part != nullptr && part->IsImage() != 0;
  }
};

// A page that wants no background.
class PlainPage final : public CStrategyWizardPage {
 public:
  using CStrategyWizardPage::CStrategyWizardPage;
  bool HasBackground() override { return false; }
};

TEST_F(StrategyWizardPageTest, AShortPageHasTheShortBackgroundAndAGuideLineAtItsCorner) {
  const struct {
    std::int32_t width, height;
    bool background;
    bool guide;
  } cases[] = {{788, 410, true, true}, {788, 430, true, false}, {986, 410, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    CStrategyWizardPage* page = MakePage(c.width, c.height);
    EXPECT_EQ(page->GetTransitionState(), swp::kStateBuilt);
    EXPECT_EQ(HasBackgroundPart(*page), c.background);
    EXPECT_EQ(page->Frame()->GetPartCount(), c.background ? 1 : 0);
    EXPECT_EQ(page->HasGuideBar(), c.guide);
    if (c.guide) {
      const CPoint at = page->GetAbsolutePosition();
      EXPECT_EQ(page->GuideBar()->GetAbsolutePosition(), CPoint(at.x + 8, at.y + 10));
    }
  }
  EXPECT_EQ(MakePage<PlainPage>(788, 410)->Frame()->GetPartCount(), 0);
}

TEST_F(StrategyWizardPageTest, TheWizardRoutesGuideTextsToThePageOrToTheProgressBar) {
  wizard_test::TestWizard* wizard = MakeWizard();
  CWizardProgressBar* bar = wizard_test::HudProgressBar();
  wizard->SetDisabled(false);
  ASSERT_NE(wizard->GetPage(), nullptr);
  wizard->SetGuideText("Choose a base.");
  EXPECT_STREQ(wizard->GetPage()->GuideBar()->GetText(), "Choose a base.");
  EXPECT_STREQ(bar->GetGuideBar()->GetText(), "");

  // A tall page has no guide line: the progress bar's takes the text.
  wizard->DestroyPage();
  wizard->SetPageForTest(MakePage(788, 430));
  wizard->SetGuideText("Choose officers.");
  EXPECT_STREQ(bar->GetGuideBar()->GetText(), "Choose officers.");

  // A speaker page drops it.
  wizard->DestroyPage();
  auto* speaker = MakePage<CStrategyWizardSpeakerPage>(788, 410);
  wizard->SetPageForTest(speaker);
  wizard->SetGuideText("Confirm.");
  EXPECT_TRUE(speaker->HasGuideBar());
  EXPECT_STREQ(speaker->GuideBar()->GetText(), "");
  EXPECT_STREQ(bar->GetGuideBar()->GetText(), "Choose officers.");
}

TEST_F(StrategyWizardPageTest, TheSpeakerPageShowsTheOfficersFaceAndItsStockLines) {
  fixtures::TestWorld world;
  CSeiryoku& clan = world.Seiryoku(3);
  CBushou& lord = world.Bushou(10);
  world.MakeSeiryokuValid(&clan, &lord);
  world.GameState().SetPlayerGundan(world.CorpsOf(&clan));
  CBushou& advisor = world.Bushou(11);
  fixtures::CTempFolder folder;
  ASSERT_TRUE(fixtures::WriteWizardMessageData(folder.Path()));
  ASSERT_EQ(CMsgData::Instance().Load(folder.Path()), MsgLoadError::None);
  auto* page = MakePage<CStrategyWizardSpeakerPage>(788, 410);
  // Background, strip frame, face and speech.
  EXPECT_EQ(page->Frame()->GetPartCount(), 4);
  EXPECT_FALSE(page->GuideBar()->HasState(widget_state::kHidden));
  page->SayStockLine(&advisor, 3);
  EXPECT_EQ(page->FaceImage(), advisor.GetKaoPictureId(swp::kFaceSize));
  const std::string speech = page->SpeechText();
  EXPECT_NE(speech.find("await your decision"), std::string::npos) << speech;
  // Without an officer nothing changes.
  page->Speak(nullptr, "ignored");
  EXPECT_EQ(std::string(page->SpeechText()), speech);
  CMsgData::Instance().Clear();
}

TEST_F(StrategyWizardPageTest, TheInsetStandsInsideATenPixelMargin) {
  CStrategyWizardPage* page = MakePage(788, 410);
  auto* inset = new CStrategyPageInset(page, page->width, page->height);
  EXPECT_EQ(CPoint(inset->x, inset->y), CPoint(10, 10));
  EXPECT_EQ(CSize(inset->width, inset->height), CSize(768, 390));
  EXPECT_TRUE(inset->IsKindOf(strategy_page_inset::kTypeId));
  EXPECT_TRUE(inset->HasState(widget_state::kPassToParent));
}

}  // namespace
