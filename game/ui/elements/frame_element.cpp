// The nine-slice frame element.
#include "game/ui/elements/frame_element.h"

#include "game/ui/elements/image_element.h"
#include "lib/owinsys/app/palette.h"

namespace {

// Draws a resizable frame from nine pictures, optionally over a solid fill. Most setters record a
// change in frameFlags_ and leave the work to Layout, which rebuilds the pieces, places them,
// spreads the gradient and then lays each piece out, in that order. A new frame holds no pieces
// until its first Layout or a SetPieceIds call. Size and scale changes rebuild the pieces, a move
// just places them again, and a plain colour goes straight to the existing pieces.
enum FramePiece : size_t { kTL, kT, kTR, kL, kC, kR, kBL, kB, kBR };

int32_t FrameNaturalWidth(const std::unique_ptr<gradient_image_element>& piece) {
  return piece ? piece->GetNaturalWidth() : 0;
}
int32_t FrameNaturalHeight(const std::unique_ptr<gradient_image_element>& piece) {
  return piece ? piece->GetNaturalHeight() : 0;
}

// a + t (b - a) / d per byte channel, signed and truncating toward zero.
uint32_t FrameLerp(uint32_t a, uint32_t b, int32_t t, int32_t d) {
  // A frame of zero width or height has no distance to blend over; this also keeps the division
  // below from dividing by zero.
  if (d == 0) return a;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto ca = int32_t(a >> shift & 0xFFu);
    const auto cb = int32_t(b >> shift & 0xFFu);
    // The product comes before the division to keep precision: from 0 to 255 at t 1 of d 3 gives
    // 85, and from 255 to 0 at 1 of 2 gives 255 - 127 = 128. With t from 0 to d the result lies
    // between the two channels, so the byte cast loses nothing.
    out |= uint32_t(uint8_t(ca + t * (cb - ca) / d)) << shift;
  }
  return out;
}

}  // namespace

frame_element::piece_ids frame_element::IdsFromBase(int32_t baseId) {
  piece_ids ids{};
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = baseId + int32_t(i);
  return ids;
}

frame_element::frame_element(const piece_ids& ids, CPoint position, int32_t width, int32_t height,
                             bool background)
    : draw_element(float(position.x), float(position.y), GetPaletteColor(kUiNeutralPaletteId),
                   nullptr),
      background_(float(position.x), float(position.y), width, height,
                  GetPaletteColor(kUiNeutralPaletteId)),
      ids_(ids) {
  if (background) frameFlags_ |= kBackground;
  corners_.fill(GetPaletteColor(kUiNeutralPaletteId));
  // No piece is created here: kRecreate is set from the start, so the first Layout builds them.
  SetFrameSize(int16_t(width), int16_t(height));
}

frame_element::frame_element(const piece_ids& ids, int32_t width, int32_t height, bool background)
    : frame_element(ids, CPoint(0, 0), width, height, background) {}

frame_element::frame_element(int32_t baseId, CPoint position, int32_t width, int32_t height,
                             bool background)
    : frame_element(IdsFromBase(baseId), position, width, height, background) {}

frame_element::frame_element(int32_t baseId, int32_t width, int32_t height, bool background)
    : frame_element(IdsFromBase(baseId), CPoint(0, 0), width, height, background) {}

// Defined here because the header only declares gradient_image_element, and destroying the
// unique_ptr array needs the complete type.
frame_element::~frame_element() = default;

void frame_element::Draw() {
  // The fill goes first so that the pieces cover it.
  if (frameFlags_ & kBackground) background_.Draw();
  for (const auto& piece : pieces_)
    if (piece && !piece->IsHidden()) piece->Draw();
}

// Only the pieces are asked, not the background, so before the pieces exist nothing is hit.
bool frame_element::HitTest(int32_t x, int32_t y) const {
  for (const auto& piece : pieces_)
    if (piece && piece->HitTest(x, y)) return true;
  return false;
}

void frame_element::Layout(const CRect* clip) {
  if (frameFlags_ & kRecreate) {
    // CreatePieces sets kRelayout, so a rebuild always passes the early return below.
    frameFlags_ &= ~kRecreate;
    CreatePieces();
  }
  // The pieces are clipped when laid out: a new clip lays them out again, as a move does.
  const bool clipChanged =
      (clip != nullptr) != hasClip_ || (clip != nullptr && *clip != laidOutClip_);
  if (!(frameFlags_ & kRelayout) && !clipChanged) return;
  hasClip_ = clip != nullptr;
  if (clip != nullptr) laidOutClip_ = *clip;
  LayoutPieces();
  // The gradient follows the creation of the pieces because it reads their natural sizes and
  // writes into them. It runs on each relayout, since new pieces start in a single colour.
  if (frameFlags_ & kGradient) ApplyGradient();
  if (frameFlags_ & kBackground) background_.Layout(nullptr);
  for (const auto& piece : pieces_)
    if (piece) piece->Layout(clip);
}

