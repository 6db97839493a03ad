// The gallery's event viewer.
#include "game/screens/extras/event_viewing_dlg.h"

#include <cstdio>

#include "game/map/view/event_scene.h"
#include "game/resource/get_msg.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/world/columns/dialog_list_columns.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"

namespace {

namespace ev = event_viewer;

// The area holds the panel and the back button under it: 574 - 515 leaves 59 pixels, of which the
// button takes 48 and the gap 11.
constexpr CSize kEvArea{544, 574};
constexpr CSize kEvPanel{544, 515};
constexpr std::int32_t kEvFrameImage = 30168;
constexpr layout_rect kEvListFrame{14, 107, 496, 394};
constexpr std::int32_t kEvListFrameImage = 29497;
constexpr layout_rect kEvCountFrame{310, 83, 200, 22};
constexpr std::int32_t kEvCountFrameImage = 29065;
constexpr layout_rect kEvTitle{240, 10, 196, 32};
constexpr std::int32_t kEvTitleImage = 31771;
constexpr layout_rect kEvCaption{320, 84, 80, 20};
constexpr layout_rect kEvCount{410, 84, 90, 20};
constexpr std::int32_t kEvLabelStyle = 12;
constexpr std::int32_t kEvCaptionColour = 19;
constexpr std::int32_t kEvCountColour = 0;
constexpr layout_rect kEvRule{14, 41, 516, 2};
constexpr CPoint kEvGuideAt{72, 53};
constexpr layout_rect kEvList{14, 111, 516, 384};
// A single-selection list without the marker column.
constexpr std::int32_t kEvListFlags = 1;
constexpr CSize kEvBackSize{104, 48};
constexpr std::int32_t kEvBackSound = 37;
constexpr std::int32_t kEvBackHoverSound = 66;

framed_text_widget* MakeEventLabel(widget* parent, const char* text, const layout_rect& rect,
                                   std::int32_t colour) {
  framed_text_widget* label = CreateTextLabel(parent, {text, 0, kEvLabelStyle}, rect);
  label->SetTextColour(colour);
  // Clearing the input bit keeps the label from taking input meant for what lies around it.
  label->state &= ~widget_state::kInput;
  return label;
}

}  // namespace

// Gives the officers the faces that fit the event's year, shows the event and puts the faces back.
// The faces are restored as soon as show returns, so show must not return before the scene is
// over.
void PlayEventById(std::int32_t event, std::int32_t year,
                   const std::function<void(std::int32_t)>& show) {
  std::array<std::int16_t, ev::kBaseFaces.size()> kept{};
  // Officers that are not found are skipped here and again when restoring, so their unused zero is
  // never written to anyone.
  for (std::size_t i = 0; i < ev::kBaseFaces.size(); ++i)
    if (CBushou* officer = GetBushou(ev::kBaseFaces[i].officer)) kept[i] = officer->kaoId;
  const auto setFace = [](std::int32_t id, std::int32_t face) {
    if (CBushou* officer = GetBushou(id)) officer->SetKaoId(std::int16_t(face));
  };
  // The base faces go first and the year rows over them. Every row up to the given year is applied
  // in table order, so an officer's last matching row wins and his rows must stand in ascending
  // years.
  for (const ev::FaceOverride& base : ev::kBaseFaces) setFace(base.officer, base.face);
  for (const ev::YearFaceOverride& row : ev::kYearFaces)
    if (year >= row.year) setFace(row.officer, row.face);
  if (show) show(event);
  // Restores only the officers in kBaseFaces, so an officer with a year row needs a base row too,
  // or he would keep the event's face.
  for (std::size_t i = 0; i < ev::kBaseFaces.size(); ++i)
    if (CBushou* officer = GetBushou(ev::kBaseFaces[i].officer)) officer->SetKaoId(kept[i]);
}

// An empty function is replaced by ShowEventScene, so show_ can be called without a check.
CEventViewingDlg::CEventViewingDlg(std::function<void(std::int32_t)> show)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      show_(show ? std::move(show) : std::function<void(std::int32_t)>(&ShowEventScene)) {
  cancelable = true;
}

CEventViewingDlg::~CEventViewingDlg() = default;

