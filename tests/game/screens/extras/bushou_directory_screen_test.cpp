// The officer directory's list screen and dialogs on the toolkit frame: which officers it
// lists and counts, the preview of an unregistered officer, the explanation shown at the
// first opening only (its flag saved with the configuration), the filter by letter, the
// detail page's portrait buttons and variant pictures, and the back button that ends it.
#include "game/screens/extras/bushou_directory_top_ctrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/save/temp_cloud.h"
#include "fixtures/ui/guide_ui_files.h"
#include "game/resource/portrait_variant_table.h"
#include "game/save/system_config.h"
#include "game/screens/extras/bushou_directory_dlgs.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/window_widget.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/column_desc.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/kao_picture.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"
#include "tests/game/ui/lists/list_pictures.h"
#include "tests/game/ui/ui_font_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

namespace bd = bushou_directory;

// The scene's side of the screen: what it was told.
class RecordingDirectoryOwner final : public IBushouDirectoryOwner {
 public:
  // Keeps each value instead of the last one only, so a result reported twice would show as a
  // second element.
  void SetDirectoryResult(int32_t value) override { results.push_back(value); }
  void OnDirectoryClosed() override { ++closed; }
  void ForgetDirectoryControl(widget*) override { ++forgotten; }

  std::vector<int32_t> results;
  int32_t closed = 0;
  int32_t forgotten = 0;
};

// The world the tests build stands for scenario 7.
void KeepWorld(CWorld&) {}

// The directory screen's fixture on top of the dialogs' one. It empties the world of listed
// officers, lets a test name and register its own, and puts back what it changed in the
// configuration singleton, which outlives a single test.
class BushouDirectoryScreenTest : public dialogs_test::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // A skip or fatal failure in the base returns only from the base's SetUp, so it has to be
    // asked for here before the world is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    // With a birth year of -1 an officer is left out of the directory, so the lists below hold
    // just the officers that a test passes to Named().
    for (int32_t id = 0; id < kBushouCount; ++id) world_.Bushou(id).birthYear = -1;
    options_ = CSystemConfig::GetInstance().GetOptions();
    stored_ = CSystemConfig::GetInstance().GetStoredOptions();
    // The explanation has been shown unless a test says otherwise.
    CSystemConfig::GetInstance().GetOptions().SetDirectoryOptionByte(1);
    // Message boxes and dialogs a test does not answer are ended at once.
    host_.onStep = [this](int32_t) { AnswerTop(); };
  }
  void TearDown() override {
    // The step callback captures this fixture, so it goes before the rest is taken down.
    host_.onStep = nullptr;
    // Registrations live in the shared achievement record. Without this loop an officer registered
    // by one test would count as registered in the next.
    for (int32_t id : registered_) Achievements().SetOfficerRegistered(id, false);
    CSystemConfig::GetInstance().SetOptions(options_);
    CSystemConfig::GetInstance().SetStoredOptions(stored_);
    DialogsTest::TearDown();
  }
  static CAchievementRecord& Achievements() {
    return CSystemConfig::GetInstance().GetAchievements();
  }
  // Remembers the id so that TearDown can take the registration back; a direct call on the record
  // would not be undone.
  void Register(int32_t id) {
    Achievements().SetOfficerRegistered(id, true);
    registered_.push_back(id);
  }
  // Gives the officer a birth year, which is what puts him in the directory, and both names.
  // strcpy checks no length, so a name and its terminator must fit the officer's field. Tests that
  // need another year overwrite it afterwards.
  CBushou* Named(int32_t id, const char* given, const char* family) {
    CBushou& officer = world_.Bushou(id);
    officer.birthYear = 1540;
    officer.deathYear = 1590;
    std::strcpy(officer.givenName, given);
    std::strcpy(officer.familyName, family);
    return &officer;
  }
  // Ends the top modal window once its opening fade is over; a test's own answer first.
  void AnswerTop() {
    // Fades run on the test clock, so it has to move on each step; otherwise a window would stay
    // in its opening fade and never be answered.
    plat::os::AdvanceTestClockMs(50);
    // Null for a window that has no fade; such a window passes the fade check below and is ended
    // on the first step.
    auto* top = dynamic_cast<fade_dialog_base*>(GetTopModalWindow());
    // The test's answer is asked on every step, also during the fade. Returning true means the
    // window is dealt with; false leaves it to the default below.
    if (onTop && GetTopModalWindow() != nullptr && onTop(GetTopModalWindow())) return;
    if (top != nullptr && top->GetFadeState() != fade_state::kNone) return;
    if (modal_window* any = GetTopModalWindow()) {
      // Counts only windows ended by default here, not those that onTop answered. The explanation
      // test relies on this number.
      ++endedBoxes;
      // The qualified name calls the base version directly and passes by any override in the
      // dialog's own class.
      any->modal_window::EndModal();
    }
  }
  // A list screen under the root, built and opened (its fade run out).
  CBushouDirectoryTopCtrl* OpenScreen() {
    auto* screen = new CBushouDirectoryTopCtrl(&owner_, GetRootWidget(), &KeepWorld);
    screen->Initialize();
    screen->Open(false);
    Frames(5);
    return screen;
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      // The clock moves before the update, so each frame sees 50 ms gone by: Frames(5) stands for
      // 250 ms and Frames(10) for half a second.
      plat::os::AdvanceTestClockMs(50);
      UpdateWidgets(0);
    }
  }
  // Turns officer pointers into indices, so that a failed comparison prints numbers one can look
  // up in the test.
  static std::vector<int32_t> Ids(const DirectoryList& list) {
    std::vector<int32_t> ids;
    for (const CBushou* officer : list) ids.push_back(officer->GetIndex());
    return ids;
  }

  RecordingDirectoryOwner owner_;
  std::vector<int32_t> registered_;
  // A test's own answer to the top modal window, empty by default. It must be set before the call
  // that opens the window, because that call returns only once the window has ended.
  std::function<bool(modal_window*)> onTop;
  int32_t endedBoxes = 0;

 private:
  CSystemOptions options_;
  CSystemOptions stored_;
};

