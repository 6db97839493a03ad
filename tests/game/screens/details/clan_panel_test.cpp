// The clan details panel on the playable fixture world: the host's clan kind and the page a
// reopened panel shows, the innovation bands of the Basic and Policy pages, the Foreign page
// for the player's own clan, another clan and watch mode, the Tribe page's counts and hover,
// and the Policy page's slots, house policy, hover and range bar.
#include "game/screens/details/details_info_daimyou.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/msg/clan_details_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/doubles/gundan_services_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/clan_details_world.h"
#include "game/resource/msg_data.h"
#include "game/resource/text_measure.h"
#include "game/screens/details/details_info_host.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/resources/image_catalogue.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/column_text.h"
#include "game/world/columns/seiryoku_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/world/columns/data_list_test_world.h"

namespace {

using ClanPanel = CDetailsInfoDaimyou;

// The pointer is whatever the row's value label hands out, so a test that compares a value across
// a later refresh copies it into a std::string first, as the hover test does with the monthly
// total.
const char* ClanRowValue(const CInfoRowWidget* row) { return row->GetValueLabel()->GetText(); }
bool IsClanWidgetHidden(const widget* w) { return w->HasState(widget_state::kHidden); }

// Each test opens the panel through Panel(), changes records of world_ and then calls SetSubject
// again, because the tests read the widgets only after such a refresh. The records and the widgets
// are reached through the accessors below, so a test never builds a panel by hand.
class ClanPanelTest : public toolkit_test::ToolkitFrameTest {
 protected:
  // The order matters: the world, then the messages, then the picture archives and their
  // catalogue, and last the root and the host, whose widgets use all of these.
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A fatal failure or a skip in the base SetUp only returns from that function, so it has to be
    // asked for here; otherwise the rest would run on a toolkit that never started.
    if (IsSkipped() || HasFatalFailure()) return;
    // The world comes first because the next call writes the policies into it.
    data_list_test::BuildDataListWorld(world_);
    fixtures::FillClanDetailsPolicies(world_);
    ASSERT_TRUE(fixtures::WriteClanDetailsMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    // The fixture packs catalogued, so that pictures keep the ids the panel gives them.
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(resources_.Path()));
    // The host folder is pointed at the temporary archives before the loader starts, and TearDown
    // puts the empty folder back after the loader is destroyed.
    SetHostFolder(resources_.Path());
    ASSERT_TRUE(CDataFileLoader::Init());
    // The catalogue is registered before it is built, and both happen before any widget exists
    // that could ask for a picture.
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
    root_ = MakeRoot();
    host_ = std::make_unique<CDetailsInfoHost>(root_, 0, 0, 976, 450);
    // The remembered page is static state of the panel class and outlives a test. It is read
    // before any test changes it, so that TearDown can restore it for the tests that follow.
    saved_page_ = ClanPanel::GetRememberedPage();
  }
  // Takes things down in roughly the reverse order of SetUp: the host with its panel, the widgets,
  // the catalogue, the loader, and the base fixture last.
  void TearDown() override {
    // The host is destroyed by hand because as a member it would otherwise live until after
    // TearDown, when the widgets and the catalogue are already gone.
    host_.reset();
    // The widgets give their pictures back while the catalogue holds them.
    ShutdownWidgets();
    // Unregistered before it is emptied, so nothing can reach the catalogue through the global
    // pointer while its entries go away.
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    ClanPanel::SetRememberedPage(saved_page_);
    CMsgData::Instance().Clear();
    ToolkitFrameTest::TearDown();
  }
  CSeiryoku& Player() { return world_.Seiryoku(fixtures::kPlayableClanPlayer); }
  CSeiryoku& Hostile() { return world_.Seiryoku(fixtures::kPlayableClanHostile); }
  CSeiryoku& Pact() { return world_.Seiryoku(fixtures::kPlayableClanPact); }
  // Opens the clan panel on a given page. A new panel starts on the remembered page, so the page
  // is set before ShowPanel. The cast gives null if the host built no panel or one of another
  // type, which is why each caller asserts the result before using it.
  ClanPanel* Panel(std::int32_t page, CSeiryoku& clan) {
    ClanPanel::SetRememberedPage(page);
    host_->ShowPanel(details_kind::kClan, &clan);
    UpdateWidgets(0);
    return dynamic_cast<ClanPanel*>(host_->GetPanel());
  }
  // Gives the first active base in the fixture's list that the clan owns, or null if it has none;
  // the contract test asserts both of its bases for that reason.
  CKyoten* BaseOf(CSeiryoku& clan) {
    for (std::int32_t id : fixtures::kPlayableBases) {
      CKyoten* base = world_.Record<CKyoten>(id);
      // The activity test stands first, so the owner is only asked of a base that passed it.
      if (IsActiveMapObject(base) && base->GetSeiryoku() == &clan) return base;
    }
    return nullptr;
  }
  // Enough gold in the clan's treasury for any policy.
  void Fund(CSeiryoku& clan) { clan.GetGundan(0)->SetGold(100000); }

  // The program's registry, so that the panel finds the orders the tests give.
  fixtures::TestWorld world_{fixtures::TestOrderRegistry::kProgram};
  fixtures::CTempFolder messages_;
  fixtures::CTempFolder resources_;
  // Registered globally by address in SetUp, so it must be unregistered before the fixture is
  // destroyed.
  image_catalogue catalogue_;
  // A plain pointer to the widget tree's root; the fixture never deletes it and leaves that tree
  // to ShutdownWidgets.
  widget* root_ = nullptr;
  // Held by pointer so that it can be created after the catalogue is built and destroyed before
  // the widgets shut down.
  std::unique_ptr<CDetailsInfoHost> host_;

 private:
  // Holds the page that was remembered before the test, not the page the test is on.
  std::int32_t saved_page_ = 0;
};