void frame_element::CreatePieces() {
  frameFlags_ |= kRelayout;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    pieces_[i].reset();
    // An id of -1 leaves the slot null, so code that walks pieces_ has to test each entry.
    if (ids_[i] == -1) continue;
    pieces_[i] = std::make_unique<gradient_image_element>(ids_[i]);
    pieces_[i]->SetColour(GetPieceColour());
    pieces_[i]->SetHidden(false);
  }
  // Hands the frame's alpha to the new pieces, or to corners_ in gradient mode, from where
  // ApplyGradient passes it on.
  SetAlpha(GetAlpha());
}

void frame_element::LayoutPieces() {
  frameFlags_ &= ~kRelayout;
  const float x = GetX();
  const float y = GetY();
  const int32_t w = width_;
  const int32_t h = height_;
  if (frameFlags_ & kBackground) {
    background_.SetPosition(x, y);
    background_.SetSize(w, h);
  }
  // The left corners set the width of the left column, with the bottom one standing in when there
  // is no top one. With neither, the column is 0 wide and the edges start at the frame's side.
  const int32_t left =
      pieces_[kTL] ? FrameNaturalWidth(pieces_[kTL]) : FrameNaturalWidth(pieces_[kBL]);
  const int32_t right =
      pieces_[kTR] ? FrameNaturalWidth(pieces_[kTR]) : FrameNaturalWidth(pieces_[kBR]);
  const int32_t top = GetTopHeight();
  const int32_t bottom =
      pieces_[kBL] ? FrameNaturalHeight(pieces_[kBL]) : FrameNaturalHeight(pieces_[kBR]);
  // What the corners leave goes to the edges and centre: a width of 200 with corners of 16 on both
  // sides gives 168, with the top edge at 16 and the right column at 184.
  const int32_t midW = w - left - right;
  const int32_t midH = h - top - bottom;
  struct Place {
    size_t piece;
    int32_t px, py;
    bool stretchW, stretchH;
  };
  const Place places[] = {
      {kTL, 0, 0, false, false},          {kTR, w - right, 0, false, false},
      {kBL, 0, h - bottom, false, false}, {kBR, w - right, h - bottom, false, false},
      {kT, left, 0, true, false},         {kB, left, h - bottom, true, false},
      {kL, 0, top, false, true},          {kR, w - right, top, false, true},
      {kC, left, top, true, true}};
  for (const Place& p : places) {
    gradient_image_element* piece = pieces_[p.piece].get();
    if (!piece) continue;
    piece->SetPosition(x + float(p.px), y + float(p.py));
    // Pieces stretch through their scale, so an edge picture 8 wide gets 168 / 8 = 21. Corners are
    // given no size and stay as created.
    if (p.stretchW) piece->SetWidth(midW);
    if (p.stretchH) piece->SetHeight(midH);
  }
}

void frame_element::ApplyGradient() {
  const int32_t w = width_;
  const int32_t h = height_;
  const int32_t left =
      pieces_[kTL] ? FrameNaturalWidth(pieces_[kTL]) : FrameNaturalWidth(pieces_[kBL]);
  const int32_t right =
      pieces_[kTR] ? FrameNaturalWidth(pieces_[kTR]) : FrameNaturalWidth(pieces_[kBR]);
  const int32_t top = GetTopHeight();
  const int32_t bottom =
      pieces_[kBL] ? FrameNaturalHeight(pieces_[kBL]) : FrameNaturalHeight(pieces_[kBR]);
  // These must be the same boundaries that LayoutPieces uses, or the colours would not meet where
  // the pieces do.
  const int32_t cols[4] = {0, left, w - right, w};
  const int32_t rows[4] = {0, top, h - bottom, h};
  uint32_t grid[4][4];  // [column][row]
  grid[0][0] = corners_[0];
  grid[3][0] = corners_[1];
  grid[0][3] = corners_[2];
  grid[3][3] = corners_[3];
  for (int c : {1, 2}) {
    grid[c][0] = FrameLerp(corners_[0], corners_[1], cols[c], w);
    grid[c][3] = FrameLerp(corners_[2], corners_[3], cols[c], w);
  }
  for (int r : {1, 2}) {
    grid[0][r] = FrameLerp(corners_[0], corners_[2], rows[r], h);
    grid[3][r] = FrameLerp(corners_[1], corners_[3], rows[r], h);
    // Inner points blend along the row between its two outer points, which therefore have to be
    // set first.
    for (int c : {1, 2}) grid[c][r] = FrameLerp(grid[0][r], grid[3][r], cols[c], w);
  }
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (!pieces_[i]) continue;
    const size_t c = i % 3;
    const size_t r = i / 3;
    // Neighbours read the same grid points along their common edge, so no colour step shows
    // between them. Piece 5, the right edge, has column 2 and row 1 and takes the points (2,1),
    // (3,1), (2,2) and (3,2).
    pieces_[i]->SetCornerColours(grid[c][r], grid[c + 1][r], grid[c][r + 1], grid[c + 1][r + 1]);
  }
}

