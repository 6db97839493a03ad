// The information lists' element functions: which picture lands where in front of a cell's
// text and how far the pen moves, for officers (crest, loyalty mark), corps (crest, colour
// marker), clans, bases and tribes, with and without the marker column.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/command/personnel/kahou_grant.h"
#include "game/save/system_config.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/ui/lists/column_row.h"
#include "game/ui/lists/list_cell_elements.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/record_column_contexts.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

using toolkit_test::ToolkitFrameTest;

// Tests call one element function at a time through Call, which puts a world record in a temporary
// row, starts the pen at this point and hands back the picture and the moved pen. The checks
// compare the picture id, its position and the pen with fixed offsets, so most cases come down to
// a base id plus a crest number and a step to the right. The fixture shares one mounted picture
// catalogue, one world with a valid clan 3, and the lists made so far. Lists go first at the end,
// then the widgets, then the pictures.
constexpr CPoint kCellPen{100, 4};

class ListCellElementsTest : public ToolkitFrameTest {
 protected:
  // The base fixture comes first, because the root widget is made on top of it, and the pictures
  // are mounted before any list or element exists. A failed mount is fatal here, so the test body
  // does not run without a catalogue.
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    ASSERT_TRUE(
        pictures_.Mount([](int32_t) { return 0xFF808080u; }, list_pictures::kInfoListPictureRows));
    MakeRoot();
    clan_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(clan_);
    // Crest pictures are numbered from 28783, so crest 17 makes clan 3 show picture 28800. The
    // other clans in these tests get crests 40, 50 and 60, which lets the picture id alone tell
    // whose crest was drawn.
    clan_->SetKamon(17);
  }
  // The elements give their pictures back before the catalogue goes.
  void TearDown() override {
    // As a fixture member the vector would otherwise live until the fixture's destructor, after
    // the widgets and pictures have gone. The call results are locals of the test bodies and have
    // ended before this runs.
    lists_.clear();
    ShutdownWidgets();
    pictures_.Unmount();
    ToolkitFrameTest::TearDown();
  }
  // A list whose columns carry the captions, with or without the marker column.
  column_list_widget& MakeList(const std::vector<std::string>& captions, bool marker,
                               int32_t tall = 0) {
    // The lists have no parent widget, so this vector owns them. Because it holds pointers, a
    // reference returned earlier stays valid when a later call makes the vector grow; the test of
    // bases and tribes uses two lists at once.
    lists_.push_back(std::make_unique<column_list_widget>(nullptr, 0, 0, 600, 300, tall));
    column_list_widget& list = *lists_.back();
    int32_t index = 0;
    // The marker takes index 0 and pushes each caption one to the right: caption 0 is column 1
    // with the marker and column 0 without it. Tests must pass the shifted column number to Call.
    if (marker)
      list.SetColumnSimple(index++, 0x100000, 0, "", 26, nullptr, nullptr, nullptr, nullptr);
    for (const std::string& caption : captions)
      list.SetColumnSimple(index++, 1, 0, caption.c_str(), 80, nullptr, nullptr, nullptr, nullptr);
    list.SetStyleFlags(marker ? 0 : row_style::kSingleSelect);
    return list;
  }
  struct call_result {
    cell_element element;
    CPoint pen;
  };
  // Runs an element function on row 0 with a fresh pen and cleared flags, so calls don't add up:
  // two calls in a row both start at x 100. The row lasts only for the call and the flags are
  // dropped, which leaves the element and the pen as the only results a test can check.
  template <class Function>
  call_result Call(Function function, column_list_widget& list, void* record, int32_t column,
                   int32_t pass = 0) {
    column_row_record row(0, record, &list);
    call_result result{nullptr, kCellPen};
    uint32_t flags = 0;
    result.element = function(&list, &row, column, pass, &result.pen, &flags);
    return result;
  }
  // The standard placement's y for an element in a list's row.
  static float StandardY(const column_list_widget& list, const draw_element& e) {
    // The halving is done before the conversion to float, so the expected value is a whole pixel.
    // A picture 28 high in a row of pitch 56 gives (56 - 28) / 2 - 2 = 12.
    return float((list.GetRowPitch() - e.GetHeight()) / 2 - 2);
  }

  list_pictures::mounted_list_pictures pictures_;
  fixtures::TestWorld world_;
  CSeiryoku* clan_ = nullptr;
  std::vector<std::unique_ptr<column_list_widget>> lists_;
};

