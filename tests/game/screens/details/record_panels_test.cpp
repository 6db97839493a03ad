// The single-page details panels on the playable world, each built by the host from its kind:
// an officer's family, a treasure with and without a holder (its description message and
// influence word), a policy's tenet, range, cost and popularity, a tactic's command stars, a
// facility kind and a resource site; a null subject empties each page and hides the panel.
#include "game/screens/details/details_info_record_panels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/details_records_world.h"
#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/screens/details/details_info_host.h"
#include "game/screens/details/star_gauge_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/records/kahou.h"
#include "game/world/tactics/senpou.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// These tests show one record at a time through a panel host and read the labels, pictures and
// hidden states that result. Show creates the panel for a kind and runs an update pass; afterwards
// SetSubject, on the host or the panel, refills the same widgets without a further pass. The tests
// therefore keep one reference to a panel's widgets and read it again after each change. The world
// and messages are loaded before the host is made.
class RecordPanelsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    fixtures::BuildDetailsCorpsWorld(world_);
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    // Built here and not in the constructor, because the host needs a root that exists only after
    // the base SetUp.
    host_.emplace(MakeRoot(), 0, 0, 976, 460);
  }
  // The panel of the kind about the subject, initialized by an update pass.
  template <class Panel>
  Panel* Show(std::int32_t kind, void* subject) {
    host_->ShowPanel(kind, subject);
    UpdateWidgets(0);
    auto* panel = dynamic_cast<Panel*>(host_->GetPanel());
    // ASSERT cannot be used in a function that returns a value, so each caller asserts on the
    // pointer again before using it.
    EXPECT_NE(panel, nullptr) << kind;
    return panel;
  }
  // Returns a string and not the label's pointer, so that comparisons go by content and survive a
  // change of subject.
  static std::string Value(const CInfoRowWidget* row) { return row->GetValueLabel()->GetText(); }
  static bool Hidden(const widget* w) { return w->HasState(widget_state::kHidden); }
  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }

  fixtures::TestWorld world_;
  // Declared after world_, so it is destroyed first, while the records its panel shows still
  // exist.
  std::optional<CDetailsInfoHost> host_;
};

TEST_F(RecordPanelsTest, TheFamilyPanelShowsTheOfficersAffiliationAgeAndFathers) {
  CBushou& officer = world_.Bushou(2);
  auto* panel = Show<CDetailsInfoFamily>(details_kind::kFamily, &officer);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTypeId(), -1);
  EXPECT_FALSE(Hidden(panel));
  // The page has a hidden state of its own, apart from the panel's.
  EXPECT_FALSE(Hidden(panel->GetPage()));
  // A reference to the panel's own widgets, so the checks after SetSubject(nullptr) see their new
  // state.
  const CDetailsInfoFamily::page_widgets& w = panel->GetWidgets();
  EXPECT_STREQ(w.rows[0]->GetCaptionLabel()->GetText(), "Affiliation");
  // Searches for the clan's name within the value, so other text beside it does not matter.
  EXPECT_NE(Value(w.rows[0]).find(Clan(fixtures::kPlayableClanPlayer).GetName()),
            std::string::npos);
  EXPECT_STREQ(w.rows[3]->GetCaptionLabel()->GetText(), "Foster Father");
  EXPECT_NE(std::string(w.name->GetText()), "");
  // The crest is expected to be visible only for an officer with a crest picture; -1 means there
  // is none.
  ASSERT_NE(officer.GetClanCrestPictureId(), -1);
  EXPECT_FALSE(Hidden(w.crest));
  EXPECT_FALSE(Hidden(w.face));

  // The labels must be emptied as well as hidden, so that no old text shows when the panel gets
  // its next subject.
  panel->SetSubject(nullptr);
  EXPECT_TRUE(Hidden(panel));
  EXPECT_STREQ(w.name->GetText(), "");
  for (const CInfoRowWidget* row : w.rows) EXPECT_EQ(Value(row), "");
  EXPECT_TRUE(Hidden(w.crest));
}

