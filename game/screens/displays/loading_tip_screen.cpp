// The loading display (see loading_tip_screen.h).
#include "game/screens/displays/loading_tip_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/resource/msg_data.h"
#include "game/resource/wrap_text.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/resources/ui_font.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/system/random.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// A picture or text box placed from the screen centre and the content bottom.
struct LoadingPlace {
  std::int32_t dx;  // from the screen centre
  std::int32_t dy;  // from the content bottom
  std::int32_t width;
  std::int32_t height;
};

// Pictures are taken by number from here on. The place offsets are fixed pixel sizes that do not
// scale with the screen; only the layout's bar, bands and tiles do.
constexpr std::int32_t kLoadingTileImage = 31746;
constexpr std::int32_t kLoadingBackgroundImage = 31742;
constexpr std::int32_t kLoadingBackgroundHeight = 638;
constexpr std::int32_t kLoadingBackdropImage = 30918;
constexpr std::uint32_t kLoadingBackdropColour = 0x66566E73;
// Zero width and height mean that MakeLoadingImage sets no size on this picture.
constexpr LoadingPlace kLoadingBackdropPlace{-541, -626, 0, 0};
constexpr LoadingPlace kLoadingTipPicturePlace{-571, -600, 422, 600};
// The picture slides this far right over the slide.
constexpr std::int32_t kLoadingTipSlide = 12;
constexpr LoadingPlace kLoadingTitlePlace{-22, -339, 360, 28};
constexpr std::uint32_t kLoadingTitleFlags = 0x14011;
constexpr std::int32_t kLoadingTitleColours[4] = {398, 399, 400, 401};
constexpr LoadingPlace kLoadingTipTextPlace{-22, -302, 492, 170};
constexpr std::uint32_t kLoadingTipTextFlags = 0x21;
constexpr std::int32_t kLoadingTipTextSize = 22;
constexpr std::int32_t kLoadingTipTextColours[4] = {46, 47, 48, 49};
constexpr std::int32_t kLoadingTextPalette = 35;
constexpr std::int32_t kLoadingTextFrameImage = 29970;
constexpr LoadingPlace kLoadingTextFramePlace{-86, -371, 620, 271};
constexpr std::int32_t kLoadingMarkFrameImage = 31731;
constexpr LoadingPlace kLoadingMarkFramePlace{393, -89, 90, 52};
constexpr std::int32_t kLoadingMarkBaseImage = 31750;
constexpr std::int32_t kLoadingMarkGlowImage = 31751;
constexpr LoadingPlace kLoadingMarkBasePlace{403, -37, 69, 31};
constexpr std::int32_t kLoadingBarBaseImage = 31747;
constexpr std::int32_t kLoadingBarEndImage = 31748;
constexpr std::int32_t kLoadingBandImage = 31743;
constexpr std::int32_t kLoadingLeftBandImage = 31744;
constexpr std::int32_t kLoadingBarLineImage = 31749;
constexpr std::int32_t kLoadingBarLineHeight = 2;
// Pixels per tick for the bottom bands, and the steps below are per tick too, so they all change
// speed if kTickMs changes.
constexpr std::int32_t kLoadingBandStep = 24;
constexpr std::int32_t kLoadingBlinkStep = 5;
constexpr std::int32_t kLoadingBlinkTop = 100;
constexpr std::int32_t kLoadingTextAlphaStep = 5;
// Compared with the slide timer, which counts down from 500: the text starts to fade in once the
// timer is at or below 250, about halfway through the slide.
constexpr std::int32_t kLoadingTextFadeFrom = 250;
// Taken from the 500 of kSlideStart on each tick, so the slide lasts 17 ticks and leaves the timer
// at -10, not at exactly 0.
constexpr std::int32_t kLoadingSlideStep = 30;
constexpr std::int32_t kLoadingTicksPerMarkStep = 3;

// Which groups a mode shows: backdrop, tip, text frame, bottom bar.
struct LoadingModeRow {
  bool backdrop, tip, frame, bar;
};
constexpr LoadingModeRow kLoadingModes[3] = {
    {false, false, false, false},
    {false, true, true, true},
    {true, true, false, true},
};