// The tribe belongs to clan 3, yet the officer's cell must show the tribe's crest 29028 and not
// the clan's 28800. The unit list decides the other way for a tribe with a valid clan, so the two
// rules must not be merged.
TEST_F(ListCellElementsTest, AnOfficerInATribesUnitShowsTheTribesCrestAtThePenOfHisName) {
  CKokujin* tribe = world_.PlaceKokujin(2, clan_);
  tribe->SetKind(4);
  CButai* unit = world_.PlaceButai(5, clan_);
  world_.SetUnitOwner(unit, tribe);
  CBushou& officer = world_.Bushou(10);
  officer.SetLocationButai(unit);
  for (const bool marker : {false, true}) {
    SCOPED_TRACE(marker);
    column_list_widget& list = MakeList({"Officer", "Clan"}, marker);
    // The columns are Officer 0 and Clan 1, or marker 0, Officer 1 and Clan 2. In both layouts
    // nameColumn + 1 is therefore the Clan column, which this function leaves alone.
    const int32_t nameColumn = marker ? 1 : 0;
    call_result r = Call(&DecorateOfficerCell, list, &officer, nameColumn);
    ASSERT_NE(r.element, nullptr);
    EXPECT_EQ(r.element->GetImageId(), 29024 + 4);
    EXPECT_EQ(r.element->GetX(), float(kCellPen.x));
    EXPECT_EQ(r.element->GetY(), StandardY(list, *r.element));
    EXPECT_EQ(r.pen.x, kCellPen.x + 21);
    // The marker column and the other columns get nothing.
    EXPECT_EQ(Call(&DecorateOfficerCell, list, &officer, nameColumn + 1).element, nullptr);
    if (marker) {
      EXPECT_EQ(Call(&DecorateOfficerCell, list, &officer, 0).element, nullptr);
    }
  }
}

// The pen goes from 100 to 121 even though no picture is made, so this name starts at the same x
// as the names that have a crest. Only the first pass does this; moving the pen in a later pass as
// well would shift the text twice.
TEST_F(ListCellElementsTest, AnOfficerWithoutClanOrUnitGetsNoCrestButTheNameStill21PixelsOn) {
  CBushou& officer = world_.Bushou(11);
  column_list_widget& list = MakeList({"Officer"}, false);
  call_result r = Call(&DecorateOfficerCell, list, &officer, 0);
  EXPECT_EQ(r.element, nullptr);
  EXPECT_EQ(r.pen.x, kCellPen.x + 21);
  // A later pass adds nothing and leaves the pen.
  call_result later = Call(&DecorateOfficerCell, list, &officer, 0, 1);
  EXPECT_EQ(later.element, nullptr);
  EXPECT_EQ(later.pen, kCellPen);
}

TEST_F(ListCellElementsTest, TheLoyaltyColumnIsKnownByItsCaptionAndItsMarkSitsFourRight) {
  CKyoten* base = world_.PlaceKyoten(4, clan_);
  CBushou* officer = world_.PlaceStratagemOfficer(12, base, 0, 5);
  // With the marker the columns are Officer 1, Loyalty 2 and LOY 3. The last one checks that a
  // short form of the caption is not taken for the loyalty column.
  column_list_widget& list = MakeList({"Officer", "Loyalty", "LOY"}, true);
  call_result r = Call(&DecorateOfficerCell, list, officer, 2);
  ASSERT_NE(r.element, nullptr);
  // The expected id comes from the same lookup the game offers, fed with the officer's present
  // score. The test thus holds the cell to that lookup and keeps working when scores or their
  // marks change.
  EXPECT_EQ(r.element->GetImageId(), GetLoyaltyMarkMessageId(officer, officer->GetLoyaltyScore()));
  EXPECT_EQ(r.element->GetX(), float(kCellPen.x + 4));
  EXPECT_EQ(r.element->GetY(), StandardY(list, *r.element));
  EXPECT_EQ(r.pen.x, kCellPen.x + 40);
  // Loyalty under another caption gets no mark.
  call_result other = Call(&DecorateOfficerCell, list, officer, 3);
  EXPECT_EQ(other.element, nullptr);
  EXPECT_EQ(other.pen, kCellPen);
}