// entries_ owns the records, while the list and the local vectors hold plain pointers to them.
// Each record is a separate heap object, so the pointers stay good when entries_ grows.
void CEventViewingDlg::Initialize() {
  entries_.clear();
  std::vector<CEventEntry*> records;
  for (std::int32_t i = 0; i < ev::kEntries; ++i) {
    auto entry = std::make_unique<CEventEntry>();
    entry->SetIndex(i);
    records.push_back(entry.get());
    entries_.push_back(std::move(entry));
  }
  const CSize screen = GetUiHost().GetScreenSize();
  // Centres panel and back button as one block, so the panel alone sits above the middle.
  const CPoint origin{(screen.cx - kEvArea.cx) / 2, (screen.cy - kEvArea.cy) / 2};
  frame_ = MakeFramedPanel(this, kEvFrameImage, {origin.x, origin.y, kEvPanel.cx, kEvPanel.cy});
  for (const auto& [rect, image] :
       {std::pair{kEvListFrame, kEvListFrameImage}, std::pair{kEvCountFrame, kEvCountFrameImage}}) {
    auto* plate = new frame_widget(frame_, image, rect.x, rect.y, rect.width, rect.height);
    plate->SetPassEventsToParent(true);
  }
  CreatePictureWidgetById(frame_, kEvTitleImage, kEvTitle);
  MakeEventLabel(frame_, "Occurred", kEvCaption, kEvCaptionColour);
  count_ = MakeEventLabel(frame_, "", kEvCount, kEvCountColour);
  CreatePictureWidgetInRect(frame_, kEvRule, 1, true, -1);
  guide_ = new CStartupGuideBar(frame_, guide_bar::kPlainMode);
  guide_->ShowAt(&kEvGuideAt);

  const button_record backRecord{31023, 31024, 31025, 31026, 31026, ""};
  // A child of the dialog and not of the frame, hence the screen coordinates. On a 1280 by 720
  // screen origin.y is 73, so the button lands at x = 640 - 52 = 588 and y = 73 + 574 - 48 = 599.
  back_ =
      CreateImageButton3(this, backRecord,
                         {screen.cx / 2 - kEvBackSize.cx / 2,
                          origin.y + kEvArea.cy - kEvBackSize.cy, kEvBackSize.cx, kEvBackSize.cy});
  if (back_ != nullptr) {
    back_->SetTextOffset({0, -2});
    back_->click_sound = kEvBackSound;
    back_->enter_sound = kEvBackHoverSound;
    back_->hit_options |= widget_hit::kRightUpBubbles;
    // The whole rectangle answers, the transparent edges of the pictures too.
    back_->state |= widget_state::kRectangleHit;
    back_->sig_click.Connect([this](widget*) {
      if (!IsClosing()) EndModal(0);
    });
  }

  list_ = new CEventViewingListCtrl(frame_, kEvList.x, kEvList.y, kEvList.width, kEvList.height, 1,
                                    kEvListFlags, nullptr);
  list_->SetupWithRecords(GetEventEntryListTabs(), records.begin(), records.end(),
                          &GetEventEntryColumn, 0, false, false);
  list_->SetPassEventsToParent(true);
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnListActivate(); });

  std::int32_t seen = 0;
  // Gathers the same pointers the list was set up with, so this has to come after
  // SetupWithRecords.
  std::vector<CEventEntry*> unseen;
  for (CEventEntry* entry : records) {
    if (entry->IsSeen())
      ++seen;
    else
      unseen.push_back(entry);
  }
  char text[16];
  // Two numbers of up to four digits and the slash make nine characters, which fits the buffer
  // with its end mark.
  std::snprintf(text, sizeof text, "%4d/%4d", seen, ev::kEntries);
  count_->SetText(text);
  // Unseen rows cannot be picked.
  list_->SelectRecords(unseen.begin(), unseen.end(), true);
  // Tells Finalize that the widgets were built and the guide may be cleared.
  built_ = true;
  fade_dialog_base::Initialize();
}

void CEventViewingDlg::Update() {
  if (!guideShown_ && guide_ != nullptr) {
    guide_->SetText(GetMsg(ev::kGuide), 0);
    guideShown_ = true;
  }
  fade_dialog_base::Update();
}

// Replays the picked event and returns to the list. replaying_ blocks a second replay from
// starting inside the first.
void CEventViewingDlg::OnListActivate() {
  if (IsClosing() || replaying_ || list_ == nullptr) return;
  std::vector<CEventEntry*> chosen;
  list_->GetSelectedRecords(chosen);
  if (chosen.empty()) return;
  const CEventEntry& entry = *chosen.front();
  replaying_ = true;
  // Keeps the viewer from reacting to input while the scene plays on top of it.
  SetDisabled(true);
  PlayEventById(entry.GetEventNumber(), entry.GetYear(), show_);
  SetDisabled(false);
  // Clears the pick so the same event can be chosen again. replaying_ is still set here, so a
  // select signal raised by the clearing would be ignored.
  list_->ClearSelection();
  if (column_list_widget* rows = list_->GetCurrentList()) rows->Refresh();
  replaying_ = false;
}

void CEventViewingDlg::Finalize() {
  if (built_ && guide_ != nullptr) guide_->SetText("", 0);
  dialog_base::Finalize();
  // Comes last, because the list refers to these records until the base has finalized the widgets.
  entries_.clear();
}