// The process-wide display and its animation state, which outlive a build.
CLoadingTipScreen* g_loadingInstance = nullptr;
// Holders of the display. It is 0 exactly when g_loadingInstance is null; Acquire and Release
// change the two together.
std::int32_t g_loadingReferences = 0;
std::int32_t g_loadingSlideTimer = CLoadingTipScreen::kSlideStart;
// Set while the picture must go back to its start place. Tick reapplies the text alpha as long as
// it is set, and the first SlideStep clears it.
bool g_loadingLayoutRefresh = true;
std::int32_t g_loadingTextAlpha = 0;

std::unique_ptr<image_element> MakeLoadingImage(std::int32_t id, std::int32_t x, std::int32_t y,
                                                std::int32_t width, std::int32_t height) {
  auto element = std::make_unique<image_element>(id);
  element->SetPosition(float(x), float(y));
  // A zero or negative side leaves the element without an explicit size.
  if (width > 0 && height > 0) element->SetSize(width, height);
  return element;
}

// A null element is skipped, so SetMode can run while nothing is built. The cast keeps the low
// eight bits only, so callers must stay within 0 to 255; the display's own values run from 0 to
// kOpaque.
void SetLoadingAlpha(draw_element* element, std::int32_t alpha) {
  if (element != nullptr) element->SetAlpha(static_cast<std::uint8_t>(alpha));
}

}  // namespace

// Example for 1280 x 720: the bar is 59 high (59.04 cut), the content bottom is 661, the left and
// right bands are 396 and 884 wide, the tail band is 2000, a tile is 84 x 42 and the bar end is
// 810 wide. Fractions are cut, not rounded.
LoadingLayout ComputeLoadingLayout(std::int32_t width, std::int32_t height) {
  LoadingLayout l;
  l.width = width;
  l.height = height;
  l.barHeight = static_cast<std::int32_t>(float(height) * 0.082f);
  l.contentBottom = height - l.barHeight;
  l.centreX = width / 2;
  l.leftBand = static_cast<std::int32_t>(double(width) / 1280.0 * 396.0);
  // Taken as the remainder rather than scaled by itself, so the two bands fill the width with no
  // gap from rounding.
  l.rightBand = width - l.leftBand;
  l.tailBand = static_cast<std::int32_t>(double(width) / 1280.0 * 2000.0);
  l.tileWidth = width * 84 / 1280;
  // The test for a positive content bottom comes first and guards the division. At 1280 x 720 the
  // ratio is about 1.94, so the tile height follows the content height; above 2.0 it follows the
  // width.
  const bool wide = l.contentBottom > 0 && double(width) / double(l.contentBottom) > 2.0;
  l.tileHeight = (wide ? width : l.contentBottom) * 42 / 660;
  l.barEndWidth = static_cast<std::int32_t>(810.0 * (double(l.barHeight) / 59.0));
  return l;
}

// Each call must be paired with one Release. The instance pointer is set before Build, and the
// count becomes 1 only after it.
void CLoadingTipScreen::Acquire() {
  if (g_loadingReferences == 0 && g_loadingInstance == nullptr) {
    // The one object, made on first use and kept; only its elements come and go.
    static CLoadingTipScreen screen;
    g_loadingInstance = &screen;
    screen.Build();
    g_loadingReferences = 1;
    return;
  }
  ++g_loadingReferences;
}

void CLoadingTipScreen::Release() {
  if (g_loadingReferences == 0) return;
  if (--g_loadingReferences != 0) return;
  // Only the elements go. The static object stays, and the next Acquire builds it again with the
  // screen size and a tip of that moment.
  if (g_loadingInstance != nullptr) g_loadingInstance->Destroy();
  g_loadingInstance = nullptr;
}

CLoadingTipScreen* CLoadingTipScreen::GetInstance() { return g_loadingInstance; }
std::int32_t CLoadingTipScreen::GetReferenceCount() { return g_loadingReferences; }

// Changes only the shared state, not the elements. The next tick puts the zero alpha on the title,
// text and frame, and the next slide step moves the picture back to its start.
void CLoadingTipScreen::ResetAnimation() {
  g_loadingSlideTimer = kSlideStart;
  g_loadingLayoutRefresh = true;
  g_loadingTextAlpha = 0;
}