// The two fathers get different clans, 5 with crest 40 and 3 with crest 17, so a function that
// swapped father and foster father would show 28800 where 28823 is wanted. Both clans are reached
// through the corps the men are put in, which is why neither officer needs a location.
TEST_F(ListCellElementsTest, FamilyColumnsShowTheClanCrestsOfFatherAndFosterFather) {
  CSeiryoku* other = &world_.Seiryoku(5);
  world_.MakeSeiryokuValid(other);
  other->SetKamon(40);
  CBushou& officer = world_.Bushou(20);
  CBushou& father = world_.Bushou(21);
  CBushou& foster = world_.Bushou(22);
  father.SetGundan(world_.CorpsOf(other));
  foster.SetGundan(world_.CorpsOf(clan_));
  officer.SetFather(&father);
  officer.SetAdoptiveParent(&foster);
  // The four lists show the same two men at different positions, so each case carries its own
  // pair. A column moved in one of these layouts needs its number changed here as well as in the
  // element function.
  struct family_case {
    const char* name;
    cell_element (*function)(row_ctrl_widget*, row_record*, int32_t, int32_t, CPoint*, uint32_t*);
    int32_t father_pos;
    int32_t foster_pos;
  };
  const family_case cases[] = {
      {"character", &DecorateOfficerCharacterCell, 3, 4},
      {"character wide", &DecorateOfficerCharacterWideCell, 5, 6},
      {"family", &DecorateOfficerFamilyCell, 1, 2},
      {"parents", &DecorateOfficerParentsCell, 3, 4},
  };
  // The captions are plain letters, so the functions can find their columns only by position.
  // Without a marker column the position equals the column index, and eight columns cover the
  // highest one used, 6.
  column_list_widget& list = MakeList({"A", "B", "C", "D", "E", "F", "G", "H"}, false);
  for (const family_case& c : cases) {
    SCOPED_TRACE(c.name);
    call_result f = Call(c.function, list, &officer, c.father_pos);
    ASSERT_NE(f.element, nullptr);
    EXPECT_EQ(f.element->GetImageId(), 28783 + 40);
    EXPECT_EQ(f.pen.x, kCellPen.x + 21);
    call_result g = Call(c.function, list, &officer, c.foster_pos);
    ASSERT_NE(g.element, nullptr);
    EXPECT_EQ(g.element->GetImageId(), 28783 + 17);
    // The officer himself has no clan: no crest at 0, the pen still moves.
    call_result self = Call(c.function, list, &officer, 0);
    EXPECT_EQ(self.element, nullptr);
    EXPECT_EQ(self.pen.x, kCellPen.x + 21);
  }
  // Without a father the cell stays empty but keeps its gap.
  CBushou& orphan = world_.Bushou(23);
  call_result none = Call(&DecorateOfficerCharacterCell, list, &orphan, 3);
  EXPECT_EQ(none.element, nullptr);
  EXPECT_EQ(none.pen.x, kCellPen.x + 21);
}

TEST_F(ListCellElementsTest, ALordLedCorpsHasNoColourMarkerButTheSameGap) {
  CGundan* corps = world_.CorpsOf(clan_);
  CBushou* lord = clan_->GetDaimyou();
  lord->SetGundan(corps);
  corps->SetCommander(lord);
  // The missing marker is expected only while the corps is led by the clan's lord. This check
  // stops the test if the setup no longer makes him one, as the later expectations would then
  // describe another case.
  ASSERT_TRUE(lord->IsDaimyou());
  column_list_widget& list = MakeList({"Corps"}, false);
  call_result r = Call(&MarkCorpsColour, list, corps, 0);
  EXPECT_EQ(r.element, nullptr);
  EXPECT_EQ(r.pen.x, kCellPen.x + 21);
}

