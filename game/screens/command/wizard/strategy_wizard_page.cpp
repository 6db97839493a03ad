// The wizard page base, the speaker page and the page inset.
#include "game/screens/command/wizard/strategy_wizard_page.h"

#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"

namespace swp = strategy_wizard_page;

// Builds the wizard page's frame, background and guide line on top of the transition base class,
// and adds the speaker strip to that same frame. The constructor makes the frame, Initialize fills
// it and creates the bar, and Finalize removes the bar before the base class closes down. The
// strip's face and speech are later found by fixed part index, so Speak and the two readers depend
// on the order of the AddPart calls.
std::int32_t strategy_wizard_page::CentredPageX() { return CenteredPanelX(); }

std::int32_t strategy_wizard_page::CentredPageY(std::int32_t pageHeight) {
  // A 410-px page on a 768-px screen starts at (768 - 410) / 2 = 179; a page higher than the
  // screen gets a negative start.
  return (GetUiHost().GetScreenSize().cy - pageHeight) / 2;
}

// ---- CStrategyWizardPage

CStrategyWizardPage::CStrategyWizardPage(widget* parent, std::int32_t px, std::int32_t py,
                                         std::int32_t w, std::int32_t h)
    : transition_widget(parent, px, py, w, h, widget_state::kInput) {
  home_x = px;
  home_y = py;
  home_width = w;
  home_height = h;
  // Made in the constructor so that Frame() already answers in every derived Initialize.
  frame_ = new part_widget(this, 0, 0, w, h);
  frame_->state |= widget_state::kPassToParent;
}

CStrategyWizardPage::~CStrategyWizardPage() = default;

void CStrategyWizardPage::Initialize() {
  // The limit itself counts as tall: a 410-px page is short, a 430-px page is not.
  const bool shortPage = height < swp::kGuideBarHeightLimit;
  // The bar is a child of the page's parent, not of the page, so this class must place and destroy
  // it itself. Without a parent the pointer stays null, which every use below tests.
  if (shortPage && GetParent() != nullptr) guideBar_ = new CGuideMessageBar(GetParent(), 0);
  if (HasBackground() && width <= swp::kBackgroundMaxWidth) {
    const CPoint origin(0, 0);
    frame_->AddPart(new image_element(shortPage ? swp::kShortBackground : swp::kTallBackground),
                    &origin, true, true);
  }
  transition_widget::Initialize();
  if (guideBar_ != nullptr) {
    // The bar does not move with the page's own coordinates, hence the absolute position: a page
    // at (100, 179) puts the guide line at (108, 189).
    const CPoint at = GetAbsolutePosition();
    const CPoint guideAt(at.x + swp::kGuideBarX, at.y + swp::kGuideBarY);
    guideBar_->ShowAt(&guideAt);
  }
}

void CStrategyWizardPage::Finalize() {
  // A transition still running is completed first, while the page's children and bar still exist.
  if (IsRunning()) FinishTransition();
  if (guideBar_ != nullptr) {
    CGuideMessageBar* bar = guideBar_;
    // Cleared before the destruction, so nothing reached from DestroyWidget finds a dying bar
    // through the page, and a second Finalize skips this block.
    guideBar_ = nullptr;
    DestroyWidget(bar);
  }
  transition_widget::Finalize();
}

void CStrategyWizardPage::SetGuideText(const char* text) {
  if (guideBar_ != nullptr) guideBar_->SetText(text, 0);
}

// ---- CStrategyWizardSpeakerPage

void CStrategyWizardSpeakerPage::Initialize() {
  // Must come first: the background takes part 0, which makes the strip's frame 1, the face 2 and
  // the speech 3, as kFacePart and kSpeechPart expect.
  CStrategyWizardPage::Initialize();
  const bool shortPage = height < swp::kGuideBarHeightLimit;
  // Picks one of the two placements by page height; the face lands at (26, 20) on a 410-px page
  // and at (26, 14) on a 430-px one.
  const auto at = [shortPage](const swp::StripElement& e) {
    return shortPage ? CPoint(e.shortX, e.shortY) : CPoint(e.tallX, e.tallY);
  };
  part_widget* frame = Frame();
  const CPoint frameAt = at(swp::kStripFrame);
  frame->AddPart(new frame_element(swp::kStripFrameImage, swp::kStripFrame.width,
                                   swp::kStripFrame.height, false),
                 &frameAt, true, true);
  const CPoint faceAt = at(swp::kStripFace);
  // Image -1 stands in until Speak sets a portrait.
  frame->AddPart(new styled_image_element(-1, swp::kFaceStyle), &faceAt, true, true);
  auto* speech =
      new text_element("", 0.0f, 0.0f, float(swp::kStripSpeech.width),
                       float(swp::kStripSpeech.height), swp::kSpeechFlags, swp::kSpeechColour);
  ApplyTextStyle(speech, swp::kSpeechStyle, true);
  const CPoint speechAt = at(swp::kStripSpeech);
  frame->AddPart(speech, &speechAt, true, true);
  if (CGuideMessageBar* bar = GuideBar()) bar->SetHidden(false);
}

void CStrategyWizardSpeakerPage::Speak(const CBushou* officer, const char* text) {
  // Without an officer the strip keeps its previous face and text.
  if (officer == nullptr) return;
  part_widget* frame = Frame();
  if (auto* face = static_cast<image_element*>(frame->GetPart(swp::kFacePart)))
    face->SetImage(officer->GetKaoPictureId(swp::kFaceSize));
  if (auto* speech = static_cast<text_element*>(frame->GetPart(swp::kSpeechPart))) {
    std::string wrapped;
    // A null text is wrapped as an empty one, which clears the line. The wrap width equals the
    // speech element's 600 px.
    WrapText(text != nullptr ? text : "", wrapped, swp::kSpeechWrapWidth, swp::kSpeechFontSize);
    speech->SetText(wrapped.c_str());
  }
}

void CStrategyWizardSpeakerPage::SayStockLine(const CBushou* officer, std::int32_t n) {
  if (n < 0 || n >= swp::kStockLineCount) return;
  const CSeiryoku* clan = GetPlayerSeiryoku();
  // The lord stays null when there is no player clan, and is passed to GetMsg that way.
  const CBushou* lord = clan != nullptr ? clan->GetDaimyou() : nullptr;
  Speak(officer, GetMsg(swp::kFirstStockLine + n, officer, lord));
}

std::int32_t CStrategyWizardSpeakerPage::FaceImage() const {
  const auto* face = static_cast<const image_element*>(Frame()->GetPart(swp::kFacePart));
  return face != nullptr ? face->GetImageId() : -1;
}

const char* CStrategyWizardSpeakerPage::SpeechText() const {
  const auto* speech = static_cast<const text_element*>(Frame()->GetPart(swp::kSpeechPart));
  return speech != nullptr ? speech->GetText() : "";
}

// ---- CStrategyPageInset

CStrategyPageInset::CStrategyPageInset(widget* parent, std::int32_t w, std::int32_t h)
    : widget(parent, strategy_page_inset::kMargin, strategy_page_inset::kMargin,
             w - 2 * strategy_page_inset::kMargin, h - 2 * strategy_page_inset::kMargin,
             widget_state::kInput) {
  // Adds the flag to the kInput state given above. A 788 x 410 page yields a 768 x 390 inset, the
  // margin being taken off on both sides.
  state |= widget_state::kPassToParent;
}