TEST_F(ClanPanelTest, TheHostBuildsTheClanPanelAndAReopenedPanelShowsThePageLastSelected) {
  ClanPanel* panel = Panel(ClanPanel::kBasic, Player());
  ASSERT_NE(panel, nullptr);
  // The panel reports -1 as its type id, yet IsKindOf must also accept the details page type, so
  // code that looks for any details page still finds it.
  EXPECT_EQ(panel->GetTypeId(), -1);
  EXPECT_TRUE(panel->IsKindOf(-1));
  EXPECT_TRUE(panel->IsKindOf(widget_type::kDetailsInfoPage));
  EXPECT_EQ(panel->GetClan(), &Player());
  EXPECT_STREQ(panel->GetBasic().header.name->GetText(),
               GetColumnCellText(*GetClanColumn(0), &Player()));
  EXPECT_EQ(panel->GetPage(ClanPanel::kPolicy)->y, 32);
  EXPECT_EQ(panel->GetPage(ClanPanel::kPolicy)->height, 428);
  EXPECT_EQ(panel->GetPage(ClanPanel::kTribe)->y, 64);

  // Selecting a tab must itself write the remembered page; nothing here calls SetRememberedPage,
  // and the reopening below depends on it.
  panel->GetTabs()->SelectTab(ClanPanel::kTribe);
  EXPECT_EQ(ClanPanel::GetRememberedPage(), ClanPanel::kTribe);
  EXPECT_FALSE(IsClanWidgetHidden(panel->GetPage(ClanPanel::kTribe)));
  EXPECT_TRUE(IsClanWidgetHidden(panel->GetPage(ClanPanel::kBasic)));

  // Closed and opened on another clan: the Tribe page again, refreshed for that clan.
  host_->ShowPanel(details_kind::kClan, &Hostile());
  UpdateWidgets(0);
  // The panel is fetched again after ShowPanel, since the pointer from before may belong to a
  // panel the host has replaced.
  panel = dynamic_cast<ClanPanel*>(host_->GetPanel());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTabs()->GetCurSel(), ClanPanel::kTribe);
  EXPECT_FALSE(IsClanWidgetHidden(panel->GetPage(ClanPanel::kTribe)));
  EXPECT_STREQ(panel->GetTribe().header.name->GetText(),
               GetColumnCellText(*GetClanColumn(0), &Hostile()));

  // Null is treated differently at the two levels: the host keeps the panel and its clan as they
  // are, while the panel given null directly hides itself.
  host_->SetSubject(nullptr);
  EXPECT_EQ(panel->GetClan(), &Hostile()) << "the host ignores a null record";
  panel->SetSubject(nullptr);
  EXPECT_TRUE(IsClanWidgetHidden(panel));
}

TEST_F(ClanPanelTest, TheBasicRowsShowTheClanColumnsAndTheLord) {
  ClanPanel* panel = Panel(ClanPanel::kBasic, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::basic_widgets& b = panel->GetBasic();
  // Pairs a row of the Basic page with the clan column it must show. The expected text comes from
  // the column itself, so the test checks the wiring of the rows and does not depend on the
  // fixture's values.
  const struct {
    std::size_t row;
    std::int32_t column;
  } rows[] = {{0, 60}, {2, 25}, {4, 9}, {8, 13}, {11, 6}, {15, 23}};
  for (const auto& r : rows)
    EXPECT_STREQ(ClanRowValue(b.rows[r.row]),
                 GetColumnCellText(*GetClanColumn(r.column), &Hostile()))
        << r.row;
  const CBushou* lord = Hostile().GetDaimyou();
  ASSERT_NE(lord, nullptr);
  EXPECT_STREQ(b.header.lord->GetText(), lord->GetName());
  EXPECT_EQ(b.header.face->GetImageId(), lord->GetKaoPictureId(3));
  EXPECT_EQ(b.header.crest->GetImageId(), Hostile().GetKamonPictureId(0));
  // The Basic page is the one with the list buttons, four of them; the navigation test finds none
  // on the Foreign page.
  EXPECT_EQ(panel->CountFocusButtons(), 4);
  EXPECT_STREQ(b.listButtons[3]->GetLabelText(), "Treasure");
}

// The band of an innovation value on the Basic page (with the target equal to it: one number
// and one icon) and on the Policy page (the band caption's style, its icon, the marker).
TEST_F(ClanPanelTest, InnovationPicksItsBandOnTheBasicAndPolicyPages) {
  // The values sit on both sides of each border: 299 and 300, then 699 and 700, with 0 and 1000 as
  // the ends. The caption index runs against the value: the highest innovation has caption 0 and
  // the lowest caption 2.
  const struct {
    std::int32_t innovation;
    std::int32_t icon;
    std::size_t band;  // 0 PRGS, 1 NTRL, 2 CNSV
  } cases[] = {
      {0, 30123, 2},   {299, 30123, 2}, {300, 30124, 1},
      {699, 30124, 1}, {700, 30125, 0}, {1000, 30125, 0},
  };
  ClanPanel* panel = Panel(ClanPanel::kBasic, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::basic_widgets& b = panel->GetBasic();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.innovation);
    Hostile().SetInnovation(c.innovation);
    // The page is switched through the remembered page and not through the tabs, and each switch
    // comes before the SetSubject whose result is then read.
    ClanPanel::SetRememberedPage(ClanPanel::kBasic);
    panel->SetSubject(&Hostile());
    EXPECT_EQ(std::string(b.current->GetText()), std::to_string(c.innovation));
    EXPECT_FALSE(IsClanWidgetHidden(b.currentBand));
    EXPECT_EQ(b.currentBand->GetImageId(), c.icon);
    // With no construction running the target equals the current value, so the second number, the
    // arrow and the second icon would only repeat the first and stay hidden.
    EXPECT_TRUE(IsClanWidgetHidden(b.target));
    EXPECT_TRUE(IsClanWidgetHidden(b.arrow));
    EXPECT_TRUE(IsClanWidgetHidden(b.targetBand));

    ClanPanel::SetRememberedPage(ClanPanel::kPolicy);
    panel->SetSubject(&Hostile());
    const ClanPanel::policy_widgets& p = panel->GetPolicy();
    EXPECT_EQ(p.band->GetImageId(), c.icon);
    for (std::size_t i = 0; i < p.bandCaptions.size(); ++i)
      EXPECT_EQ(p.bandCaptions[i]->GetTextStyle(), i == c.band ? 19 : 18) << i;
    EXPECT_STREQ(ClanRowValue(p.innovation), std::to_string(c.innovation).c_str());
    // The scale's foot is at y 242 and 1000 points span 202 pixels; the marker sits a further 12
    // up. The division truncates: 699 gives 141198 / 1000 = 141 and so y 89, 0 gives y 230 and
    // 1000 gives y 28.
    EXPECT_EQ(p.marker->y, 242 - 12 - c.innovation * 202 / 1000);
  }
}

