// The nine-slice frame: a resizable window frame of nine pictures (corners at their natural
// size, edges and centre stretched through their scale), optionally over a background fill,
// in one colour or with a colour gradient over its four corners.
#pragma once

#include <array>
#include <memory>

#include "game/ui/elements/draw_element.h"
#include "game/ui/elements/fill_element.h"

class gradient_image_element;

class frame_element : public draw_element {
 public:
  // Frame flags.
  static constexpr uint8_t kBackground = 1;
  static constexpr uint8_t kRecreate = 2;
  static constexpr uint8_t kRelayout = 4;
  static constexpr uint8_t kGradient = 8;
  // Pieces in the order top-left, top, top-right, left, centre, right, bottom-left, bottom,
  // bottom-right; id -1 is no piece. A base id b gives b .. b + 8.
  using piece_ids = std::array<int32_t, 9>;
  static piece_ids IdsFromBase(int32_t baseId);

  frame_element(int32_t baseId, CPoint position, int32_t width, int32_t height, bool background);
  frame_element(int32_t baseId, int32_t width, int32_t height, bool background);
  frame_element(const piece_ids& ids, CPoint position, int32_t width, int32_t height,
                bool background);
  frame_element(const piece_ids& ids, int32_t width, int32_t height, bool background);
  ~frame_element() override;

  using draw_element::MoveBy;
  using draw_element::SetScale;

  void Draw() override;
  bool HitTest(int32_t x, int32_t y) const override;
  // Creates the pieces when asked to and places them when they moved or changed.
  void Layout(const CRect* clip) override;
  void MoveBy(const float* delta) override;
  // Leaves gradient mode: the corners and every piece take the colour.
  void SetColour(uint32_t colour) override;
  void SetScale(const float* scale) override;
  void SetX(float x) override;
  void SetY(float y) override;
  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;
  int32_t GetWidth() const override { return width_; }
  int32_t GetHeight() const override { return height_; }
  int32_t GetNaturalWidth() const override { return width_; }
  int32_t GetNaturalHeight() const override { return height_; }
  void SetAlpha(uint8_t alpha) override;
  void ReleaseParts() override;
  void SetMarkFlag(bool on) override;

  void SetFrameSize(int16_t width, int16_t height);
  void SetCornerColours(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br);
  void SetVerticalGradient(uint32_t top, uint32_t bottom);
  const uint32_t* GetCornerColours() const { return corners_.data(); }
  void GetVerticalGradient(uint32_t* top, uint32_t* bottom) const;
  uint32_t GetPieceColour() const { return GetColour(); }
  void Invalidate() { frameFlags_ |= kRelayout; }
  void SetBaseId(int32_t baseId) { SetPieceIds(IdsFromBase(baseId)); }
  void SetPieceIds(const piece_ids& ids);

  // Natural height of the top-left piece, else of the top-right one, else 0.
  int32_t GetTopHeight() const;
  uint8_t GetFrameFlags() const { return frameFlags_; }
  // The piece at an index (null where there is none).
  const gradient_image_element* Piece(size_t index) const { return pieces_[index].get(); }
  const fill_element& Background() const { return background_; }

 private:
  void CreatePieces();
  void LayoutPieces();
  // The 4 x 4 colour grid at the columns 0, L, W - R, W and the rows 0, T, H - B, H, and
  // each piece's corners from it.
  void ApplyGradient();

  fill_element background_;
  std::array<std::unique_ptr<gradient_image_element>, 9> pieces_;
  piece_ids ids_;
  std::array<uint32_t, 4> corners_;
  int16_t width_ = -1;
  int16_t height_ = -1;
  uint8_t frameFlags_ = kRecreate;
  // The clip of the last layout of the pieces.
  bool hasClip_ = false;
  CRect laidOutClip_;
};