std::int32_t CLoadingTipScreen::GetTextAlpha() const { return g_loadingTextAlpha; }
std::int32_t CLoadingTipScreen::GetSlideTimer() const { return g_loadingSlideTimer; }

const image_element* CLoadingTipScreen::Tile(std::int32_t row, std::int32_t column) const {
  // An index out of range gives null, and so does a valid one while the display is not built.
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
  return tiles_[std::size_t(row)][std::size_t(column)].get();
}

const draw_element* CLoadingTipScreen::Element(std::int32_t slot) const {
  if (slot < 0 || slot >= kElements) return nullptr;
  return elements_[std::size_t(slot)].get();
}

// Makes every element from the current screen size, so a size change shows only after a destroy
// and a new build. Parts that fade in start at alpha 0 and are raised by later ticks.
void CLoadingTipScreen::Build() {
  const ScreenSizeRecord screen = GetScreenSize();
  layout_ = ComputeLoadingLayout(screen.width, screen.height);
  const LoadingLayout& l = layout_;
  const std::int32_t cx = l.centreX;
  const std::int32_t b = l.contentBottom;
  g_loadingSlideTimer = kSlideStart;
  g_loadingTextAlpha = 0;
  // The tip comes from a generator of the display's own: the game's sequence never moves.
  CRandomStream tipDraw(static_cast<std::uint32_t>(GetTimeMs()));
  // Used as a table index without a further check, so the tip count must match the table.
  tipIndex_ = tipDraw.Int(kLoadingTipCount);
  const LoadingTip& tip = LoadingTipTable[std::size_t(tipIndex_)];

  // At 1280 x 720 the 18 columns reach 1512 and the 16 rows reach 672, past the right edge and the
  // content bottom at 661, so the tiles leave no uncovered strip there.
  for (std::int32_t r = 0; r < kRows; ++r)
    for (std::int32_t c = 0; c < kColumns; ++c)
      tiles_[std::size_t(r)][std::size_t(c)] = MakeLoadingImage(
          kLoadingTileImage, c * l.tileWidth, r * l.tileHeight, l.tileWidth, l.tileHeight);
  // Stands on the bar's top edge. At 1280 x 720 it begins at y 23, and the tiles show above it.
  background_ = MakeLoadingImage(kLoadingBackgroundImage, 0, b - kLoadingBackgroundHeight, l.width,
                                 kLoadingBackgroundHeight);
  backdropPicture_ = MakeLoadingImage(kLoadingBackdropImage, cx + kLoadingBackdropPlace.dx,
                                      b + kLoadingBackdropPlace.dy, 0, 0);
  backdropPicture_->SetColour(kLoadingBackdropColour);
  SetLoadingAlpha(backdropPicture_.get(), 0);

  pictureX_ = cx + kLoadingTipPicturePlace.dx;
  pictureY_ = b + kLoadingTipPicturePlace.dy;
  elements_[kTipPicture] =
      MakeLoadingImage(tip.picture, pictureX_, pictureY_, kLoadingTipPicturePlace.width,
                       kLoadingTipPicturePlace.height);
  SetLoadingAlpha(elements_[kTipPicture].get(), 0);

  const CMsgData& messages = CMsgData::Instance();
  auto title = std::make_unique<text_element>(
      messages.GetText(tip.title), float(cx + kLoadingTitlePlace.dx),
      float(b + kLoadingTitlePlace.dy), float(kLoadingTitlePlace.width),
      float(kLoadingTitlePlace.height), kLoadingTitleFlags, kLoadingTextPalette);
  title->SetColours(kLoadingTitleColours[0], kLoadingTitleColours[1], kLoadingTitleColours[2],
                    kLoadingTitleColours[3]);
  std::string wrapped;
  // The tip's body text is the message right after its title, so the two must stay neighbours in
  // the message data. The wrap width is the text box's own width.
  WrapText(messages.GetText(tip.title + 1), wrapped, kLoadingTipTextPlace.width,
           kLoadingTipTextSize);
  auto text = std::make_unique<text_element>(
      wrapped.c_str(), float(cx + kLoadingTipTextPlace.dx), float(b + kLoadingTipTextPlace.dy),
      float(kLoadingTipTextPlace.width), float(kLoadingTipTextPlace.height), kLoadingTipTextFlags,
      kLoadingTextPalette);
  text->SetColours(kLoadingTipTextColours[0], kLoadingTipTextColours[1], kLoadingTipTextColours[2],
                   kLoadingTipTextColours[3]);
  elements_[kTitle] = std::move(title);
  elements_[kTipText] = std::move(text);
  elements_[kTextFrame] = std::make_unique<frame_element>(
      kLoadingTextFrameImage, CPoint(cx + kLoadingTextFramePlace.dx, b + kLoadingTextFramePlace.dy),
      kLoadingTextFramePlace.width, kLoadingTextFramePlace.height, false);
  for (const std::int32_t slot : {kTitle, kTipText, kTextFrame})
    SetLoadingAlpha(elements_[slot].get(), 0);

  elements_[kMarkBase] = MakeLoadingImage(kLoadingMarkBaseImage, cx + kLoadingMarkBasePlace.dx,
                                          b + kLoadingMarkBasePlace.dy, kLoadingMarkBasePlace.width,
                                          kLoadingMarkBasePlace.height);
  elements_[kMarkGlow] = MakeLoadingImage(kLoadingMarkGlowImage, cx + kLoadingMarkBasePlace.dx,
                                          b + kLoadingMarkBasePlace.dy, kLoadingMarkBasePlace.width,
                                          kLoadingMarkBasePlace.height);
  markFrame_ = 0;
  blinkAlpha_ = 0;
  blinkRising_ = true;
  markRising_ = true;
  SetLoadingAlpha(elements_[kMarkGlow].get(), blinkAlpha_);
  // The mark's frames take slots 0 to 10, just below kBarBase, with consecutive image numbers.
  // Exactly one is opaque at a time, and StepMark relies on markFrame_ naming it.
  for (std::int32_t i = 0; i < kMarkFrames; ++i) {
    elements_[std::size_t(i)] = MakeLoadingImage(
        kLoadingMarkFrameImage + i, cx + kLoadingMarkFramePlace.dx, b + kLoadingMarkFramePlace.dy,
        kLoadingMarkFramePlace.width, kLoadingMarkFramePlace.height);
    SetLoadingAlpha(elements_[std::size_t(i)].get(), i == 0 ? kOpaque : 0);
  }

  barTop_ = b;
  elements_[kBarBase] = MakeLoadingImage(kLoadingBarBaseImage, 0, b, l.width, l.barHeight);
  elements_[kBarEnd] =
      MakeLoadingImage(kLoadingBarEndImage, l.width - l.barEndWidth, b, l.barEndWidth, l.barHeight);
  // The three bands start end to end: the tail from -tailBand to 0, the left from 0 to leftBand,
  // the right from there to the screen's edge. ScrollBands needs this unbroken strip.
  rightBandX_ = l.leftBand;
  leftBandX_ = 0;
  tailBandX_ = -l.tailBand;
  elements_[kRightBand] =
      MakeLoadingImage(kLoadingBandImage, rightBandX_, b, l.rightBand, l.barHeight);
  elements_[kLeftBand] =
      MakeLoadingImage(kLoadingLeftBandImage, leftBandX_, b, l.leftBand, l.barHeight);
  elements_[kTailBand] =
      MakeLoadingImage(kLoadingBandImage, tailBandX_, b, l.tailBand, l.barHeight);
  elements_[kBarLine] =
      MakeLoadingImage(kLoadingBarLineImage, 0, b, l.width, kLoadingBarLineHeight);

  // Until SetMode is called every group counts as shown.
  backdropShown_ = tipShown_ = frameShown_ = barShown_ = true;
  tickCounter_ = 0;
  lastTickMs_ = GetTimeMs();
  // Set last, when every slot is filled; Draw uses the elements without null checks on the
  // strength of it.
  built_ = true;
}