// Treasure 50 held by an officer of the player's clan, 49 in the hostile clan's storehouse,
// 48 of nobody.
TEST_F(RecordPanelsTest, ATreasureWithAHolderShowsHimAndTheOwnerClansCrest) {
  CBushou& holder = world_.Bushou(2);
  CSeiryoku& owner = Clan(fixtures::kPlayableClanPlayer);
  CSeiryoku& hostile = Clan(fixtures::kPlayableClanHostile);
  // An officer without loyalty would make the loyalty checks below meaningless.
  ASSERT_FALSE(HasNoLoyalty(&holder));
  // Factor 12 is the one the treasure panel shows beside the holder's loyalty, here as "(+ 5)".
  holder.chuuseiFactors[12] = 5;
  // The three treasures cover the cases in turn: holder and owner clan, owner clan only, neither.
  CKahou* held = fixtures::MakeDetailsTreasure(world_, 50, &owner, &holder);
  CKahou* stored = fixtures::MakeDetailsTreasure(world_, 49, &hostile, nullptr);
  CKahou* lost = fixtures::MakeDetailsTreasure(world_, 48, nullptr, nullptr);
  auto* panel = Show<CDetailsInfoKahou>(details_kind::kTreasure, held);
  ASSERT_NE(panel, nullptr);
  const CDetailsInfoKahou::page_widgets& w = panel->GetWidgets();
  EXPECT_STREQ(w.name->GetText(), "Treasure 50");
  EXPECT_EQ(Value(w.type), "Tea Set");
  EXPECT_EQ(Value(w.grade), "Grade 6");
  EXPECT_EQ(Value(w.source), "Japan");
  EXPECT_EQ(Value(w.influence), "OFF");
  EXPECT_STREQ(w.description->GetText(), "msg 15273");
  EXPECT_STREQ(w.influence->GetCaptionLabel()->GetText(), "Influence");
  EXPECT_EQ(Value(w.clan), "-") << "a held treasure names its holder instead";
  EXPECT_NE(std::string(w.holder->GetText()), "");
  // Compared with the officer's own score, so the test does not depend on the world's numbers.
  EXPECT_EQ(std::string(w.loyalty->GetText()), std::to_string(holder.GetLoyaltyScore()));
  EXPECT_EQ(std::string(w.loyaltyInfluence->GetText()), "(+ 5)") << "his treasure factor";
  EXPECT_FALSE(Hidden(w.holderFace));
  // The toolkit fixture loads no pictures: the crest's id is read from the rule.
  EXPECT_FALSE(Hidden(w.crest));
  EXPECT_EQ(KahouCrestPictureId(*held), owner.GetKamonPictureId(0));
  EXPECT_FALSE(Hidden(w.picture));

  // The panel goes from a held to an unheld treasure, so every part about the holder has to be
  // cleared: name, loyalty, influence and face.
  host_->SetSubject(stored);
  EXPECT_STREQ(w.description->GetText(), "msg 15270");
  // With no holder to name, the clan row gives the owner clan instead of the "-" of a held
  // treasure.
  EXPECT_NE(Value(w.clan).find(hostile.GetName()), std::string::npos);
  EXPECT_STREQ(w.holder->GetText(), "");
  EXPECT_STREQ(w.loyalty->GetText(), "");
  EXPECT_STREQ(w.loyaltyInfluence->GetText(), "");
  EXPECT_TRUE(Hidden(w.holderFace));
  EXPECT_FALSE(Hidden(w.crest));
  EXPECT_EQ(KahouCrestPictureId(*stored), hostile.GetKamonPictureId(0));
  // A held treasure of no clan shows the holder's clan crest.
  held->SetOwnerClan(nullptr);
  // The owner clan comes first in the choice of crest and the holder's clan second; with neither,
  // the id is -1 and the crest is hidden.
  EXPECT_EQ(KahouCrestPictureId(*held), holder.GetClanCrestPictureId());

  host_->SetSubject(lost);
  EXPECT_EQ(KahouCrestPictureId(*lost), -1);
  EXPECT_TRUE(Hidden(w.crest)) << "neither a holder nor an owner clan";
  // Empty, unlike the "-" of a held treasure: here there is no holder to look to.
  EXPECT_EQ(Value(w.clan), "");
}

