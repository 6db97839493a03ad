// The portrait editor's windows in-process on a fixture store, on the window harness's X
// server: the start-up load fills the list and shows face 0; a click on the SS preview with a
// scripted file answer opens the crop dialog, Enter confirms it, and the preview shows the
// model's render of the crop; Ctrl+S saves it; the icon display keeps the rows; "Delete"
// empties the face; "No" at the close deletes the temporary file. The start-up's refusals are
// checked on the same server.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "apps/portrait_editor/model/editor_frame_rules.h"
#include "apps/portrait_editor/ui/bmp_cut_dlg.h"
#include "apps/portrait_editor/ui/face_list_view.h"
#include "apps/portrait_editor/ui/face_tool_app.h"
#include "apps/portrait_editor/ui/face_tool_view.h"
#include "apps/portrait_editor/ui/main_frame.h"
#include "apps/tool_common/error_log.h"
#include "fixtures/apps/convert_files.h"
#include "fixtures/apps/tool_resources.h"
#include "fixtures/apps/tool_user_folder.h"
#include "fixtures/dlc/kao_edit_files.h"
#include "fixtures/dlc/kao_slot_file_builder.h"
#include "fixtures/dlc/kao_store_files.h"
#include "platform/registry/registry.h"
#include "tests/apps/portrait_editor/ui/tool_window_harness.h"

namespace facetool {
namespace {

namespace fs = std::filesystem;
namespace kf = kao_format;
namespace ui = plat::toolui;

// The toolkit's services with the boxes and the file dialogs answered and recorded by the
// headless backend's script, and the screen as scripted.
class ScriptedEditorServices final : public ui::Services {
 public:
  explicit ScriptedEditorServices(ui::Services& real) : real_(real) {}
  int MessageBox(const std::string& text, const std::string& caption, uint32_t type) override {
    return ui::GetHeadlessServices().MessageBox(text, caption, type);
  }
  std::optional<std::string> ChooseFile(const ui::FileDialogRequest& request) override {
    return ui::GetHeadlessServices().ChooseFile(request);
  }
  void PostToUiThread(std::function<void()> task) override {
    real_.PostToUiThread(std::move(task));
  }
  ui::ScreenInfo Screen() override { return screen ? *screen : real_.Screen(); }

  std::optional<ui::ScreenInfo> screen;

 private:
  ui::Services& real_;
};

// The dialog of the crop now shown, or null.
CBMPCutDlg* ShownCropDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<CBMPCutDlg*>(window); dialog && dialog->IsShown())
      return dialog;
  return nullptr;
}

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const ui::MessageBoxRecord& box : ui::GetHeadlessServices().ShownMessageBoxes())
    texts.push_back(box.text);
  return texts;
}

class EditorWindow : public hz_test::ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ui::GetHeadlessServices().Reset();
    real_ = &ui::GetServices();
    scripted_.emplace(*real_);
    ui::SetServices(&*scripted_);
    ASSERT_TRUE(fixtures::WriteToolResources(user_.Root().string()));
    h07tool::SetToolResourceFolder((user_.Root() / "TOOLS_RES").string());
    RememberedCropOptions() = CropOptions{};
    StartPortraitStore(store_);
  }
  void TearDown() override {
    if (real_ != nullptr) ui::SetServices(real_);
    h07tool::SetToolResourceFolder("");
    ui::GetHeadlessServices().Reset();
  }
  std::string UserFolder() const { return user_.GameUserFolder(true).string(); }

  fixtures::ToolUserFolder user_;
  h07tool::CH07Error2 log_{h07tool::ErrorLogKind::PortraitEditor};
  ui::Services* real_ = nullptr;
  std::optional<ScriptedEditorServices> scripted_;
  PortraitStore store_;
};

TEST_F(EditorWindow, StartUpRefusesASecondEditorAndASmallOrFewColouredDisplay) {
  {
    h07tool::CMutexObject running;
    ASSERT_TRUE(running.Create(h07tool::kFaceToolMutexName));
    CH07FaceCgToolApp second(store_);
    EXPECT_FALSE(second.InitInstance());
    EXPECT_EQ(second.MainFrame(), nullptr);
  }
  const ui::ScreenInfo refused[] = {{1024, 719, 32}, {1024, 720, 8}, {1023, 720, 16}};
  for (const ui::ScreenInfo& screen : refused) {
    SCOPED_TRACE(screen.width * 10000 + screen.height);
    scripted_->screen = screen;
    CH07FaceCgToolApp app(store_);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.MainFrame(), nullptr);
  }
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kAlreadyRunningText, kDisplayText, kDisplayText,
                                                  kDisplayText}));
  EXPECT_TRUE(DisplayIsUsable({1024, 720, 16}));
}