// Above 1000 neither band has an icon: the target's is hidden as the current one's is.
TEST_F(ClanPanelTest, ABandIconIsHiddenAbove1000) {
  // The function is asked directly, without a panel. Values below 0 fall into the lowest band,
  // 1000 is the last value with an icon, and -1 means there is none.
  const struct {
    std::int32_t value;
    std::int32_t icon;
  } cases[] = {{-1, 30123},   {299, 30123}, {300, 30124}, {700, 30125},
               {1000, 30125}, {1001, -1},   {1200, -1}};
  for (const auto& c : cases) EXPECT_EQ(InnovationBandImage(c.value), c.icon) << c.value;
}

// A running construction moves the target innovation: both numbers, the arrow and the
// target's band show; above 1000 the target has no band.
TEST_F(ClanPanelTest, AConstructionShowsTheTargetInnovationAndItsBand) {
  fixtures::GundanServicesDouble services;
  // The order serves as the key under which the services double keeps the innovation change, so
  // the panel has to find this very order for the clan.
  CMeirei* order = fixtures::RegisterClanDetailsConstruction(Hostile());
  ASSERT_NE(order, nullptr);
  Hostile().SetInnovation(650);
  const struct {
    std::int32_t change;
    std::int32_t icon;  // -1: hidden
  } cases[] = {{100, 30125}, {-400, 30123}, {550, -1}};
  // The targets are 650 + 100 = 750 in the top band, 650 - 400 = 250 in the lowest, and 650 + 550
  // = 1200, which is past 1000 and has no icon. The current value stays 650, so its icon is the
  // middle one throughout.
  ClanPanel* panel = Panel(ClanPanel::kBasic, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::basic_widgets& b = panel->GetBasic();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // The change is written before SetSubject, because the target number is checked right after
    // that refresh.
    services.constructionChange[order] = c.change;
    panel->SetSubject(&Hostile());
    EXPECT_STREQ(b.current->GetText(), "650");
    EXPECT_EQ(b.currentBand->GetImageId(), 30124);
    EXPECT_EQ(std::string(b.target->GetText()), std::to_string(650 + c.change));
    EXPECT_FALSE(IsClanWidgetHidden(b.target));
    EXPECT_FALSE(IsClanWidgetHidden(b.arrow));
    EXPECT_EQ(b.arrow->GetImageId(), 30924);
    EXPECT_EQ(IsClanWidgetHidden(b.targetBand), c.icon == -1);
    // The picture is only compared while the icon shows; a hidden icon's picture id is left open.
    if (c.icon != -1) EXPECT_EQ(b.targetBand->GetImageId(), c.icon);
  }
}