void CLoadingTipScreen::Destroy() {
  for (auto& row : tiles_)
    for (auto& tile : row) tile.reset();
  for (auto& element : elements_) element.reset();
  background_.reset();
  backdropPicture_.reset();
  // Update and Draw do nothing from here until the next build.
  built_ = false;
}

// Out-of-range modes are clamped, so -1 acts as 0 and 5 as 2. Excluded groups are hidden at once
// and the bar is set directly, while the tip picture and the text gain their alpha through Tick.
// The slide timer is not restarted here; ResetAnimation does that.
void CLoadingTipScreen::SetMode(std::int32_t mode) {
  const LoadingModeRow& row = kLoadingModes[std::clamp(mode, 0, 2)];
  if (!row.backdrop) {
    for (auto& tiles : tiles_)
      for (auto& tile : tiles) SetLoadingAlpha(tile.get(), 0);
    SetLoadingAlpha(background_.get(), 0);
  }
  g_loadingTextAlpha = 0;
  if (!row.tip) SetLoadingAlpha(elements_[kTipPicture].get(), 0);
  // Only the stored place changes; the element moves at the next slide step.
  pictureX_ = layout_.centreX + kLoadingTipPicturePlace.dx;
  pictureY_ = layout_.contentBottom + kLoadingTipPicturePlace.dy;
  if (!row.frame) SetLoadingAlpha(elements_[kTextFrame].get(), 0);
  for (std::int32_t slot = kBarBase; slot <= kBarLine; ++slot)
    SetLoadingAlpha(elements_[std::size_t(slot)].get(), row.bar ? kOpaque : 0);
  tipShown_ = row.tip;
  frameShown_ = row.frame;
  barShown_ = row.bar;
  backdropShown_ = row.backdrop;
}