TEST_F(EditorWindow, TheListAndFaceZeroShowAndACropThroughTheSsPreviewIsApplied) {
  // Face 0 in use with a flat picture in each size, named; a picture file to crop.
  for (std::int32_t size = 0; size < kf::kSizes; ++size) {
    const std::vector<fixtures::KaoSlotPicture> pictures = {{0, 1, 0xFF3070B0u, {}}};
    ASSERT_TRUE(
        fixtures::WriteKaoSlotFile(UserFolder(), kf::kBands[std::size_t(size)], 0, pictures));
  }
  const std::vector<fixtures::KaoManageEntry> entries = {{0, {1, 1, 0, 0}}};
  ASSERT_TRUE(fixtures::WriteKaoManageFile(UserFolder(), entries));
  ASSERT_TRUE(fixtures::WriteKaoNameFile(UserFolder(), {"Kotaro"}));
  const fs::path file = user_.Root() / "picture.bmp";
  std::vector<std::string> arguments = fixtures::ConvertPictureArguments("quadrants", 320, 240);
  arguments.insert(arguments.end(), {"-type", "TrueColor", "BMP3:" + file.string()});
  ASSERT_TRUE(fixtures::RunConvert(arguments));

  CH07FaceCgToolApp app(store_);
  ASSERT_TRUE(app.InitInstance());
  CMainFrame* frame = app.MainFrame();
  CFaceListView* list = app.ListView();
  CH07FaceCgToolView* view = app.MainView();
  ASSERT_TRUE(frame && list && view);
  ASSERT_TRUE(PumpUntil([&] {
    return !app.Document().busy && app.Progress() == nullptr &&
           list->List()->Cell(0, 1) == "Kotaro";
  }));

  // The list: 3,000 rows, face 0 named and in use, the others free; face 0 shown.
  ui::ToolListControl& rows = *list->List();
  EXPECT_EQ(rows.GetItemCount(), kf::kFaces);
  EXPECT_EQ(rows.Cell(0, 0), "0001");
  EXPECT_EQ(rows.Cell(0, 2), kInUseMark);
  EXPECT_EQ(rows.Cell(2999, 0), "3000");
  EXPECT_EQ(rows.Cell(1, 1), "");
  EXPECT_EQ(rows.SelectedRow(), 0);
  EXPECT_EQ(std::string(list->Counter()->GetLabel().utf8_str()), "Portraits 0001/3000");
  EXPECT_EQ(std::string(view->NameLabel()->GetLabel().utf8_str()), "0001_Name:");
  EXPECT_EQ(std::string(view->NameEdit()->GetValue().utf8_str()), "Kotaro");
  EXPECT_TRUE(view->Model().Present(4));
  EXPECT_EQ(std::memcmp(view->PreviewSurface(4).PixelAt(10, 10), "\xB0\x70\x30\xFF", 4), 0);
  EXPECT_EQ(std::string(frame->GetTitle().utf8_str()), kEditorCaption);
  // A sort by number puts face 3000 first and keeps face 0 selected in its new row.
  list->ClickColumn(FaceColumn::Number);
  EXPECT_EQ(rows.Cell(0, 0), "3000");
  EXPECT_EQ(rows.Cell(rows.SelectedRow(), 0), "0001");
  list->ClickColumn(FaceColumn::Number);
  EXPECT_EQ(rows.Cell(0, 0), "0001");
  // The splitter's list column follows the window's client width (one of 661 or less leaves it).
  for (const auto& [width, column] :
       {std::pair{1020, 280}, std::pair{900, 220}, std::pair{600, 220}}) {
    frame->SetClientSize(width, frame->GetClientSize().y);
    frame->LayoutColumns();
    EXPECT_EQ(frame->Splitter()->GetSashPosition(), column) << width;
  }
  frame->SetClientSize(kEditorWidth, frame->GetClientSize().y);
  frame->LayoutColumns();
  // Choosing a row shows its face.
  rows.SelectRow(1);
  EXPECT_EQ(app.Document().currentFace, 1);
  EXPECT_EQ(std::string(view->NameLabel()->GetLabel().utf8_str()), "0002_Name:");
  rows.SelectRow(0);
  EXPECT_EQ(std::string(view->NameEdit()->GetValue().utf8_str()), "Kotaro");

  // A click on the SS preview with the file chosen; Enter confirms the crop once its view
  // shows. The dialog runs its own loop after the click, so a timer drives it.
  ui::GetHeadlessServices().ScriptFileChoices({file.string()});
  ui::SurfacePanel* ss = view->Preview(4);
  const wxPoint centre = ss->ClientToScreen(wxPoint(24, 24));
  ASSERT_TRUE(PumpUntil([&] { return GrabClient(ss).width == 48; }));
  wxUIActionSimulator input;
  bool confirmed = false;
  std::optional<CropDialogModel> cropped;
  wxTimer driver;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(50);
  driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    CBMPCutDlg* dialog = ShownCropDialog();
    // Nothing may keep the dialog's loop from ending.
    if (dialog != nullptr && std::chrono::steady_clock::now() >= giveUp)
      return dialog->EndModal(ui::IDCANCEL);
    if (confirmed || dialog == nullptr ||
        Differences(GrabClient(dialog->View()), dialog->PaintBuffer()) != 0)
      return;
    wxWindow* ok = dialog->Control(CropControl::Ok);
    const wxPoint onOk = ok->ClientToScreen(wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
    if (Pointer() != onOk) {
      input.MouseMove(onOk);  // the keys go to the window under the pointer
      return;
    }
    confirmed = true;
    input.Char(WXK_RETURN);
  });
  // Seldom enough that the dialog's drawing, which waits behind timers, gets its turn.
  driver.Start(150);
  input.MouseMove(centre);
  ASSERT_TRUE(PumpUntil([&] { return Pointer() == centre; }));
  input.MouseClick();
  ASSERT_TRUE(RunLoopUntil([&] { return confirmed && ShownCropDialog() == nullptr; }));
  driver.Stop();
  ASSERT_EQ(ui::GetHeadlessServices().ShownFileDialogs().size(), 1u);

  // The SS picture is the crop model's OK for the file at the dialog's start, and the preview
  // shows the model's render of it.
  CDIB picture;
  ASSERT_TRUE(picture.LoadFile(file.string()));
  ui::Surface shown;
  h07tool::ToDisplayBitmap(shown, picture);
  CropDialogModel expected(48, 48, shown, picture.GetWidth(), picture.GetHeight());
  expected.Start(CGameDlg::kDefaultWidth, CGameDlg::kDefaultHeight);
  CropMasks masks;
  ASSERT_TRUE(masks.Load());
  CDIB result;
  ASSERT_TRUE(expected.Ok(result, masks));
  const CDIB& ssPicture = view->Model().Picture(4);
  for (std::int32_t y = 0; y < 48; ++y)
    ASSERT_EQ(std::memcmp(ssPicture.RowAddress(y), result.RowAddress(y), 48 * 4), 0) << y;
  ui::Surface render;
  h07tool::ToDisplayBitmap(render, view->Model().RenderPreview(4));
  EXPECT_EQ(view->PreviewSurface(4).Bytes(), render.Bytes());
  EXPECT_TRUE(PumpUntil([&] { return Differences(GrabClient(ss), render) == 0; }));
  EXPECT_EQ(std::string(frame->GetTitle().utf8_str()), std::string(kEditorCaption) + "(Changed)");
  EXPECT_EQ(rows.Cell(0, 2), kChangedMark);
  EXPECT_TRUE(TempFileExists());
  // The window drawn again where the dialog lay (the LL preview under it) before its picture
  // is kept.
  frame->Refresh();
  EXPECT_TRUE(PumpUntil(
      [&] { return Differences(GrabClient(view->Preview(0)), view->PreviewSurface(0)) == 0; }));
  fixtures::WriteFramePng("editor_window", GrabClient(frame));

  // Ctrl+S saves on the save job's thread: the slot record holds the crop, the title loses
  // "(Changed)" and the row its edit mark.
  input.Char('s', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return !BoxTexts().empty() && !app.Document().busy; }));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kSavedText});
  EXPECT_FALSE(TempFileExists());
  EXPECT_EQ(std::string(frame->GetTitle().utf8_str()), kEditorCaption);
  EXPECT_EQ(rows.Cell(0, 2), kInUseMark);
  CDIB saved;
  ASSERT_TRUE(saved.Create(48, 48, h07tool::RowOrder::TopDown, nullptr, 32));
  ASSERT_TRUE(ReadSlotPicture(0, saved, 4));
  for (std::int32_t y = 0; y < 48; ++y)
    ASSERT_EQ(std::memcmp(saved.RowAddress(y), ssPicture.RowAddress(y), 48 * 4), 0) << y;

  // The icon display keeps the rows; "Delete" (Yes) empties the face into the temporary file.
  list->ChangeDisplay();
  EXPECT_TRUE(rows.IconDisplay());
  EXPECT_EQ(rows.GetItemCount(), kf::kFaces);
  EXPECT_EQ(rows.Cell(0, 0), "0001");
  list->ChangeDisplay();
  EXPECT_FALSE(rows.IconDisplay());
  ui::GetHeadlessServices().ScriptMessageBoxAnswers({ui::IDYES});
  list->DeleteCurrent();
  EXPECT_FALSE(view->Model().Present(4));
  EXPECT_EQ(std::string(view->NameEdit()->GetValue().utf8_str()), "");
  EXPECT_EQ(rows.Cell(0, 1), "");
  EXPECT_EQ(rows.Cell(0, 2), kChangedMark);
  EXPECT_TRUE(TempFileExists());

  // "No" at the close: the temporary file goes with the window.
  ui::GetHeadlessServices().ScriptMessageBoxAnswers({ui::IDNO});
  frame->Close();
  ASSERT_TRUE(PumpUntil([&] { return app.MainFrame() == nullptr; }));
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{kSavedText, kDeleteQuestionText, kChangedQuestionText}));
  EXPECT_FALSE(TempFileExists());
  app.ExitInstance();
}

}  // namespace
}  // namespace facetool