TEST_F(BushouDirectoryScreenTest,
       TheListLeavesOut1943AndTheUnbornAndTheCountStaysAfterRefineAndReset) {
  Named(10, "Nobunaga", "Oda");
  // The hex escape ends at 't', which is no hex digit. A name going on with a letter from a to f
  // would be swallowed into the escape.
  Named(20, "\xA5tomo", "Sorin");  // reads as "Otomo"
  Named(30, "Kenshin", "Uesugi");
  // This officer has a valid birth year like the others, so only his number can keep him off the
  // list.
  Named(1943, "Hidden", "One");
  // A high number whose name sorts second: the expected order 30, 1935, 10, 40, 20 cannot come
  // from sorting by number.
  Named(1935, "Nagamasa", "Azai");
  Named(40, "Oichi", "Azai");
  world_.Bushou(50).birthYear = -1;
  Register(10);
  Register(1935);
  CBushouDirectoryTopCtrl* screen = OpenScreen();
  // By name: "Kenshin Uesugi", "Nagamasa Azai", "Nobunaga Oda", "Oichi Azai", "Otomo Sorin".
  const std::vector<int32_t> all = {30, 1935, 10, 40, 20};
  EXPECT_EQ(Ids(screen->ShownOfficers()), all);
  const std::string count = screen->CountRow()->GetValueLabel()->GetText();
  // Officers 10 and 1935 are registered out of the five listed. Each number is padded to four
  // places.
  EXPECT_EQ(count, "   2/   5");
  // The filter at "O" keeps the long-O name with the O names.
  onTop = [](modal_window* top) {
    auto* filter = dynamic_cast<CBushouDirectoryNarrowDownDlg*>(top);
    // While the filter fades in, false is returned and AnswerTop then waits as well, so Confirm is
    // called only on a dialog that is fully open.
    if (filter == nullptr || filter->GetFadeState() != fade_state::kNone) return false;
    SetDirectoryInitial('O' - 'A');
    filter->Confirm();
    return true;
  };
  screen->Refine();
  onTop = nullptr;
  EXPECT_EQ(Ids(screen->List()), (std::vector<int32_t>{40, 20}));
  EXPECT_EQ(Ids(screen->ShownOfficers()), (std::vector<int32_t>{40, 20}));
  // The preview moves to the first officer of the filtered list.
  EXPECT_EQ(screen->Previewed(), &world_.Bushou(40));
  // Neither 40 nor 20 is registered, so a count made anew from the filtered list would differ from
  // the opening's 2 of 5.
  EXPECT_EQ(std::string(screen->CountRow()->GetValueLabel()->GetText()), count);
  screen->Reset();
  EXPECT_EQ(Ids(screen->List()), all);
  EXPECT_EQ(std::string(screen->CountRow()->GetValueLabel()->GetText()), count);
  // Reset keeps the letter.
  EXPECT_EQ(GetDirectoryInitial(), 'O' - 'A');
}