TEST_F(ListCellElementsTest, AnotherCorpsGetsTheTintedMarkerBelowTheCentredLine) {
  CGundan* corps = world_.CorpsOf(clan_);
  clan_->AddGundan(corps, false);
  uint8_t p1 = 0;
  uint8_t p2 = 0;
  uint8_t p3 = 0;
  // The three bytes are meaningful only after a successful call, so a failure ends the test before
  // the zeros they start with could be compared with a real tint.
  ASSERT_TRUE(corps->GetSlotColour(p1, p2, p3));
  for (const int32_t tall : {0, 1}) {
    SCOPED_TRACE(tall);
    column_list_widget& list = MakeList({"Corps"}, false, tall);
    call_result r = Call(&MarkCorpsColour, list, corps, 0);
    ASSERT_NE(r.element, nullptr);
    EXPECT_EQ(r.element->GetImageId(), 30900);
    // The bytes are packed in reverse: the first goes lowest and the third to bits 16 to 23, under
    // a full alpha byte. Values 0x10, 0x20 and 0x30 would give 0xFF302010.
    EXPECT_EQ(r.element->GetColour(),
              0xFF000000U | uint32_t(p3) << 16 | uint32_t(p2) << 8 | uint32_t(p1));
    EXPECT_EQ(r.element->GetX(), float(kCellPen.x + 15));
    // The marker sits 15 below the centred line where the standard placement is 2 above it, so 17
    // pixels lower than StandardY. Its x of 115 lies inside the 21-pixel gap, and the text still
    // starts at 121.
    EXPECT_EQ(r.element->GetY(), float((list.GetRowPitch() - r.element->GetHeight()) / 2 + 15));
    EXPECT_EQ(r.pen.x, kCellPen.x + 21);
  }
  // The crest function beside it steps 23.
  column_list_widget& list = MakeList({"Corps"}, false);
  // The same corps gives a pen of 123 here and 121 from the marker function, so the step can't be
  // one shared constant.
  call_result crest = Call(&DecorateCorpsCell, list, corps, 0);
  ASSERT_NE(crest.element, nullptr);
  EXPECT_EQ(crest.element->GetImageId(), 28783 + 17);
  EXPECT_EQ(crest.pen.x, kCellPen.x + 23);
}

TEST_F(ListCellElementsTest, AnInvalidClanShowsNoCrestAndNoGapWhereValidityIsTested) {
  // Clan 6 is taken from the world without being made valid, and that is the only difference that
  // matters to DecorateValidClanCell. The two functions disagree on the pen for it: 100 where
  // validity is tested, 121 where it is not.
  CSeiryoku& invalid = world_.Seiryoku(6);
  column_list_widget& list = MakeList({"Clan"}, false);
  call_result valid = Call(&DecorateValidClanCell, list, clan_, 0);
  ASSERT_NE(valid.element, nullptr);
  EXPECT_EQ(valid.element->GetImageId(), 28783 + 17);
  EXPECT_EQ(valid.pen.x, kCellPen.x + 21);
  call_result none = Call(&DecorateValidClanCell, list, &invalid, 0);
  EXPECT_EQ(none.element, nullptr);
  EXPECT_EQ(none.pen, kCellPen);
  // The plain clan function moves the pen for every row with a record.
  EXPECT_EQ(Call(&DecorateClanCell, list, &invalid, 0).pen.x, kCellPen.x + 21);
}

TEST_F(ListCellElementsTest, TheLiegeColumnShowsTheSuzerainsCrest) {
  CSeiryoku& vassal = world_.Seiryoku(7);
  world_.MakeSeiryokuValid(&vassal);
  vassal.SetSuzerain(clan_);
  // Seven captions in front put Liege at position 7. Clan 3 has no suzerain, so its own liege cell
  // keeps the pen at 100, unlike the family cells, which keep their gap when there is nobody to
  // show.
  column_list_widget& list = MakeList({"Clan", "B", "C", "D", "E", "F", "G", "Liege"}, false);
  call_result liege = Call(&DecorateClanLiegeCell, list, &vassal, 7);
  ASSERT_NE(liege.element, nullptr);
  EXPECT_EQ(liege.element->GetImageId(), 28783 + 17);
  EXPECT_EQ(liege.pen.x, kCellPen.x + 21);
  call_result free = Call(&DecorateClanLiegeCell, list, clan_, 7);
  EXPECT_EQ(free.element, nullptr);
  EXPECT_EQ(free.pen, kCellPen);
}

// One tribe is asked about twice: its name column shows the crest of its kind, its clan column at
// 5 the crest of its owner. For kind 7 the usual sum 29024 + 7 would give 29031, so 29035 shows
// that the kind is a case of its own.
TEST_F(ListCellElementsTest, BasesAndTribesShowTheirOwnersCrests) {
  CKyoten* base = world_.PlaceKyoten(8, clan_);
  column_list_widget& baseList = MakeList({"Base"}, false);
  call_result b = Call(&DecorateBaseCell, baseList, base, 0);
  ASSERT_NE(b.element, nullptr);
  EXPECT_EQ(b.element->GetImageId(), 28783 + 17);
  CKokujin* tribe = world_.PlaceKokujin(3, clan_);
  tribe->SetKind(7);
  column_list_widget& tribes =
      MakeList({"Tribe", "Boss", "Ability", "Soldiers", "Country", "Clan"}, false);
  call_result t = Call(&DecorateTribeCell, tribes, tribe, 0);
  ASSERT_NE(t.element, nullptr);
  // Kind 7 has its own crest.
  EXPECT_EQ(t.element->GetImageId(), 29035);
  call_result owner = Call(&DecorateTribeCell, tribes, tribe, 5);
  ASSERT_NE(owner.element, nullptr);
  EXPECT_EQ(owner.element->GetImageId(), 28783 + 17);
  tribe->SetOwner(nullptr);
  call_result ownerless = Call(&DecorateTribeCell, tribes, tribe, 5);
  EXPECT_EQ(ownerless.element, nullptr);
  EXPECT_EQ(ownerless.pen, kCellPen);
}