TEST_F(RecordPanelsTest, TheTreasuresInfluenceWordFollowsItsInnovationEffect) {
  CKahou* treasure = fixtures::MakeDetailsTreasure(world_, 10, nullptr, nullptr);
  auto* panel = Show<CDetailsInfoKahou>(details_kind::kTreasure, treasure);
  ASSERT_NE(panel, nullptr);
  // Effect type 1 gives "PRGS" in both categories. With type 0 the category decides: 0 gives "OFF"
  // and 3 gives "CNSV".
  const struct {
    std::int32_t effectType;
    std::int32_t category;
    const char* word;
  } cases[] = {{0, 0, "OFF"}, {1, 0, "PRGS"}, {0, 3, "CNSV"}, {1, 3, "PRGS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effectType << " " << c.category);
    treasure->SetEffectType(c.effectType);
    treasure->SetCategory(c.category);
    // The same record is set again after the change, because the row is filled when the subject is
    // set.
    host_->SetSubject(treasure);
    EXPECT_EQ(Value(panel->GetWidgets().influence), c.word);
  }
}

TEST_F(RecordPanelsTest, APolicyShowsItsTenetRangeCostAndPopularity) {
  // Categories 2, 3 and 4 name a tenet, while 0, 1 and 5 show a dash and 6 shows nothing.
  // Popularity carries its sign, and zero reads "-" instead of "+0".
  const struct {
    std::int32_t category;
    std::int32_t popularity;
    const char* tenet;
    const char* popularityText;
  } cases[] = {
      {0, 5, "-", "+5"},   {1, 0, "-", "-"}, {2, -3, "PRGS", "-3"}, {3, 1, "NTRL", "+1"},
      {4, 0, "CNSV", "-"}, {5, 0, "-", "-"}, {6, 0, "", "-"},
  };
  CSeisaku* policy = fixtures::MakeDetailsPolicy(world_, 7, 0, 0);
  auto* panel = Show<CDetailsInfoSeisaku>(details_kind::kPolicy, policy);
  ASSERT_NE(panel, nullptr);
  const CDetailsInfoSeisaku::page_widgets& w = panel->GetWidgets();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    // Rewrites policy 7 in place; the pointer taken before the loop is expected to show the new
    // values.
    fixtures::MakeDetailsPolicy(world_, 7, c.category, c.popularity);
    host_->SetSubject(policy);
    EXPECT_STREQ(w.tenet->GetText(), c.tenet);
    EXPECT_STREQ(w.popularity->GetText(), c.popularityText);
  }
  EXPECT_STREQ(w.name->GetText(), "Policy 7");
  // The blank after \xC7 also ends the escape, which would otherwise take in any hex digits that
  // follow it.
  EXPECT_STREQ(w.innovation->GetText(), "250 \xC7 700");
  EXPECT_STREQ(w.cost->GetText(), "300/Month");
  EXPECT_STREQ(w.merit[0]->GetText(), "Merit 7");
  EXPECT_STREQ(w.demerit[0]->GetText(), "Demerit 7");

  // Set on the panel itself and not through the host, so its own handling of null is what is
  // tested.
  panel->SetSubject(nullptr);
  EXPECT_TRUE(Hidden(panel));
  for (const framed_text_widget* text : {w.name, w.tenet, w.innovation, w.cost, w.popularity,
                                         w.merit[0], w.merit[1], w.demerit[0], w.demerit[1]})
    EXPECT_STREQ(text->GetText(), "");
}