TEST_F(BushouDirectoryScreenTest, AnUnregisteredOfficerShowsThePlaceholderFaceAndNoValues) {
  CBushou* known = Named(10, "Nobunaga", "Oda");
  known->kaoId = 10;
  known->tousotsu = 90;
  CBushou* unknown = Named(30, "Kenshin", "Uesugi");
  unknown->kaoId = 30;
  // The unregistered officer has a real ability value too, so an empty row can only come from the
  // missing registration.
  unknown->tousotsu = 95;
  Register(10);
  CBushouDirectoryTopCtrl* screen = OpenScreen();
  struct Case {
    CBushou* officer;
    bool registered;
  };
  for (const Case& c : {Case{known, true}, Case{unknown, false}}) {
    SCOPED_TRACE(c.officer->GetIndex());
    // Both officers go through the same screen, the registered one first, so the second pass also
    // shows that his face and values are cleared away.
    screen->ShowPreview(c.officer);
    EXPECT_EQ(GetDirectoryKaoPicture(c.officer),
              c.registered ? GetKaoPictureId(c.officer->kaoId, 3) : bd::kUnregisteredFace);
    // Exactly one of the two pictures is visible: the face for a registered officer, the
    // placeholder for the other.
    EXPECT_EQ(screen->FacePicture()->HasState(widget_state::kHidden), !c.registered);
    EXPECT_EQ(screen->PlaceholderPicture()->HasState(widget_state::kHidden), c.registered);
    // The name is shown in both cases; only the face and the values are held back.
    EXPECT_NE(std::string(screen->NameLabel()->GetText()), "");
    const std::string lea = screen->AbilityRow(0)->GetValueLabel()->GetText();
    EXPECT_EQ(lea.empty(), !c.registered) << lea;
    for (int32_t button = 0; button < bd::kPortraitButtons; ++button)
      if (!c.registered) EXPECT_EQ(GetDirectoryPortraitFace(c.officer, button), -1);
  }
  // An unregistered officer's variants show their placeholder while a table is loaded, and
  // nothing without one.
  EXPECT_EQ(GetDirectoryVariantPicture(unknown, 0), -1);
}

// While the directory stands the shared officer columns are in directory mode: the list's
// "Born" column is empty for an unregistered officer and shows a registered one's year; the
// mode ends with the screen.
TEST_F(BushouDirectoryScreenTest, TheListsBirthColumnIsEmptyForAnUnregisteredOfficer) {
  CBushou* known = Named(10, "Nobunaga", "Oda");
  known->birthYear = 1534;
  CBushou* unknown = Named(30, "Kenshin", "Uesugi");
  unknown->birthYear = 1530;
  Register(10);
  constexpr int32_t kBornColumn = 58;
  // The column is fetched before the screen exists and the same pointer is used throughout, so the
  // mode must take effect when the text is asked for, not when the column is looked up.
  const column_desc* born = GetOfficerColumn(kBornColumn);
  ASSERT_NE(born, nullptr);
  CBushouDirectoryTopCtrl* screen = OpenScreen();
  EXPECT_TRUE(BushouColumnContext().viewing_mode);
  EXPECT_EQ(std::string(born->text_getter(known)), "1534");
  EXPECT_EQ(std::string(born->text_getter(unknown)), "");
  // The mode ends with the screen's destruction, so this test deletes the screen itself and then
  // reads the same officer again, whose year 1530 now shows.
  delete screen;
  EXPECT_FALSE(BushouColumnContext().viewing_mode);
  EXPECT_EQ(std::string(born->text_getter(unknown)), "1530");
}

