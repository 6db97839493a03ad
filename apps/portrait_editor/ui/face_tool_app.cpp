// The portrait editor's application.
#include "apps/portrait_editor/ui/face_tool_app.h"

#include <cstdio>
#include <cstdlib>

#include "apps/portrait_editor/model/editor_frame_rules.h"
#include "apps/portrait_editor/ui/face_list_view.h"
#include "apps/portrait_editor/ui/face_tool_view.h"
#include "apps/portrait_editor/ui/main_frame.h"
#include "apps/tool_common/dib.h"
#include "engine/core/system.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace ui = plat::toolui;

// The engine system's start words, the game framework's own.
constexpr obgl::S_SYSTEM_PARAM kEditorSystemParam{{0x40002, 20, 3, 1, 0, 0}, nullptr};
constexpr const char* kProgressCaption = "H07FaceTool.exe Standby";
constexpr std::int32_t kThumbnailSide = 48;

}  // namespace

// Memory from std::aligned_alloc has to go back through std::free; the default deleter's delete
// would not match it.
void CH07FaceCgToolApp::BlockFree::operator()(std::uint8_t* block) const { std::free(block); }

// Ties the document, the store and the windows to the background jobs. document_ is declared
// before jobs_ and so exists when the jobs receive it. The window callbacks are made before there
// is a frame and look it up each time they run.
CH07FaceCgToolApp::CH07FaceCgToolApp(PortraitStore& store)
    : store_(store), jobs_(std::make_unique<EditorJobs>(document_, store_, JobWindows())) {}

CH07FaceCgToolApp::CH07FaceCgToolApp() : CH07FaceCgToolApp(GetPortraitStore()) {}

// If ExitInstance has run before, the pointers it clears are already null and are passed over
// here.
CH07FaceCgToolApp::~CH07FaceCgToolApp() { ExitInstance(); }

// Null before the frame is made and again after FrameDestroyed, so callers test the result.
CH07FaceCgToolView* CH07FaceCgToolApp::MainView() const {
  return frame_ ? frame_->View() : nullptr;
}

CFaceListView* CH07FaceCgToolApp::ListView() const { return frame_ ? frame_->ListView() : nullptr; }

bool CH07FaceCgToolApp::Refuse(const char* text) {
  ui::GetServices().MessageBox(text, "H07FaceTool", ui::MB_OK);
  return false;
}

// A refusal releases nothing itself. What was made up to then is left to ExitInstance, which the
// destructor calls as well.
bool CH07FaceCgToolApp::InitInstance() {
  if (h07tool::FindRunningInstance(h07tool::kFaceToolMutexName, h07tool::kFaceToolWindowClass))
    return Refuse(kAlreadyRunningText);
  instance_.Create(h07tool::kFaceToolMutexName);
  // Of two editors started together, the one that lost the lock ends as if it had seen the
  // other running.
  if (instance_.AnotherHolds()) return Refuse(kAlreadyRunningText);
  // aligned_alloc wants a size that is a multiple of the alignment; 9 MiB is 147,456 times 64. The
  // engine system is built inside this block, so the block must outlive it.
  block_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(64, kEditorSystemBlock)));
  if (!block_) return Refuse(kNoMemoryText);
  system_ = obgl::CDX9System::CreateInPlace(block_.get(), kEditorSystemBlock, &kEditorSystemParam);
  if (system_ == nullptr) return Refuse(kInitFailedText);
  if (!DisplayIsUsable(ui::GetServices().Screen())) return Refuse(kDisplayText);

  frame_ = new CMainFrame(*this);
  ui::CenterWindowInWorkArea(nullptr, frame_, wxSize(kEditorWidth, kEditorHeight));
  frame_->Show();
  // Paints the window at once, before the load begins.
  frame_->Update();
  if (frame_->ListView() == nullptr || frame_->View() == nullptr) return Refuse(kWindowFailedText);
  // Comes last because the job reports to the list, the view and the frame, which must exist by
  // then.
  StartLoadPortraits();
  return true;
}

int CH07FaceCgToolApp::ExitInstance() {
  jobs_.reset();  // waits for a running worker
  thumbnails_.reset();
  // The system lives in block_, so it is released before the block is freed. The instance lock
  // goes last, and until then another editor is refused.
  if (system_ != nullptr) system_->Release();
  system_ = nullptr;
  block_.reset();
  instance_.Close();
  return 0;
}

void CH07FaceCgToolApp::Stop() {
  if (TempFileExists() || document_.modified != 0)
    std::fputs("H07FaceTool: the unsaved edits are kept for the next start\n", stderr);
  // The jobs are silenced before the window closes, so that the end of a running one shows
  // nothing.
  jobs_->Quiet();
  if (frame_ != nullptr) frame_->CloseKeepingEdits();
}

void CH07FaceCgToolApp::UpdateTitle() {
  if (frame_) frame_->SetTitle(wxString::FromUTF8(EditorTitle(document_)));
}

void CH07FaceCgToolApp::StepProgress() {
  if (progress_) progress_->Step();
}

void CH07FaceCgToolApp::CloseProgressWindow() {
  if (progress_) progress_->Destroy();
  // Destroy leaves the deletion to wx. The pointer is cleared at once so that later steps and
  // texts do not reach a window on its way out.
  progress_ = nullptr;
}

bool CH07FaceCgToolApp::StartLoadPortraits() {
  if (!thumbnails_) {
    // Made on the first load only. One blank image a face is added up front, because
    // RefreshListRow replaces images by face number and needs index n to exist already.
    thumbnails_ =
        std::make_unique<ui::ToolImageList>(kThumbnailSide, kThumbnailSide, kao_format::kFaces);
    const ui::Surface blank(kThumbnailSide, kThumbnailSide);
    for (std::int32_t face = 0; face < kao_format::kFaces; ++face) thumbnails_->Add(blank);
    if (CFaceListView* list = ListView()) list->SetThumbnails(thumbnails_.get());
  }
  return jobs_->Start(EditorJob::Load);
}

EditorJobWindows CH07FaceCgToolApp::JobWindows() {
  EditorJobWindows windows;
  windows.openProgress = [this](const std::string& text, std::int32_t range) {
    // An earlier progress window is closed first, so there is never more than one and progress_
    // always means the newest.
    CloseProgressWindow();
    progress_ = new ui::ProgressWindow(frame_, kProgressCaption, text, range);
  };
  windows.closeProgress = [this] { CloseProgressWindow(); };
  windows.stepProgress = [this] { StepProgress(); };
  windows.progressText = [this](const std::string& text) {
    if (progress_) progress_->SetText(text);
  };
  windows.refreshRow = [this](std::int32_t row) {
    if (CFaceListView* list = ListView()) list->RefreshListRow(row);
  };
  windows.refreshEditMarks = [this] {
    if (CFaceListView* list = ListView()) list->RefreshAllEditMarks();
  };
  windows.showCurrentFace = [this] {
    // The view is looked up at the time of the call, so a job that outlasts the window simply
    // shows nothing.
    if (CH07FaceCgToolView* view = MainView()) view->ShowCurrentFace();
  };
  windows.updateTitle = [this] { UpdateTitle(); };
  windows.finished = [this](EditorJob job, bool ok) {
    if (frame_) frame_->JobFinished(job, ok);
  };
  return windows;
}

}  // namespace facetool