template <class Visit>
void CLoadingTipScreen::ForEachUpdated(Visit visit) {
  for (auto& row : tiles_)
    for (auto& tile : row) visit(tile.get());
  visit(background_.get());
  visit(backdropPicture_.get());
  visit(elements_[kTextFrame].get());
  for (std::int32_t i = 0; i <= kTipPicture; ++i) visit(elements_[std::size_t(i)].get());
}

void CLoadingTipScreen::Update() {
  if (!built_) return;
  ForEachUpdated([](draw_element* element) {
    if (element != nullptr) element->Layout(nullptr);
  });
  ui_font* font = GetUiFont();
  // Both texts must be laid out between these two font calls, so that their glyphs belong to one
  // pass.
  if (font != nullptr) font->BeginGlyphPass();
  elements_[kTitle]->Layout(nullptr);
  elements_[kTipText]->Layout(nullptr);
  if (font != nullptr) font->RenderGlyphs();
  const std::uint64_t now = GetTimeMs();
  // The difference must exceed 30 ms, and one call runs at most one tick: a gap of 100 ms still
  // advances the animation by one step, so a stall delays it rather than making it jump.
  if (now - lastTickMs_ > kTickMs) {
    Tick();
    lastTickMs_ = now;
  }
}

// The order is the stacking order: tiles, background, backdrop picture and text frame, then slots
// 0 to 19 by number, then the texts on top. Renumbering the slots would change what covers what.
void CLoadingTipScreen::Draw() {
  if (!built_) return;
  for (auto& row : tiles_)
    for (auto& tile : row) tile->Draw();
  background_->Draw();
  backdropPicture_->Draw();
  elements_[kTextFrame]->Draw();
  for (std::int32_t i = 0; i <= kTipPicture; ++i) elements_[std::size_t(i)]->Draw();
  elements_[kTitle]->Draw();
  elements_[kTipText]->Draw();
}

void CLoadingTipScreen::ApplyTextAlpha(bool frame) {
  if (frame) SetLoadingAlpha(elements_[kTextFrame].get(), g_loadingTextAlpha);
  SetLoadingAlpha(elements_[kTitle].get(), g_loadingTextAlpha);
  SetLoadingAlpha(elements_[kTipText].get(), g_loadingTextAlpha);
}