TEST_F(BushouDirectoryScreenTest, TheExplanationShowsAtTheFirstOpeningOnlyAndItsFlagIsSaved) {
  fixtures::CTempUserStores stores;
  Named(10, "Nobunaga", "Oda");
  CSystemConfig& config = CSystemConfig::GetInstance();
  // Undoes the 1 that SetUp wrote. The active and the stored options are separate copies, and both
  // start at 0 here so that the opening has to write each of them.
  config.GetOptions().SetDirectoryOptionByte(0);
  CSystemOptions stored = config.GetStoredOptions();
  stored.SetDirectoryOptionByte(0);
  config.SetStoredOptions(stored);
  // With the mark cleared, a dirty configuration after the opening can only come from the flag
  // being written.
  config.ClearDirty();
  CBushouDirectoryTopCtrl* screen = OpenScreen();
  // The explanation was the one window that AnswerTop had to end.
  EXPECT_EQ(endedBoxes, 1);
  EXPECT_EQ(config.GetOptions().GetDirectoryOptionByte(), 1);
  EXPECT_EQ(config.GetStoredOptions().GetDirectoryOptionByte(), 1);
  EXPECT_TRUE(config.IsDirty());
  screen->Deactivate();
  screen->Open(false);
  Frames(2);
  EXPECT_EQ(endedBoxes, 1) << "a second opening explains again";
  ASSERT_TRUE(config.SystemSave());
  // A second configuration object starts without the singleton's values, so the 1 read from it
  // must have come through the save.
  CSystemConfig loaded;
  ASSERT_TRUE(loaded.LoadAtStartup());
  EXPECT_EQ(loaded.GetOptions().GetDirectoryOptionByte(), 1);
}