TEST_F(RecordPanelsTest, ATacticShowsOneStarPer500OfItsCommandValue) {
  // Whole steps of 500 count: 499 gives 0 and 1999 gives 3. The gauge stops at ten stars, so 9999
  // gives 10 and not 19.
  const struct {
    std::int32_t command;
    std::int32_t stars;
  } cases[] = {{0, 0}, {499, 0}, {500, 1}, {1999, 3}, {5000, 10}, {9999, 10}};
  CSenpou* tactic = fixtures::MakeDetailsTactic(world_, 12, 0);
  auto* panel = Show<CDetailsInfoTactic>(details_kind::kTactic, tactic);
  ASSERT_NE(panel, nullptr);
  const CDetailsInfoTactic::page_widgets& w = panel->GetWidgets();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    fixtures::MakeDetailsTactic(world_, 12, c.command);
    host_->SetSubject(tactic);
    EXPECT_EQ(w.stars->GetCount(), c.stars);
    // Stars fill from index 0; at count 3, stars 0 to 2 are visible and the rest hidden.
    for (std::int32_t i = 0; i < star_gauge_widget::kStarCount; ++i)
      EXPECT_EQ(Hidden(w.stars->GetStar(i)), i >= c.stars) << i;
  }
  EXPECT_STREQ(w.name->GetText(), "Tactic 12");
  EXPECT_EQ(Value(w.type), "Strengthen");
  // The row's text stays empty because the stars carry the value.
  EXPECT_EQ(Value(w.command), "");
  EXPECT_STREQ(w.explanation->GetText(), "Explains tactic 12");

  panel->SetSubject(nullptr);
  // The count must fall to 0 as well, or the stars of the last tactic would remain.
  EXPECT_EQ(w.stars->GetCount(), 0);
  EXPECT_STREQ(w.name->GetText(), "");
  EXPECT_EQ(Value(w.type), "");
  EXPECT_STREQ(w.explanation->GetText(), "");
}

TEST_F(RecordPanelsTest, FacilityKindsAndResourceSitesShowTheirNameAndEffect) {
  // Both records are facility kinds; the kind passed to Show decides which panel class presents
  // them.
  CShisetsu* mill = fixtures::MakeDetailsFacilityKind(world_, 12, "Mill", 120, -1, "More rice");
  CShisetsu* spring =
      fixtures::MakeDetailsFacilityKind(world_, 70, "Spring", 0, -1, "Officers rest here");
  auto* facility = Show<CDetailsInfoShisetsu>(details_kind::kFacility, mill);
  ASSERT_NE(facility, nullptr);
  const CDetailsInfoShisetsu::page_widgets& f = facility->GetWidgets();
  EXPECT_STREQ(f.name->GetText(), "Mill");
  EXPECT_STREQ(f.cost->GetText(), "120");
  // A short effect takes one label, and the unused ones must read empty.
  EXPECT_STREQ(f.effect[0]->GetText(), "More rice");
  EXPECT_STREQ(f.effect[1]->GetText(), "");
  EXPECT_STREQ(f.resource->GetText(), "OFF") << "the kind needs no resource";
  facility->SetSubject(nullptr);
  for (const framed_text_widget* text : {f.name, f.cost, f.effect[0], f.effect[1], f.resource})
    EXPECT_STREQ(text->GetText(), "");

  // Shows another kind through the same host, so the facility's widget references are not used
  // from here on.
  auto* site = Show<CDetailsInfoNamed>(details_kind::kResourceSite, spring);
  ASSERT_NE(site, nullptr);
  const CDetailsInfoNamed::page_widgets& n = site->GetWidgets();
  EXPECT_STREQ(n.name->GetText(), "Spring");
  EXPECT_STREQ(n.effect[0]->GetText(), "Officers rest here");
  EXPECT_STREQ(n.effect[1]->GetText(), "");
  EXPECT_STREQ(n.effect[2]->GetText(), "");
  // The name and effect must be emptied along with the hiding of the panel.
  site->SetSubject(nullptr);
  EXPECT_TRUE(Hidden(site));
  EXPECT_STREQ(n.name->GetText(), "");
  EXPECT_STREQ(n.effect[0]->GetText(), "");
}

}  // namespace