void CLoadingTipScreen::Tick() {
  if (g_loadingLayoutRefresh) ApplyTextAlpha(true);
  // The mark moves on every third tick, the other animations on every tick.
  if (++tickCounter_ >= kLoadingTicksPerMarkStep) {
    StepMark();
    tickCounter_ = 0;
  }
  blinkAlpha_ += blinkRising_ ? kLoadingBlinkStep : -kLoadingBlinkStep;
  // The glow climbs 0, 5, up to 100 and comes back the same way, 40 ticks for a full cycle. Since
  // 100 is below kOpaque, it never becomes fully opaque.
  if (blinkAlpha_ <= 0 || blinkAlpha_ >= kLoadingBlinkTop) blinkRising_ = !blinkRising_;
  SetLoadingAlpha(elements_[kMarkGlow].get(), blinkAlpha_);
  if (barShown_) ScrollBands();
  // The timer moves only while the tip is shown, and the slide ends with the first value at or
  // below 0.
  if (g_loadingSlideTimer > 0 && tipShown_) SlideStep();
  // Follows the slide step, so it sees the new timer value. From a fresh start the ninth tick
  // brings the timer to 230 and the fade begins; it takes 26 ticks, the last one capped from 130
  // to 128, and so outlasts the slide.
  if (g_loadingTextAlpha != kOpaque && g_loadingSlideTimer <= kLoadingTextFadeFrom) {
    g_loadingTextAlpha = std::min(g_loadingTextAlpha + kLoadingTextAlphaStep, kOpaque);
    ApplyTextAlpha(frameShown_);
  }
}

// Runs back and forth: 0 up to 10, then down to 0. The direction flips on reaching an end, so
// markFrame_ stays within the slots and neither end is shown twice in a row.
void CLoadingTipScreen::StepMark() {
  const std::int32_t shown = markFrame_;
  if (markRising_) {
    if (++markFrame_ > kMarkFrames - 2) markRising_ = false;
  } else {
    if (--markFrame_ < 1) markRising_ = true;
  }
  SetLoadingAlpha(elements_[std::size_t(shown)].get(), 0);
  SetLoadingAlpha(elements_[std::size_t(markFrame_)].get(), kOpaque);
}

void CLoadingTipScreen::ScrollBands() {
  // The length of all three bands together, since the left and right ones fill the screen width:
  // 2000 + 1280 = 3280 at 1280 x 720.
  const std::int32_t strip = layout_.tailBand + layout_.width;
  const std::pair<std::int32_t*, std::int32_t> bands[] = {
      {&tailBandX_, kTailBand}, {&leftBandX_, kLeftBand}, {&rightBandX_, kRightBand}};
  for (const auto& [x, slot] : bands)
    if (*x >= layout_.width) *x -= strip;
  for (const auto& [x, slot] : bands) {
    *x += kLoadingBandStep;
    elements_[std::size_t(slot)]->SetPosition(float(*x), float(barTop_));
  }
}

void CLoadingTipScreen::SlideStep() {
  g_loadingSlideTimer -= kLoadingSlideStep;
  const std::int32_t t = g_loadingSlideTimer;
  // A quarter sine wave, rising from near 0 to about 1 as the timer runs down, so the movement
  // eases out.
  const float s =
      std::sin((1.0f - float(t) / float(kSlideStart)) * std::numbers::pi_v<float> * 0.5f);
  if (g_loadingLayoutRefresh) {
    pictureX_ = layout_.centreX + kLoadingTipPicturePlace.dx;
    pictureY_ = layout_.contentBottom + kLoadingTipPicturePlace.dy;
    g_loadingLayoutRefresh = false;
  }
  // The amount is added on each step and shrinks as the sine grows: 11 pixels at timer 470, 1
  // pixel at timer 20.
  pictureX_ += kLoadingTipSlide - static_cast<std::int32_t>(float(kLoadingTipSlide) * s);
  draw_element* picture = elements_[kTipPicture].get();
  picture->SetPosition(float(pictureX_), float(pictureY_));
  // Integer steps: timer 470 gives 128 - 120 = 8. The last step has a negative timer, and the
  // first case keeps the result from passing kOpaque.
  const std::int32_t a = t < 0 ? kOpaque : kOpaque - t * kOpaque / kSlideStart;
  SetLoadingAlpha(picture, a);
  // The backdrop picture follows at about four fifths of the tip picture's alpha. The division
  // comes first and cuts, so 128 gives 25 * 4 = 100.
  SetLoadingAlpha(backdropPicture_.get(), backdropShown_ ? (a / 5) * 4 : 0);
}