TEST_F(BushouDirectoryScreenTest, TheFilterWrapsItsLetterAndBackKeepsTheListAndTheLetter) {
  Named(10, "Nobunaga", "Oda");
  Named(30, "Zenmaru", "Zz");
  DirectoryList list;
  // Lists officers 10 and 30 in name order, one under 'N' and one under 'Z', so each letter the
  // cases confirm leaves exactly one of them.
  BuildDirectoryList(world_.World(), list, true);
  struct Case {
    int32_t start;
    bool next;
    bool confirm;
    int32_t letter;
    std::vector<int32_t> ids;
  };
  const Case cases[] = {{0, false, true, 25, {30}},       // 'A' back to 'Z'
                        {25, true, false, 25, {10, 30}},  // 'Z' on to 'A', then Back
                        {12, true, true, 13, {10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // The filter narrows the list it is given a pointer to, so each case works on its own copy.
    DirectoryList target = list;
    SetDirectoryInitial(c.start);
    CBushouDirectoryNarrowDownDlg filter(&target, 1);
    int32_t letterAfterStep = -1;
    Run(filter, [&](int32_t step) {
      // Step 8 lies past the opening fade; earlier the dialog would still be on its way in.
      if (step != 8) return;
      c.next ? filter.Next() : filter.Previous();
      // The letter is read between the step and the answer, because Back puts the former letter
      // back: in the second case it is 0 here and 25 again at the end.
      letterAfterStep = GetDirectoryInitial();
      c.confirm ? filter.Confirm() : filter.Back();
    });
    // Adding 25 is one step back without a negative operand: from 0 it gives 25, from 25 one step
    // on gives 26 % 26 = 0, and from 12 it gives 13.
    EXPECT_EQ(letterAfterStep, (c.start + (c.next ? 1 : 25)) % 26);
    EXPECT_EQ(filter.IsApplied(), c.confirm);
    EXPECT_EQ(GetDirectoryInitial(), c.letter);
    EXPECT_EQ(Ids(target), c.ids);
  }
}

TEST_F(BushouDirectoryScreenTest, ThreePortraitButtonsStandAt356290And224) {
  // The visible buttons stand 66 apart and are placed from right to left around x 290. The first
  // of n stands at 290 + 33 x (n - 1): 389 for four, 356 for three, 323 for two. A hidden button
  // gets -1 and takes no place, so in the third case button 3 follows button 1 directly.
  const struct {
    std::array<bool, 4> visible;
    std::array<int32_t, 4> xs;
  } cases[] = {{{true, true, true, false}, {356, 290, 224, -1}},
               {{true, false, false, false}, {290, -1, -1, -1}},
               {{false, true, false, true}, {-1, 323, -1, 257}},
               {{true, true, true, true}, {389, 323, 257, 191}}};
  for (const auto& c : cases) EXPECT_EQ(LayOutPortraitButtons(c.visible), c.xs);
  // Officer 298 with his full portrait: buttons 0, 1 and 2 in the detail page.
  CBushou* officer = Named(298, "Nobunaga", "Oda");
  officer->kaoId = 298;
  officer->SetFlag49(1);
  Register(298);
  DirectoryList list = {officer};
  CBushouDirectoryDetailDlg detail(list, officer, 0, nullptr);
  std::array<int32_t, 4> xs{};
  std::array<bool, 4> hidden{};
  Run(detail, [&](int32_t step) {
    if (step != 8) return;
    for (int32_t k = 0; k < 4; ++k) {
      // The x is relative to the panel's body; the pixel test below adds the body's own left edge
      // to the same numbers.
      xs[size_t(k)] = detail.PortraitButton(k)->x;
      hidden[size_t(k)] = detail.PortraitButton(k)->HasState(widget_state::kHidden);
    }
    detail.CloseDetail();
  });
  EXPECT_EQ(xs[0], 356);
  EXPECT_EQ(xs[1], 290);
  EXPECT_EQ(xs[2], 224);
  EXPECT_EQ(hidden, (std::array<bool, 4>{false, false, false, true}));
  EXPECT_EQ(GetDirectoryPortraitFace(officer, 0), 298);
  EXPECT_EQ(GetDirectoryPortraitFace(officer, 1), 298 + 9500);
  EXPECT_EQ(GetDirectoryPortraitFace(officer, 2), 298 + 9501);
}

class BushouDirectoryVariantTest : public BushouDirectoryScreenTest {
 protected:
  // The loader goes first, then the host folder, then the files, so nothing refers to the
  // temporary folder any more when it is removed.
  void TearDown() override {
    CDataFileLoader::Destroy();
    SetHostFolder("");
    // With an error code remove_all reports a failure instead of throwing, so the base's TearDown
    // is reached in any case.
    std::error_code ignored;
    std::filesystem::remove_all(folder_.Path(), ignored);
    BushouDirectoryScreenTest::TearDown();
  }
  fixtures::CTempFolder folder_;
};

TEST_F(BushouDirectoryVariantTest, AShortVariantTableShowsNoVariantPicturesInTheDetailPage) {
  CBushou* officer = Named(10, "Nobunaga", "Oda");
  // The first key of the table, so the officer has an entry and a missing picture can only mean a
  // missing table.
  officer->kaoId = fixtures::kPortraitVariantFirstKey;
  Register(10);
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    bool pictures;
  } cases[] = {{"the whole table", fixtures::BuildPortraitVariantFile(), true},
               {"one byte short", fixtures::BuildShortPortraitVariantFile(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fixtures::WriteResourceArchives(folder_.Path(), fixtures::kFullArchiveCounts,
                                                {{CPortraitVariantTable::kFileId, c.file}}));
    SetHostFolder(folder_.Path());
    ASSERT_TRUE(CDataFileLoader::Init());
    // Constructing the screen is enough to load the table; it is neither initialized nor opened
    // here.
    auto* screen = new CBushouDirectoryTopCtrl(&owner_, GetRootWidget(), &KeepWorld);
    EXPECT_EQ(GetKaoVariantTable() != nullptr, c.pictures);
    DirectoryList list = {officer};
    CBushouDirectoryDetailDlg detail(list, officer, 0, nullptr);
    std::vector<bool> shown;
    Run(detail, [&](int32_t step) {
      if (step != 8) return;
      for (int32_t kind = 0; kind < bd::kVariantKinds; ++kind)
        shown.push_back(!detail.Variant(kind)->HasState(widget_state::kHidden));
      detail.CloseDetail();
    });
    EXPECT_EQ(shown, std::vector<bool>(bd::kVariantKinds, c.pictures));
    // 39372 is the first picture of kind 1, as the pack rows further down show.
    EXPECT_EQ(GetDirectoryVariantPicture(officer, 1), c.pictures ? 39372 : -1);
    delete screen;
    EXPECT_EQ(GetKaoVariantTable(), nullptr) << "the table outlives its screen";
    // The next case writes other archives into the same folder, so the loader has to be built anew
    // to read them.
    CDataFileLoader::Destroy();
  }
}

TEST_F(BushouDirectoryScreenTest, BackClosesTheScreenAndTellsTheScene) {
  Named(10, "Nobunaga", "Oda");
  CBushouDirectoryTopCtrl* screen = OpenScreen();
  CStartupButton* back = screen->Button(startup_base::kBackSlot);
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(IsWidgetRunning(back));
  // Raises the button's click signal directly, without a mouse message, so the test does not
  // depend on where the button stands.
  back->sig_click(back);
  // A second close while the first runs is refused.
  EXPECT_EQ(screen->Close(true), 0);
  Frames(10);
  // A single 0, although Close was called a second time: the refused call reports nothing.
  EXPECT_EQ(owner_.results, std::vector<int32_t>{0});
  EXPECT_EQ(owner_.closed, 1);
  EXPECT_TRUE(screen->IsLeaving());
  EXPECT_EQ(screen->GetScreenId(), bd::kClosedRequest);
}

// The detail page on the OpenGL backend (Mesa's software renderer on EGL surfaceless) at
// 1280 x 720: the three portrait buttons of officer 298 show their picture at x 356, 290 and
// 224 of the body, and the twelve variant slots the variant table's pictures. Pictures one
// colour each; written as a PNG.
using DirRgb = ui_pixel_test::Rgb;
constexpr int32_t kDirPixelFace = fixtures::kPortraitVariantFirstKey;
constexpr int32_t kDirPortraitButtonPicture = 31052;
// The portrait buttons' pack, and the variant pictures' packs of kinds 0..11.
constexpr list_pictures::picture_row kDirPixelRows[] = {
    {638, 30923, 31402}, {674, 39319, 39371}, {675, 39372, 39795}, {676, 39796, 40418},
    {677, 40419, 41347}, {678, 41348, 42378}, {679, 42379, 43118}, {680, 43119, 44058},
    {681, 44059, 45857}, {682, 45858, 47783}, {683, 47784, 49004}, {684, 49005, 50415},
    {685, 50416, 51946}};

// The portrait button red, the first picture of each variant kind green, the rest blue.
uint32_t DirPixelColour(int32_t id) {
  // The colours are ARGB. Picture 39319, the first of its kind, comes out green and 39320 blue, so
  // a wrong picture within a kind shows at once.
  if (id == kDirPortraitButtonPicture) return 0xFFFF0000u;
  for (const CPortraitVariantTable::kind_range& range : CPortraitVariantTable::kKindRanges)
    if (id == range.first) return 0xFF00FF00u;
  return 0xFF0000FFu;
}

class BushouDirectoryPixels
    : public ui_pixel_test::UiPixelTest<BushouDirectoryScreenTest, 1280, 720> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    std::map<uint32_t, std::vector<uint8_t>> packs;
    for (const list_pictures::picture_row& row : kDirPixelRows)
      packs[row.archive] = list_pictures::BuildListPicturePack(row, &DirPixelColour);
    packs[CPortraitVariantTable::kFileId] = fixtures::BuildPortraitVariantFile();
    return packs;
  }
  // The detail page is pushed by hand and not through Run, so it is finalized and popped by hand,
  // also after a failed assertion. The page goes before the screen, which holds the variant table
  // the page draws from.
  void TearDown() override {
    if (detail_ != nullptr) {
      detail_->Finalize();
      PopModalWindow(detail_.get());
    }
    detail_.reset();
    delete screen_;
    font_.reset();
    UiPixelTest::TearDown();
  }

  std::unique_ptr<uitest::InstalledUiFont> font_;
  CBushouDirectoryTopCtrl* screen_ = nullptr;
  std::unique_ptr<CBushouDirectoryDetailDlg> detail_;
  DirectoryList list_;
};