TEST_F(ListCellElementsTest, TheNewLoyaltyMarkSitsSixRightAndTheTextStarts17PixelsLeft) {
  CKyoten* base = world_.PlaceKyoten(9, clan_);
  CBushou* receiver = world_.PlaceStratagemOfficer(40, base, 0, 8);
  CKahou* treasure = world_.Record<CKahou>(2);
  column_list_widget& list =
      MakeList({"Treasure", "Kind", "Rank", "New Loyalty", "Owner", "Holder"}, false);
  // The receiver is held outside the list and read by the cell function, so it must be set before
  // the call. Setting it to null further down is also what keeps this officer from reaching the
  // tests that run later.
  SetKahouColumnReceiver(receiver);
  call_result r = Call(&DecorateTreasureCell, list, treasure, 3);
  ASSERT_NE(r.element, nullptr);
  EXPECT_EQ(r.element->GetImageId(),
            GetLoyaltyMarkMessageId(receiver, PredictLoyaltyWithKahou(receiver, treasure)));
  EXPECT_EQ(r.element->GetX(), float(kCellPen.x + 6));
  // This is the one step to the left: the mark is placed at 106 while the pen goes back from 100
  // to 83. The mark's id rests on the loyalty predicted with the treasure, not on the receiver's
  // present score.
  EXPECT_EQ(r.pen.x, kCellPen.x - 17);
  // Without a receiver the mark is made all the same (it shows nothing).
  SetKahouColumnReceiver(nullptr);
  call_result none = Call(&DecorateTreasureCell, list, treasure, 3);
  ASSERT_NE(none.element, nullptr);
  EXPECT_EQ(none.pen.x, kCellPen.x - 17);
  // The owner clan at 4 (nothing and no gap without one), the holder's clan at 5.
  call_result ownerless = Call(&DecorateTreasureCell, list, treasure, 4);
  EXPECT_EQ(ownerless.element, nullptr);
  EXPECT_EQ(ownerless.pen, kCellPen);
  treasure->SetOwnerClan(clan_);
  treasure->SetHolder(receiver);
  for (const int32_t pos : {4, 5}) {
    call_result crest = Call(&DecorateTreasureCell, list, treasure, pos);
    ASSERT_NE(crest.element, nullptr);
    EXPECT_EQ(crest.element->GetImageId(), 28783 + 17);
    EXPECT_EQ(crest.pen.x, kCellPen.x + 21);
  }
}

TEST_F(ListCellElementsTest, LordAndEditorListsPutTheOfficersCrestInTheirSecondColumn) {
  CBushou& officer = world_.Bushou(41);
  officer.SetGundan(world_.CorpsOf(clan_));
  // The marker is column 0, so Lord is 1 and Officer is 2. The second caption therefore carries
  // the crest, and column 1 must stay bare in both lists.
  column_list_widget& list = MakeList({"Lord", "Officer", "Age"}, true);
  for (const auto function : {&DecorateLordOfficerCell, &DecorateEditOfficerCell}) {
    call_result named = Call(function, list, &officer, 2);
    ASSERT_NE(named.element, nullptr);
    EXPECT_EQ(named.element->GetImageId(), 28783 + 17);
    EXPECT_EQ(named.pen.x, kCellPen.x + 21);
    EXPECT_EQ(Call(function, list, &officer, 1).element, nullptr);
  }
}