namespace facetool {
namespace {

TEST_F(EditorWindow, ASettingsNoticeIsToldInTheLogAndInABox) {
  // The editor keeps no settings in the registry; what a settings access meets while it runs
  // is told as the launcher tells it.
  const std::string store = (user_.Root() / "user.reg").string();
  user_.PortraitFolder(true);  // where the log lies
  { std::ofstream(store, std::ios::binary) << "cut\n[software\\BelduOrva"; }
  plat::registry::SetStorePath(plat::registry::Root::CurrentUser, store);
  {
    CH07FaceCgToolApp app(store_);
    ::testing::internal::CaptureStderr();
    std::uint32_t value = 0;
    plat::registry::QueryDword(plat::registry::Root::CurrentUser, "software\\BelduOrva", "X",
                               value);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("H07FaceTool: settings file " + store + " was damaged"), std::string::npos)
        << said;
    ASSERT_TRUE(PumpUntil([] { return !BoxTexts().empty(); }));
    EXPECT_NE(BoxTexts().front().find("the old file is kept as"), std::string::npos);
    EXPECT_NE(fixtures::ReadWholeFile(user_.PortraitFolder(false) / "ERROR.TXT")
                  .find("Error:settings file " + store + " was damaged"),
              std::string::npos);
  }
  plat::registry::SetStorePath(plat::registry::Root::CurrentUser, "");
}

}  // namespace
}  // namespace facetool

namespace facetool {
namespace {

TEST_F(EditorWindow, AStopClosesWithoutAQuestionAndKeepsTheEditsAndTheTypedName) {
  CH07FaceCgToolApp app(store_);
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(PumpUntil([&] { return !app.Document().busy && app.Progress() == nullptr; }));
  MainViewModel& model = app.MainView()->Model();
  model.SetFaceName("Ichiro");
  CDIB picture;
  ASSERT_TRUE(picture.Create(48, 48, h07tool::RowOrder::TopDown, nullptr, 32));
  picture.Fill(0xFF2040C0u);
  ASSERT_TRUE(model.PutPicture(4, picture));
  ui::GetHeadlessServices().Reset();
  app.Stop();
  ASSERT_TRUE(PumpUntil([&] { return app.MainFrame() == nullptr; }));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(fs::file_size(user_.PortraitFolder(false) / "TempFile.h07"), kf::TempFaceBlockBytes());
  const std::string names =
      fixtures::ReadWholeFile(user_.PortraitFolder(false) / "NameSetting.txt");
  EXPECT_EQ(names.substr(0, 8), "Ichiro\r\n");
  app.ExitInstance();
}

}  // namespace
}  // namespace facetool