TEST_F(BushouDirectoryPixels, ThePortraitButtonsAndTheVariantPicturesShowAtTheirPlaces) {
  font_ = std::make_unique<uitest::InstalledUiFont>(device_);
  ASSERT_NE(font_->Get(), nullptr);
  // AnswerTop would end the detail page as soon as its fade is over, but the page has to stay open
  // for the frame.
  host_.onStep = nullptr;
  CBushou* officer = Named(298, "Nobunaga", "Oda");
  officer->kaoId = kDirPixelFace;
  officer->SetFlag49(1);
  Register(298);
  // The list screen holds the variant table while it lives.
  screen_ = new CBushouDirectoryTopCtrl(&owner_, nullptr, &KeepWorld);
  ASSERT_NE(GetKaoVariantTable(), nullptr);
  list_ = {officer};
  detail_ = std::make_unique<CBushouDirectoryDetailDlg>(list_, officer, 0, nullptr);
  PushModalWindow(detail_.get());
  detail_->Initialize();
  // At most 40 steps, two seconds of test time, so a fade that never ends fails the assertion
  // below instead of hanging the test.
  for (int32_t step = 0; step < 40 && detail_->GetFadeState() != fade_state::kNone; ++step) {
    plat::os::AdvanceTestClockMs(50);
    UpdateWidgets(0);
  }
  ASSERT_EQ(detail_->GetFadeState(), fade_state::kNone);
  ui_pixel_test::PixelFrame frame = Frame("officer_directory_detail", 0xFF000000u);
  // Each channel is pushed to 0 or 0xFF at 0x80, so small deviations from drawing and picture
  // encoding do not matter to the exact comparisons.
  for (DirRgb& rgb : frame.pixels)
    for (uint8_t& channel : rgb) channel = channel >= 0x80 ? 0xFF : 0;
  const int32_t bodyX = (1280 - bd::kPanelWidth) / 2;
  const int32_t xs[] = {356, 290, 224};
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const image_button* button = detail_->PortraitButton(k);
    const CPoint at = button->GetAbsolutePosition();
    EXPECT_EQ(at.x, bodyX + xs[k]);
    // A point a little inside the button, clear of its edge.
    EXPECT_EQ(frame.At(at.x + 8, at.y + 14), (DirRgb{0xFF, 0, 0}));
  }
  EXPECT_TRUE(detail_->PortraitButton(3)->HasState(widget_state::kHidden));
  for (int32_t kind = 0; kind < bd::kVariantKinds; ++kind) {
    SCOPED_TRACE(kind);
    const CPoint at = detail_->Variant(kind)->GetAbsolutePosition();
    EXPECT_EQ(frame.At(at.x + 8, at.y + 14), (DirRgb{0, 0xFF, 0}));
  }
}

}  // namespace