// The diplomacy budget's picture shows while an order with an envoy works on the clan.
TEST_F(ClanPanelTest, TheBudgetPictureShowsWhileAnEnvoyWorksOnTheClan) {
  // Any officer of the player's clan will do except its lord; the loop stops at the first one
  // found.
  CBushou* envoy = nullptr;
  for (std::int32_t id = 0; id < fixtures::kPlayableOfficerCount && envoy == nullptr; ++id)
    if (world_.Bushou(id).IsPlayerClan() && !world_.Bushou(id).IsDaimyou())
      envoy = &world_.Bushou(id);
  ASSERT_NE(envoy, nullptr);
  ClanPanel* panel = Panel(ClanPanel::kForeign, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::foreign_widgets& f = panel->GetForeign();
  EXPECT_TRUE(IsClanWidgetHidden(f.budget));
  // The first order targets the pact clan with the same envoy, so the picture cannot appear merely
  // because the envoy is busy: the order's target clan has to match the panel's.
  ASSERT_NE(fixtures::RegisterClanDetailsBudgetOrder(Pact(), envoy), nullptr);
  panel->SetSubject(&Hostile());
  EXPECT_TRUE(IsClanWidgetHidden(f.budget)) << "the order works on another clan";
  ASSERT_NE(fixtures::RegisterClanDetailsBudgetOrder(Hostile(), envoy), nullptr);
  panel->SetSubject(&Hostile());
  EXPECT_FALSE(IsClanWidgetHidden(f.budget));
  EXPECT_EQ(f.budget->GetImageId(), 29348);
}

TEST_F(ClanPanelTest, TheForeignPageOfThePlayersOwnClanShowsDashes) {
  // The liege is removed first so that the page starts from the case without one; the second half
  // of the test then sets it.
  Player().SetSuzerain(nullptr);
  ClanPanel* panel = Panel(ClanPanel::kForeign, Player());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::foreign_widgets& f = panel->GetForeign();
  EXPECT_STREQ(ClanRowValue(f.trust), "-");
  // Only the first reason line carries the dash; the second one is empty.
  EXPECT_STREQ(f.reasons[0]->GetText(), "-");
  EXPECT_STREQ(f.reasons[1]->GetText(), "");
  EXPECT_STREQ(f.marriage->GetText(), "-");
  EXPECT_TRUE(IsClanWidgetHidden(f.attitude));
  EXPECT_TRUE(IsClanWidgetHidden(f.budget));
  EXPECT_TRUE(IsClanWidgetHidden(f.clientCrest));
  EXPECT_STREQ(f.liege->GetText(), "") << "no liege";
  EXPECT_TRUE(IsClanWidgetHidden(f.liegeCrest));
  for (const framed_text_widget* dash : f.placeholders) EXPECT_FALSE(IsClanWidgetHidden(dash));
  // The rows' own values stay empty here, since the dashes in their places come from the separate
  // placeholder widgets.
  for (const CInfoRowWidget* row : {f.allianceTerm, f.truceTerm, f.contractTerm, f.contents})
    EXPECT_STREQ(ClanRowValue(row), "");

  // A subordinate clan shows its liege.
  Player().SetSuzerain(&Pact());
  // The clan is the same as before, so this also checks that setting an unchanged subject reads
  // the record again.
  panel->SetSubject(&Player());
  EXPECT_STREQ(f.liege->GetText(), Pact().GetName());
  EXPECT_FALSE(IsClanWidgetHidden(f.liegeCrest));
  EXPECT_EQ(f.liegeCrest->GetImageId(), Pact().GetKamonPictureId(0));
}

TEST_F(ClanPanelTest, TheForeignPageOfAnotherClanShowsTrustAttitudeTermsAndTheContract) {
  CKyoten* attack = BaseOf(Player());
  CKyoten* defend = BaseOf(Hostile());
  ASSERT_NE(attack, nullptr);
  ASSERT_NE(defend, nullptr);
  Hostile().SetAttitude(3);
  Hostile().SetAttitudeReason(0, "They fear us");
  Hostile().SetAttitudeReason(1, "We are strong");
  // Zero months means no alliance and six a running truce, so exactly one of the two term rows may
  // have text.
  Player().SetDoumeiMonths(&Hostile(), 0);
  Player().SetTeisenMonths(&Hostile(), 6);
  // The hostile clan serves the player; his entries for it hold both an attack and a defence.
  fixtures::SetClanDetailsContract(Player(), Hostile(), 12, attack, defend);

  ClanPanel* panel = Panel(ClanPanel::kForeign, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::foreign_widgets& f = panel->GetForeign();
  EXPECT_STREQ(ClanRowValue(f.trust), GetColumnCellText(*GetClanColumn(39), &Hostile()));
  // The icon is a base picture plus the attitude value: 3 gives 29372.
  EXPECT_EQ(f.attitude->GetImageId(), 29369 + 3);
  EXPECT_FALSE(IsClanWidgetHidden(f.attitude));
  EXPECT_STREQ(f.reasons[0]->GetText(), "They fear us");
  EXPECT_STREQ(f.reasons[1]->GetText(), "We are strong");
  EXPECT_STREQ(ClanRowValue(f.allianceTerm), "");
  EXPECT_STREQ(ClanRowValue(f.truceTerm), GetColumnCellText(*GetClanColumn(44), &Hostile()));
  EXPECT_STREQ(ClanRowValue(f.contractTerm), "12 months");
  EXPECT_EQ(std::string(ClanRowValue(f.contents)), std::string("Defend ") + defend->GetName())
      << "the defence overwrites the attack";
  EXPECT_STREQ(f.client->GetText(), Hostile().GetName());
  EXPECT_EQ(f.clientCrest->GetImageId(), Hostile().GetKamonPictureId(0));
  EXPECT_TRUE(IsClanWidgetHidden(f.budget)) << "no budget order runs";
  // The placeholders belong to the pages without foreign relations to show, so they must all be
  // gone for another clan.
  for (const framed_text_widget* dash : f.placeholders) EXPECT_TRUE(IsClanWidgetHidden(dash));

  // The other way round the player serves the clan: "Self", the clan's entries, attack only.
  fixtures::SetClanDetailsContract(Player(), Hostile(), 0, nullptr, nullptr);
  // The first contract is cleared before this one is made the other way round, so the term and the
  // contents can only come from the clan's entries. The first clan passed is the one served, and
  // here that is the panel's clan.
  fixtures::SetClanDetailsContract(Hostile(), Player(), 3, attack, nullptr);
  panel->SetSubject(&Hostile());
  EXPECT_STREQ(ClanRowValue(f.contractTerm), "3 months");
  EXPECT_EQ(std::string(ClanRowValue(f.contents)), std::string("Attack ") + attack->GetName());
  EXPECT_STREQ(f.client->GetText(), "Self");
  EXPECT_EQ(f.clientCrest->GetImageId(), Player().GetKamonPictureId(0));

  // No contract: the client line empties; an attitude outside 0..7 has no icon.
  fixtures::SetClanDetailsContract(Hostile(), Player(), 0, nullptr, nullptr);
  // 8 is the first value past the range, where base plus attitude would still give a number, so
  // the panel has to test the range itself.
  Hostile().SetAttitude(8);
  panel->SetSubject(&Hostile());
  EXPECT_STREQ(ClanRowValue(f.contractTerm), "");
  EXPECT_STREQ(ClanRowValue(f.contents), "");
  EXPECT_STREQ(f.client->GetText(), "");
  EXPECT_TRUE(IsClanWidgetHidden(f.clientCrest));
  EXPECT_TRUE(IsClanWidgetHidden(f.attitude));

  // An alliance shows its term.
  Player().SetDoumeiMonths(&Hostile(), 12);
  panel->SetSubject(&Hostile());
  // Checked on its own because the comparison below would also pass if the column and the row were
  // both empty.
  EXPECT_STRNE(ClanRowValue(f.allianceTerm), "");
  EXPECT_STREQ(ClanRowValue(f.allianceTerm), GetColumnCellText(*GetClanColumn(43), &Hostile()));
}

TEST_F(ClanPanelTest, InWatchModeTheForeignPageShowsDashes) {
  // Watch mode is the state without a player corps. It is set before the panel opens, and the next
  // line confirms that no player clan is found any more.
  world_.GameState().SetPlayerGundan(nullptr);
  ASSERT_EQ(GetPlayerSeiryoku(), nullptr);
  ClanPanel* panel = Panel(ClanPanel::kForeign, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::foreign_widgets& f = panel->GetForeign();
  EXPECT_STREQ(ClanRowValue(f.trust), "-");
  EXPECT_STREQ(f.reasons[0]->GetText(), "-");
  // A dash here, unlike the player's own clan without a liege, whose liege line is empty.
  EXPECT_STREQ(f.liege->GetText(), "-");
  EXPECT_STREQ(f.marriage->GetText(), "-");
  EXPECT_TRUE(IsClanWidgetHidden(f.budget));
}

TEST_F(ClanPanelTest, TheTribePageCountsTheClansTribesByTypeAndDescribesAHoveredType) {
  // The playable world's one tribe belongs to no clan here.
  world_.Record<CKokujin>(fixtures::kPlayableTribe)->SetOwner(nullptr);
  ClanPanel* panel = Panel(ClanPanel::kTribe, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::tribe_widgets& t = panel->GetTribe();
  EXPECT_STREQ(ClanRowValue(t.controlled), "0");
  // Every type shows its count even at zero, and the mark beside it stays visible.
  for (const ClanPanel::tribe_type_widgets& w : t.types) {
    EXPECT_STREQ(w.count->GetText(), "0");
    EXPECT_FALSE(IsClanWidgetHidden(w.mark));
    EXPECT_STREQ(w.mark->GetText(), "\xC6");
  }
  // The icons do not follow the type numbers all the way: 29024 + 7 would be 29031, but that
  // picture belongs to type 11, and type 7 has 29035. A plain base plus type would swap tribes.
  EXPECT_EQ(t.types[7].icon->GetImageId(), 29035);
  EXPECT_EQ(t.types[11].icon->GetImageId(), 29031);
  EXPECT_EQ(t.types[0].icon->GetImageId(), 29024);
  EXPECT_STREQ(t.types[7].name->GetText(), "Tunnel");
  EXPECT_STREQ(t.types[11].name->GetText(), "Stealth");

  // Two of type 7 and one of type 11 belong to the clan. The player's tribe of type 11 and the
  // inactive one of type 0 must both be left out, so the total is 2 + 1 = 3.
  fixtures::PlaceClanDetailsTribe(world_, 1, &Hostile(), 7);
  fixtures::PlaceClanDetailsTribe(world_, 2, &Hostile(), 7);
  fixtures::PlaceClanDetailsTribe(world_, 3, &Hostile(), 11);
  fixtures::PlaceClanDetailsTribe(world_, 4, &Player(), 11);
  CKokujin* gone = fixtures::PlaceClanDetailsTribe(world_, 5, &Hostile(), 0);
  world_.SetInactive(gone);
  panel->SetSubject(&Hostile());
  EXPECT_STREQ(ClanRowValue(t.controlled), "3");
  EXPECT_STREQ(t.types[7].count->GetText(), "2");
  EXPECT_STREQ(t.types[11].count->GetText(), "1");
  EXPECT_STREQ(t.types[0].count->GetText(), "0") << "a tribe off the map does not count";

  panel->OnTribeEnter(7);
  EXPECT_STREQ(t.hoverName->GetText(), "Tunnel");
  // Each type has two consecutive messages, found at the first id plus 2 * type + line.
  EXPECT_EQ(std::string(t.descriptions[0]->GetText()), fixtures::ClanDetailsMessageText(17280));
  EXPECT_EQ(std::string(t.descriptions[1]->GetText()), fixtures::ClanDetailsMessageText(17281));
  // The second line receives its text but stays hidden, so the text alone does not tell what the
  // player sees.
  EXPECT_TRUE(IsClanWidgetHidden(t.descriptions[1]));
  panel->OnTribeLeave(7);
  EXPECT_STREQ(t.hoverName->GetText(), "");
  // Every type's lines of the demo data have words within their labels.
  for (std::int32_t type = 0; type < fixtures::kClanDetailsTribeTypes; ++type)
    for (std::int32_t line = 0; line < 2; ++line) {
      const text_element* label = t.descriptions[std::size_t(line)]->GetTextElement();
      const std::string text = fixtures::ClanDetailsMessageText(
          fixtures::kClanDetailsFirstTribeMessage + 2 * type + line);
      // An empty text would pass the width check below, so it is ruled out first.
      EXPECT_FALSE(text.empty()) << type;
      // The text is measured at the size its own label draws with, so a label given another font
      // is checked against that font.
      EXPECT_LE(MeasureTextBlock(text.c_str(), TextMetricsOf(label->GetTextFlags()).size),
                label->GetWidth())
          << text;
    }

  // The pointer on a type's button describes that type through the button's own signal. No
  // pictures are loaded as hit shapes: the page and the button take hits by their rectangles.
  panel->GetPage(ClanPanel::kTribe)->state |= widget_state::kRectangleHit;
  image_button* button = t.types[11].button;
  button->state |= widget_state::kRectangleHit;
  const CPoint at = button->GetAbsolutePosition();
  // The position is absolute, because the message is posted to the window and not to the button;
  // the offset puts the pointer inside the button. Posting only queues the message: Pump delivers
  // it, and the test updates the widgets before reading the result.
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + 60, at.y + 12);
  Pump();
  UpdateWidgets(0);
  EXPECT_STREQ(t.hoverName->GetText(), "Stealth");
  // The leave handler is called directly; the pointer itself does not move off the button.
  panel->OnTribeLeave(11);
  EXPECT_STREQ(t.hoverName->GetText(), "");
  EXPECT_STREQ(t.descriptions[0]->GetText(), "");
  EXPECT_STREQ(t.descriptions[1]->GetText(), "");
}

// The ordinary policies fill the slots in id order; adopted, adoptable and neither take their
// icons, pictures and styles; the total counts the adopted ones.
TEST_F(ClanPanelTest, ThePolicySlotsShowTheOrdinaryPoliciesAndTheirState) {
  // At 100 the clan lies inside some policy windows and outside others. The gold rules out cost as
  // a reason, so innovation alone decides between adoptable and not.
  Hostile().SetInnovation(100);
  Fund(Hostile());
  Hostile().SetPolicyAdopted(fixtures::kClanDetailsFirstOrdinaryPolicy, true);
  Hostile().SetPolicyAdopted(fixtures::kClanDetailsFirstOrdinaryPolicy + 3, true);
  ClanPanel* panel = Panel(ClanPanel::kPolicy, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::policy_widgets& p = panel->GetPolicy();
  // Slot k shows the first ordinary policy plus k, and the checks below rely on it: slot 3 is
  // policy 24 and slot 6 is policy 27.
  for (std::int32_t k = 0; k < fixtures::kClanDetailsOrdinaryPolicies; ++k) {
    const ClanPanel::slot_widgets& slot = p.slots[std::size_t(k)];
    EXPECT_EQ(slot.policy, fixtures::kClanDetailsFirstOrdinaryPolicy + k) << k;
    EXPECT_FALSE(IsClanWidgetHidden(slot.button)) << k;
    EXPECT_EQ(std::string(slot.name->GetText()),
              "Policy " + std::to_string(fixtures::kClanDetailsFirstOrdinaryPolicy + k));
  }
  // Checks one slot; an icon of -1 means the icon must be hidden, which is the case for a policy
  // neither adopted nor adoptable.
  const auto expect = [&p](std::size_t k, std::int32_t icon, std::int32_t image,
                           std::int32_t style) {
    const ClanPanel::slot_widgets& slot = p.slots[k];
    EXPECT_EQ(IsClanWidgetHidden(slot.icon), icon == -1) << k;
    if (icon != -1) EXPECT_EQ(slot.icon->GetImageId(), icon) << k;
    EXPECT_EQ(slot.button->GetStateImage(0), image) << k;
    EXPECT_EQ(slot.name->GetTextStyle(), style) << k;
  };
  // Policy 21 spans 0..1000; then 22 300..700, 23 600..1000, 24 0..400, and so on.
  expect(0, 29608, 29432, 0);  // 21 adopted
  expect(1, -1, 29435, 18);    // 22 needs 300
  expect(2, -1, 29435, 18);    // 23 needs 600
  expect(3, 29608, 29432, 0);  // 24 adopted
  expect(6, 29607, 29432, 0);  // 27 adoptable at 100
  // The expected total is worked out from the two adopted policies' costs for this clan, so it
  // stays right if the fixture's costs change.
  const std::int32_t total =
      CSeisaku::GetCost(GetSeisaku(fixtures::kClanDetailsFirstOrdinaryPolicy), &Hostile()) +
      CSeisaku::GetCost(GetSeisaku(fixtures::kClanDetailsFirstOrdinaryPolicy + 3), &Hostile());
  EXPECT_EQ(std::string(ClanRowValue(p.totalCost)), std::to_string(total) + "/Month");
  // Another clan without a house policy: slots 30 and 31 hidden.
  EXPECT_TRUE(IsClanWidgetHidden(p.slots[30].button));
  EXPECT_TRUE(IsClanWidgetHidden(p.slots[31].button));
  // A hidden slot holds -1, not 0, since 0 is a real policy that this very slot can show.
  EXPECT_EQ(p.slots[31].policy, -1);
}

// The house policy goes to slot 30: a house-44 clan takes its lord's lineage's (44 or 46, no
// other); the player's own clan offers policy 0 beside it in slot 31, or in slot 30 without
// one; another clan never shows slot 31.
TEST_F(ClanPanelTest, TheHousePolicyAndPolicyZeroTakeTheLastTwoSlots) {
  CBushou* lord = Hostile().GetDaimyou();
  ASSERT_NE(lord, nullptr);
  // House 44 is decided by the lord's lineage, so 44 with lineage 12 gets nothing. House 46 takes
  // its policy whatever the lineage, and house 7 gets none even with lineage 46.
  const struct {
    std::int32_t house;
    std::int32_t lineage;
    std::int32_t policy;  // -1: none applies
  } cases[] = {
      {44, 46, fixtures::kClanDetailsHousePolicy46},
      {44, 44, fixtures::kClanDetailsHousePolicy44},
      {44, 12, -1},
      {46, 12, fixtures::kClanDetailsHousePolicy46},
      {7, 46, -1},
  };
  ClanPanel* panel = Panel(ClanPanel::kPolicy, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::policy_widgets& p = panel->GetPolicy();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.house << " " << c.lineage);
    Hostile().SetHouseCode(c.house);
    // The house code belongs to the clan but the lineage to its lord, so both records have to be
    // changed before the refresh.
    lord->lineage = c.lineage;
    // The rule is checked apart from the panel, so a failure tells whether the choice or the slot
    // is at fault.
    EXPECT_EQ(ApplyingHousePolicy(Hostile()), c.policy);
    panel->SetSubject(&Hostile());
    EXPECT_EQ(IsClanWidgetHidden(p.slots[30].button), c.policy == -1);
    EXPECT_EQ(p.slots[30].policy, c.policy);
    EXPECT_TRUE(IsClanWidgetHidden(p.slots[31].button));
    if (c.policy != -1)
      EXPECT_EQ(std::string(p.slots[30].name->GetText()), "Policy " + std::to_string(c.policy));
  }

  CBushou* ownLord = Player().GetDaimyou();
  ASSERT_NE(ownLord, nullptr);
  Player().SetHouseCode(44);
  ownLord->lineage = 46;
  // Adopting policy 0 gives its slot the adopted icon, 29608; it is dropped again below, where the
  // adoptable icon 29607 is expected.
  Player().SetPolicyAdopted(0, true);
  panel->SetSubject(&Player());
  EXPECT_EQ(p.slots[30].policy, fixtures::kClanDetailsHousePolicy46);
  EXPECT_EQ(p.slots[31].policy, 0);
  EXPECT_FALSE(IsClanWidgetHidden(p.slots[31].button));
  EXPECT_EQ(p.slots[31].icon->GetImageId(), 29608);
  // House 7 has no house policy, so policy 0 moves up from slot 31 to slot 30 and the last slot is
  // hidden.
  Player().SetHouseCode(7);
  Player().SetPolicyAdopted(0, false);
  panel->SetSubject(&Player());
  EXPECT_EQ(p.slots[30].policy, 0);
  EXPECT_EQ(p.slots[30].icon->GetImageId(), 29607);
  EXPECT_FALSE(IsClanWidgetHidden(p.slots[30].icon));
  EXPECT_TRUE(IsClanWidgetHidden(p.slots[31].button));
}

// Hovering a slot describes the policy that slot shows and leaves the monthly total alone;
// the range bar spans the policy's window in the colour of whether the clan may adopt it.
TEST_F(ClanPanelTest, HoveringASlotDescribesItsPolicyAndDrawsItsRange) {
  Hostile().SetInnovation(100);
  Fund(Hostile());
  Hostile().SetPolicyAdopted(fixtures::kClanDetailsFirstOrdinaryPolicy + 3, true);
  ClanPanel* panel = Panel(ClanPanel::kPolicy, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::policy_widgets& p = panel->GetPolicy();
  // Copied before any hover, so that it can be compared after entering and after leaving a slot.
  const std::string total = ClanRowValue(p.totalCost);

  // Slot 0 shows the wide policy (0..1000), which the clan may adopt.
  panel->OnPolicyEnter(0);
  EXPECT_STREQ(p.hoverName->GetText(), "Policy 21");
  EXPECT_EQ(std::string(ClanRowValue(p.totalCost)), total) << "the total stays";
  const std::int32_t cost = CSeisaku::GetCost(GetSeisaku(21), &Hostile());
  EXPECT_EQ(std::string(ClanRowValue(p.cost)), std::to_string(cost) + "/Month");
  // The lower bound is padded to three places, so 0 is written with two leading spaces while 300
  // has none.
  EXPECT_STREQ(ClanRowValue(p.range), "  0 \xC7 1000");
  EXPECT_STREQ(ClanRowValue(p.maxPopularity), "-");
  EXPECT_STREQ(p.merits[0]->GetText(), "Merit of 21");
  EXPECT_STREQ(p.demerits[0]->GetText(), "Demerit of 21");
  EXPECT_TRUE(IsClanWidgetHidden(p.merits[1]));
  EXPECT_TRUE(IsClanWidgetHidden(p.demerits[1]));
  // The two range pieces exclude each other: piece 2 is for a policy the clan may adopt and piece
  // 1 for one it may not. The other must be hidden when the pointer goes from slot to slot without
  // a leave between.
  EXPECT_FALSE(IsClanWidgetHidden(p.scale[2]));
  EXPECT_TRUE(IsClanWidgetHidden(p.scale[1]));
  // The window 0..1000 covers the scale exactly: the top is 242 - 202 = 40 and the height 202.
  EXPECT_EQ(p.scale[2]->x, 52);
  EXPECT_EQ(p.scale[2]->y, 40);
  EXPECT_EQ(p.scale[2]->width, 12);
  EXPECT_EQ(p.scale[2]->height, 202);

  // Slot 1 shows policy 22 (300..700, +5 popularity), out of the clan's reach.
  panel->OnPolicyEnter(1);
  EXPECT_STREQ(p.hoverName->GetText(), "Policy 22");
  EXPECT_STREQ(ClanRowValue(p.maxPopularity), "+5");
  EXPECT_STREQ(ClanRowValue(p.range), "300 \xC7 700");
  EXPECT_FALSE(IsClanWidgetHidden(p.scale[1]));
  EXPECT_TRUE(IsClanWidgetHidden(p.scale[2]));
  // Both divisions truncate: 700 * 202 / 1000 = 141 puts the top at y 101, and 400 * 202 / 1000 =
  // 80 is the height. The height comes from the window's width; the difference of the two rounded
  // ends, 141 - 60, would be 81.
  EXPECT_EQ(p.scale[1]->y, 242 - 700 * 202 / 1000);
  EXPECT_EQ(p.scale[1]->height, 400 * 202 / 1000);
  panel->OnPolicyEnter(2);
  EXPECT_STREQ(ClanRowValue(p.maxPopularity), "-3");

  panel->OnPolicyLeave(2);
  EXPECT_STREQ(p.hoverName->GetText(), "");
  EXPECT_STREQ(ClanRowValue(p.cost), "");
  EXPECT_STREQ(ClanRowValue(p.range), "");
  EXPECT_STREQ(ClanRowValue(p.maxPopularity), "");
  EXPECT_STREQ(p.merits[0]->GetText(), "");
  EXPECT_STREQ(p.demerits[0]->GetText(), "");
  EXPECT_TRUE(IsClanWidgetHidden(p.scale[1]));
  EXPECT_TRUE(IsClanWidgetHidden(p.scale[2]));
  EXPECT_EQ(std::string(ClanRowValue(p.totalCost)), total);

  // Slot 31 of another clan is hidden and describes nothing.
  ASSERT_TRUE(IsClanWidgetHidden(p.slots[31].button));
  // The slot holds no policy, and the hover texts were emptied by the leave above, so anything
  // appearing now would come from this call.
  panel->OnPolicyEnter(31);
  EXPECT_STREQ(p.hoverName->GetText(), "");
  EXPECT_TRUE(IsClanWidgetHidden(p.scale[1]));
  EXPECT_TRUE(IsClanWidgetHidden(p.scale[2]));
}

// The pointer moved onto a slot's button describes it through the button's own signal.
TEST_F(ClanPanelTest, ThePointerOnASlotButtonDescribesItsPolicy) {
  ClanPanel* panel = Panel(ClanPanel::kPolicy, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::policy_widgets& p = panel->GetPolicy();
  // No pictures are loaded: the page and the button take hits by their rectangles.
  panel->GetPage(ClanPanel::kPolicy)->state |= widget_state::kRectangleHit;
  // Slot 5 shows policy 21 + 5 = 26, which tells this button apart from its neighbours.
  image_button* button = p.slots[5].button;
  button->state |= widget_state::kRectangleHit;
  const CPoint at = button->GetAbsolutePosition();
  PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + 150, at.y + 12);
  Pump();
  UpdateWidgets(0);
  EXPECT_STREQ(p.hoverName->GetText(), "Policy 26");
}

// More ordinary policies than slots: the first ones fill the thirty ordinary slots and the
// rest are left out; fewer hide the slots they leave.
TEST_F(ClanPanelTest, OrdinaryPoliciesBeyondTheSlotsAreLeftOut) {
  // Enlarges the ordinary class before the panel opens, so that there are more of these policies
  // than ordinary slots.
  for (std::int32_t id = 53; id < CSeisaku::kCount; ++id)
    world_.Record<CSeisaku>(id)->policyClass = 2;
  ClanPanel* panel = Panel(ClanPanel::kPolicy, Hostile());
  ASSERT_NE(panel, nullptr);
  const ClanPanel::policy_widgets& p = panel->GetPolicy();
  // Policies 21..50 fill slots 0..29. The surplus must not run on into slots 30 and 31, which are
  // kept for the house policy and policy 0.
  EXPECT_EQ(p.slots[29].policy, 50);
  EXPECT_TRUE(IsClanWidgetHidden(p.slots[30].button));
  EXPECT_TRUE(IsClanWidgetHidden(p.slots[31].button));

  // Resetting every policy from 30 up leaves the ordinary ones 21..29, nine in all, for slots
  // 0..8. The same panel is refreshed, so slots that were filled before must be emptied again.
  for (std::int32_t id = 30; id < CSeisaku::kCount; ++id) world_.Record<CSeisaku>(id)->Reset();
  panel->SetSubject(&Hostile());
  EXPECT_EQ(p.slots[8].policy, 29);
  EXPECT_FALSE(IsClanWidgetHidden(p.slots[8].button));
  EXPECT_EQ(p.slots[9].policy, -1);
  EXPECT_TRUE(IsClanWidgetHidden(p.slots[9].button));
  EXPECT_TRUE(IsClanWidgetHidden(p.slots[9].name));
  panel->OnPolicyEnter(9);
  EXPECT_STREQ(p.hoverName->GetText(), "");
}

TEST_F(ClanPanelTest, TheNavigationHooksFollowThePage) {
  ClanPanel* panel = Panel(ClanPanel::kBasic, Hostile());
  ASSERT_NE(panel, nullptr);
  // The items are numbered across two pages: 0..11 are the 12 tribe type buttons and 12..43 the 32
  // policy slots, so a slot's item is 12 + k. Indices on either side of that range give null.
  EXPECT_EQ(panel->GetItemCount(), 44);
  EXPECT_EQ(panel->GetItem(0), panel->GetTribe().types[0].button);
  EXPECT_EQ(panel->GetItem(11), panel->GetTribe().types[11].button);
  EXPECT_EQ(panel->GetItem(12), panel->GetPolicy().slots[0].button);
  EXPECT_EQ(panel->GetItem(43), panel->GetPolicy().slots[31].button);
  EXPECT_EQ(panel->GetItem(44), nullptr);
  EXPECT_EQ(panel->GetItem(-1), nullptr);
  // The button carries its item index and not its slot number, so slot 0 holds 12.
  EXPECT_EQ(panel->GetPolicy().slots[0].button->user_value, 12);
  EXPECT_TRUE(panel->HasItems());
  EXPECT_EQ(panel->GetDefaultItem(), 0);
  EXPECT_EQ(panel->GetFocusButton(2), panel->GetBasic().listButtons[2]);
  EXPECT_EQ(panel->GetFocusButton(4), nullptr);

  panel->SetButtonFocus(1, true);
  const image_button* button = panel->GetBasic().listButtons[1];
  // Taking the focus sets 0x20000 along with the bits 0x280. Giving it up clears only 0x20000, and
  // the other two stay set.
  EXPECT_EQ(button->state & 0x20280u, 0x20280u);
  panel->SetButtonFocus(1, false);
  EXPECT_EQ(button->state & 0x20000u, 0u);
  EXPECT_EQ(button->state & 0x280u, 0x280u);

  panel->GetTabs()->SelectTab(ClanPanel::kForeign);
  EXPECT_FALSE(panel->HasItems());
  // Focusing a list button while another page is open must not bring the Basic page's buttons back
  // into view.
  panel->SetButtonFocus(0, true);
  for (const image_button* b : panel->GetBasic().listButtons) EXPECT_TRUE(IsClanWidgetHidden(b));
  EXPECT_EQ(panel->CountFocusButtons(), 0);
  panel->GetTabs()->SelectTab(ClanPanel::kPolicy);
  EXPECT_TRUE(panel->HasItems());
  // The default item depends on the page: on the Policy page it is 12, the first slot, where the
  // Basic page gave 0.
  EXPECT_EQ(panel->GetDefaultItem(), 12);
}

}  // namespace