// The steps build on one another: the unit's owner, the tribe's clan, the target, the hiding
// setting and the flag are changed in turn and not undone. A new case put in the middle would
// alter what the later ones see.
TEST_F(ListCellElementsTest, AUnitShowsItsTribesCrestAndItsTargetsUnlessHidden) {
  CSeiryoku& other = world_.Seiryoku(8);
  world_.MakeSeiryokuValid(&other);
  other.SetKamon(50);
  CKokujin* tribe = world_.PlaceKokujin(4, nullptr);
  tribe->SetKind(2);
  CButai* unit = world_.PlaceButai(6, clan_);
  column_list_widget& list =
      MakeList({"Unit", "Clan", "Affiliation", "Soldiers", "Target", "Prisoner"}, false);
  call_result own = Call(&DecorateUnitCell, list, unit, 0);
  ASSERT_NE(own.element, nullptr);
  EXPECT_EQ(own.element->GetImageId(), 28783 + 17);
  // A tribe's unit: the tribe's crest while the tribe has no clan of its own.
  world_.SetUnitOwner(unit, tribe);
  EXPECT_EQ(Call(&DecorateUnitCell, list, unit, 0).element->GetImageId(), 29024 + 2);
  // A tribe on the map with a valid clan gives that clan's crest.
  tribe->SetOwner(&other);
  EXPECT_EQ(Call(&DecorateUnitCell, list, unit, 0).element->GetImageId(), 28783 + 50);
  // The target: a base of the other clan.
  CKyoten* target = world_.PlaceKyoten(11, &other);
  static_cast<CMapObject*>(unit)->Goal().SetKyoten(target);
  call_result aimed = Call(&DecorateUnitTargetCell, list, unit, 4);
  ASSERT_NE(aimed.element, nullptr);
  EXPECT_EQ(aimed.element->GetImageId(), 28783 + 50);
  // Hidden figures of another clan's unit with the hiding setting on: no crest, the same gap.
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // The options belong to the whole process, so the old value is put back at the end. The checks
  // in between are EXPECTs, which carry on after a failure; an ASSERT there would leave early and
  // keep the setting on for later tests.
  const int32_t savedOption = options.Get(4);
  options.Set(4, 1);
  unit->SetFlags(unit->GetFlags() | 0x100);
  call_result hidden = Call(&DecorateUnitTargetCell, list, unit, 4);
  EXPECT_EQ(hidden.element, nullptr);
  EXPECT_EQ(hidden.pen.x, kCellPen.x + 21);
  // The player's own units always show it.
  clan_->SetPlayer(true);
  EXPECT_NE(Call(&DecorateUnitTargetCell, list, unit, 4).element, nullptr);
  options.Set(4, savedOption);
}

TEST_F(ListCellElementsTest, AnOrderShowsThePayingClanAndItsFirstTargetsOwner) {
  CSeiryoku& other = world_.Seiryoku(9);
  world_.MakeSeiryokuValid(&other);
  other.SetKamon(60);
  auto owned = std::make_unique<CMeireiChoutei>();
  // Call takes the record as void*, which drops its type, so the pointer is turned into the base
  // type first. The unique_ptr keeps the order alive for the whole test.
  CMeirei* order = owned.get();
  order->SetGundan(world_.CorpsOf(clan_));
  column_list_widget& list = MakeList({"Mission", "Objective 1", "Arrival", "Return"}, false);
  // Asked before any target is added, the objective column has no picture but still moves the pen
  // to 121. Afterwards the payer, reached through the order's corps, gives 28800 and the target
  // base's owner 28843.
  call_result noTarget = Call(&DecorateOrderCell, list, order, 1);
  EXPECT_EQ(noTarget.element, nullptr);
  EXPECT_EQ(noTarget.pen.x, kCellPen.x + 21);
  CEntityRef target;
  target.SetKyoten(world_.PlaceKyoten(12, &other));
  order->AddTarget(target);
  call_result payer = Call(&DecorateOrderCell, list, order, 0);
  ASSERT_NE(payer.element, nullptr);
  EXPECT_EQ(payer.element->GetImageId(), 28783 + 17);
  call_result aimed = Call(&DecorateOrderCell, list, order, 1);
  ASSERT_NE(aimed.element, nullptr);
  EXPECT_EQ(aimed.element->GetImageId(), 28783 + 60);
  EXPECT_EQ(Call(&DecorateOrderCell, list, order, 2).element, nullptr);
}

// With no record the pen stays at 100. That differs from an officer without a clan, whose cell is
// empty but still takes its 21 pixels.
TEST_F(ListCellElementsTest, ARowWithoutARecordGetsNothing) {
  column_list_widget& list = MakeList({"Officer"}, false);
  call_result r = Call(&DecorateOfficerCell, list, nullptr, 0);
  EXPECT_EQ(r.element, nullptr);
  EXPECT_EQ(r.pen, kCellPen);
}

}  // namespace