void frame_element::MoveBy(const float* delta) {
  draw_element::MoveBy(delta);
  frameFlags_ |= kRelayout;
}

void frame_element::SetColour(uint32_t colour) {
  draw_element::SetColour(colour);
  frameFlags_ &= ~kGradient;
  // The corners follow the plain colour so that the corner and gradient getters agree with it.
  corners_.fill(colour);
  for (const auto& piece : pieces_)
    if (piece) piece->SetColour(colour);
}

void frame_element::SetScale(const float* scale) {
  draw_element::SetScale(scale);
  frameFlags_ |= kRecreate;
}

// The widgets set their elements' places every frame: only a move lays the pieces out again.
void frame_element::SetX(float x) {
  if (x == GetX()) return;
  draw_element::SetX(x);
  frameFlags_ |= kRelayout;
}

void frame_element::SetY(float y) {
  if (y == GetY()) return;
  draw_element::SetY(y);
  frameFlags_ |= kRelayout;
}

void frame_element::SetWidth(int32_t width) {
  if (width == width_) return;
  width_ = int16_t(width);
  frameFlags_ |= kRecreate;
}

void frame_element::SetHeight(int32_t height) {
  if (height == height_) return;
  height_ = int16_t(height);
  frameFlags_ |= kRecreate;
}

void frame_element::SetFrameSize(int16_t width, int16_t height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  frameFlags_ |= kRecreate;
}

void frame_element::SetAlpha(uint8_t alpha) {
  draw_element::SetAlpha(alpha);
  if (frameFlags_ & kGradient) {
    // The global function has to be qualified, as the member of the same name hides it. The pieces
    // keep their old alpha until the next Layout spreads the corners again.
    for (uint32_t& c : corners_) c = ::SetAlpha(c, alpha);
    frameFlags_ |= kRelayout;
    return;
  }
  for (const auto& piece : pieces_)
    if (piece) piece->SetAlpha(alpha);
}

void frame_element::SetCornerColours(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
  // The base version is called on purpose: the override would leave gradient mode and fill all the
  // corners. GetColour then answers the top-left colour.
  draw_element::SetColour(tl);
  corners_ = {tl, tr, bl, br};
  frameFlags_ |= kGradient | kRelayout;
}

void frame_element::SetVerticalGradient(uint32_t top, uint32_t bottom) {
  SetCornerColours(top, top, bottom, bottom);
}

// Reads the left corners only, so differing right corners are not reported. Either pointer may be
// null.
void frame_element::GetVerticalGradient(uint32_t* top, uint32_t* bottom) const {
  if (top) *top = corners_[0];
  if (bottom) *bottom = corners_[2];
}

// Does not ask for a rebuild: the pieces return only after a change of size or scale, or through
// SetPieceIds.
void frame_element::ReleaseParts() {
  for (auto& piece : pieces_) piece.reset();
}

void frame_element::SetMarkFlag(bool on) {
  draw_element::SetMarkFlag(on);
  for (const auto& piece : pieces_)
    if (piece) piece->SetMarkFlag(on);
}

int32_t frame_element::GetTopHeight() const {
  if (pieces_[kTL]) return pieces_[kTL]->GetNaturalHeight();
  if (pieces_[kTR]) return pieces_[kTR]->GetNaturalHeight();
  return 0;
}

void frame_element::SetPieceIds(const piece_ids& ids) {
  bool reshaped = false;
  // Compares which slots are filled, not the ids themselves. A slot that gains or loses its piece
  // needs a rebuild, while a mere change of picture reuses the objects.
  for (size_t i = 0; i < ids.size(); ++i) reshaped |= (ids[i] != -1) != (pieces_[i] != nullptr);
  ids_ = ids;
  if (reshaped) {
    CreatePieces();
    return;
  }
  // A pending rebuild will read the new ids_ anyway.
  if (frameFlags_ & kRecreate) return;
  // The new pictures may have other natural sizes, which move the column and row boundaries.
  frameFlags_ |= kRelayout;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (!pieces_[i]) continue;
    pieces_[i]->SetImage(ids[i]);
    // In gradient mode this single colour lasts until the next Layout, where kRelayout makes
    // ApplyGradient set the corners again.
    pieces_[i]->SetColour(GetPieceColour());
  }
}
