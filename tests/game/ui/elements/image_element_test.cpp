// Image elements on the recording device: the quads they send, clipping and mirroring,
// sizes and hit tests, portrait placeholders, and the default 2D state after each of them.
#include "game/ui/elements/image_element.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/gfx/texture.h"
#include "fixtures/ui/ui_pack_builder.h"
#include "game/ui/elements/masked_image_element.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/resources/ui_shaders.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

// Pack 652 (id 31403) replaced by one 50 x 20 picture at (8, 4) of a 64 x 64 texture, and
// pack 643 (31404, 31405) by 30 x 10 pictures.
class ImageElement : public uitest::UiArchiveTest {
 protected:
  // The base fixture's SetUp has to run before Build, which the derived fixture calls with its
  // replacement packs. ASSERT_TRUE ends only SetUp, but gtest then skips the test body, so no test
  // runs on half-built archives.
  void SetUp() override {
    UiArchiveTest::SetUp();
    fixtures::UiPackContent wide;
    fixtures::TextureFileContent textures;
    // The two sixes are exponents: the texture is 2^6 = 64 texels on each side, which is why the
    // tests below divide their expected coordinates by 64.
    textures.textures.push_back(fixtures::SolidTexture(6, 6, 0xFF808080u));
    wide.blocks.push_back(fixtures::BuildTextureFile(textures));
    wide.entries.push_back({8, 4, 50, 20, 0});
    ASSERT_TRUE(Build({{652, fixtures::BuildUiPack(wide)},
                       {643, fixtures::BuildSolidUiPack(2, 30, 10, 6, 0xFF404040u)}}));
  }
  // Runs after each test, also those that never loaded the shaders, and lets go of them before the
  // base fixture takes its own things down.
  void TearDown() override {
    ReleaseUiShaders();
    UiArchiveTest::TearDown();
  }
  // Draws the element in a frame of its own; the quads sent.
  std::vector<uitest::RecordedQuad> DrawOne(draw_element& element) {
    recorder_.Begin();
    element.Draw();
    return recorder_.End();
  }
};

// The picture is stretched, not repeated: one quad covers the new width while the texture range
// stays that of the 50 texel source.
TEST_F(ImageElement, AWidenedPictureIsOneQuadOfTheNewWidth) {
  image_element element(31403);
  element.SetPosition(10.0f, 30.0f);
  element.SetWidth(100);
  // Setting a width works through the scale: 100 asked for over the natural 50 gives 2. The height
  // keeps its own scale, so the quad below is still 20 high.
  EXPECT_EQ(element.GetScaleX(), 2.0f);
  EXPECT_EQ(element.GetWidth(), 100);
  element.Layout(nullptr);
  const auto quads = DrawOne(element);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Left(), 10.0f);
  EXPECT_EQ(quads[0].Width(), 100.0f);
  EXPECT_EQ(quads[0].Height(), 20.0f);
  EXPECT_FLOAT_EQ(quads[0].c[0].u, 8.0f / 64);
  EXPECT_FLOAT_EQ(quads[0].c[1].u, 58.0f / 64);
  EXPECT_EQ(quads[0].c[0].colour, 0x80808080u);
  // The right edge is exclusive: with left 10 and width 100 the columns 10 to 109 hit, and 110 is
  // already outside.
  EXPECT_TRUE(element.HitTest(10 + 99, 30));
  EXPECT_FALSE(element.HitTest(10 + 100, 30));
  EXPECT_FALSE(element.HitTest(9, 30));
}

// Unclipped, the picture covers x 10 to 60. A clip starting at 20 cuts 10 pixels, so 40 remain and
// the left texel moves from 8 to 18. Mirroring then swaps 18 and 58. Mirroring before the cut
// would give 48 and 8 instead, so the order decides which part of the picture stays visible.
TEST_F(ImageElement, AClipMovesTheLeftCoordinateAndMirroringSwapsAfterIt) {
  const CRect clip(20, 0, 320, 240);
  for (const bool mirrored : {false, true}) {
    image_element element(31403);
    element.SetPosition(10.0f, 0.0f);
    element.SetMirrorH(mirrored);
    element.Layout(&clip);
    const auto quads = DrawOne(element);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].Left(), 20.0f);
    EXPECT_EQ(quads[0].Width(), 40.0f);
    const float cutLeft = (8.0f + 10) / 64, right = 58.0f / 64;
    EXPECT_FLOAT_EQ(quads[0].c[0].u, mirrored ? right : cutLeft) << mirrored;
    EXPECT_FLOAT_EQ(quads[0].c[1].u, mirrored ? cutLeft : right) << mirrored;
  }
}

TEST_F(ImageElement, ThePulledBottomAndAnEmptyOrMissingPictureDrawAsSaid) {
  image_element pulled(31403);
  // Only the bottom coordinate is pulled in: (4 + 20) / 64 = 0.375 becomes 0.373125, while the top
  // stays at 4 / 64.
  pulled.SetPullBottom(true);
  pulled.Layout(nullptr);
  EXPECT_FLOAT_EQ(pulled.TextureQuad().corners[2].y, 24.0f / 64 * 0.995f);
  EXPECT_FLOAT_EQ(pulled.TextureQuad().corners[0].y, 4.0f / 64);

  image_element zero(31403);
  // A scale of zero in one direction is enough to make the element undrawable, and Draw then sends
  // no quad at all.
  zero.SetScale(0.0f, 1.0f);
  zero.Layout(nullptr);
  EXPECT_FALSE(zero.IsDrawable());
  EXPECT_TRUE(DrawOne(zero).empty());

  image_element missing(7048);
  EXPECT_EQ(missing.GetImageId(), -1);
  missing.SetWidth(40);  // no picture: the scale stays
  EXPECT_EQ(missing.GetScaleX(), 1.0f);
  missing.Layout(nullptr);
  EXPECT_TRUE(DrawOne(missing).empty());
}

// The usage count alone could hide a release followed by a new load, since it would be back at 1;
// the load counter would show it.
TEST_F(ImageElement, SettingTheShownIdAgainChangesNothing) {
  image_element element(31403);
  ASSERT_EQ(catalogue_.GetUsage(31403), 1);
  const uint32_t loads = catalogue_.PackDataLoads();
  element.SetImage(31403);
  EXPECT_EQ(catalogue_.GetUsage(31403), 1);
  EXPECT_EQ(catalogue_.PackDataLoads(), loads);
}

TEST_F(ImageElement, MissingPortraitsShowTheBlankFaceOfTheirSize) {
  struct Case {
    int32_t id, shown;
  };
  // The first eight ids cover each of the four sizes twice. The last two must come back as they
  // went in.
  const Case cases[] = {
      {4048, kBlankFaceL}, {11096 + 5, kBlankFaceM}, {18271, kBlankFaceS}, {28317, kBlankFaceSS},
      {1982, kBlankFaceL}, {9030 + 20, kBlankFaceM}, {16205, kBlankFaceS}, {23252, kBlankFaceSS},
      {36318, 36318},      {1982 + 300, 1982 + 300},  // face 7400, a bonus face: no placeholder
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePortraitPlaceholder(c.id), c.shown) << c.id;
  // The element resolves the placeholder itself, so GetImageId reports the blank face and not the
  // id that was asked for.
  image_element element(4048);
  EXPECT_EQ(element.GetImageId(), kBlankFaceL);
}

// The 30 pixel picture needs four copies to cover 100 pixels: they start at 5, 35, 65 and 95. The
// last would reach 125 and is not shortened; the scissor cuts it at 105.
TEST_F(ImageElement, ATiledPictureRepeatsAtNaturalSizeInsideItsScissor) {
  tiled_image_element tiled(31404);
  tiled.SetPosition(5.0f, 7.0f);
  tiled.SetSize(100, 10);
  tiled.Layout(nullptr);
  const size_t mark = recorder_.Device()->D3DDevice()->Log().Mark();
  const auto quads = DrawOne(tiled);
  ASSERT_EQ(quads.size(), 4u);
  for (size_t i = 0; i < quads.size(); ++i) {
    EXPECT_EQ(quads[i].Left(), 5.0f + 30 * float(i));
    EXPECT_EQ(quads[i].Width(), 30.0f);
  }
  // The frame's own scissor (the whole target), the quad's, then the previous one again.
  std::vector<gfx9::Call> scissors;
  for (const gfx9::Call& c : recorder_.Device()->D3DDevice()->Log().CallsSince(mark)) {
    if (c.op == gfx9::Op::kSetScissorRect) scissors.push_back(c);
  }
  ASSERT_GE(scissors.size(), 2u);
  // Counted from the end, because the frame may set scissors of its own first: the last call
  // restores, the one before it belongs to the tiles. The arguments are edges and not sizes, so
  // right is 5 + 100 and bottom is 7 + 10.
  const gfx9::Call& tile = scissors[scissors.size() - 2];
  EXPECT_EQ(tile.Arg(0), 5u);
  EXPECT_EQ(tile.Arg(1), 7u);
  EXPECT_EQ(tile.Arg(2), 105u);
  EXPECT_EQ(tile.Arg(3), 17u);
  EXPECT_EQ(scissors.back().Arg(2), 320u);
}

TEST_F(ImageElement, AStyledPictureTakesItsStyleSize) {
  styled_image_element styled(31403, 7);
  EXPECT_EQ(styled.GetWidth(), 64);
  EXPECT_EQ(styled.GetHeight(), 80);
  EXPECT_EQ(styled.StylePicture().GetImageId(), 31401);
  // The new picture is 30 x 10 by nature, yet the size stays 64 x 80: it belongs to the style and
  // a change of picture must not touch it.
  styled.SetImage(31404);
  EXPECT_EQ(styled.GetWidth(), 64);
  EXPECT_EQ(styled.GetHeight(), 80);
}

// All elements draw on the same device, so a state one of them left changed would leak into the
// next. The checks therefore follow each draw and not just the last.
TEST_F(ImageElement, EveryElementLeavesTheDefaultStateBehind) {
  // The programs are loaded first for the styled and the mask element in the list, which draw with
  // them.
  ASSERT_TRUE(LoadUiShaders());
  std::vector<std::unique_ptr<image_element>> elements;
  elements.push_back(std::make_unique<image_element>(31403));
  elements.push_back(std::make_unique<gradient_image_element>(31403));
  elements.push_back(std::make_unique<quad_image_element>(31403));
  auto alpha = std::make_unique<alpha_test_image_element>(31403);
  alpha->alphaRef = 30;
  alpha->keepBlending = 0;
  elements.push_back(std::move(alpha));
  elements.push_back(std::make_unique<tiled_image_element>(31404));
  // One element for each blend: the first pass is additive only, the second subtractive only.
  for (const int mode : {1, 2}) {
    auto range = std::make_unique<texture_range_image_element>(31404);
    range->additive = mode == 1;
    range->subtractive = mode == 2;
    range->SetURange(0.25f, 2.0f);
    elements.push_back(std::move(range));
  }
  elements.push_back(std::make_unique<styled_image_element>(31403, 3));
  elements.push_back(std::make_unique<mask_gauge_element>(31403, 31404));
  const obgl::S_DX9_GD_POINT2 corners[4] = {{0, 0}, {40, 5}, {3, 30}, {50, 40}};
  // Index 2 is the quad element pushed third. The static_cast is unchecked, so an element inserted
  // before it would make this call undefined behaviour.
  static_cast<quad_image_element&>(*elements[2]).SetCorners(corners);
  for (auto& element : elements) {
    element->SetPosition(4.0f, 6.0f);
    element->Layout(nullptr);
    const auto quads = DrawOne(*element);
    EXPECT_FALSE(quads.empty());
    obgl::CDX9GraphicsDevice* d = recorder_.Device();
    EXPECT_EQ(d->Get2DPixelMode(), kUiDrawModeTextured);
    EXPECT_EQ(d->Get2DPixelShader(), nullptr);
    EXPECT_EQ(d->GetBlendMode(), kUiBlendNormal);
    EXPECT_TRUE(d->GetAlphaBlendEnable(0));
    EXPECT_FALSE(d->GetAlphaTestEnable());
    EXPECT_EQ(d->GetAlphaFunc(), kUiAlphaFuncGreater);
    EXPECT_EQ(d->GetAlphaRef(), kUiDefaultAlphaRef);
    EXPECT_FALSE(d->GetScissorTestEnable());
  }
}

TEST_F(ImageElement, ARangeAndAQuadSendTheirOwnCoordinates) {
  texture_range_image_element range(31404);
  // The range goes to the corners as given, even beyond 1: the top corner gets 0.5 and the bottom
  // one 3.0, which repeats the picture because the sampler wraps.
  range.SetVRange(0.5f, 3.0f);
  range.Layout(nullptr);
  auto quads = DrawOne(range);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].c[0].v, 0.5f);
  EXPECT_EQ(quads[0].c[3].v, 3.0f);
  EXPECT_EQ(range.GetTextureSet()->Record(0)->sampler.address & 0xFF, 0);  // wraps

  quad_image_element quad(31403);
  // Corner order is top left, top right, bottom left, bottom right. MoveBy shifts them all, so the
  // last goes from (50, 40) to (51, 41) while its texture coordinate stays at the picture's right
  // edge.
  const obgl::S_DX9_GD_POINT2 corners[4] = {{1, 2}, {40, 5}, {3, 30}, {50, 40}};
  quad.SetCorners(corners);
  quad.MoveBy(1.0f, 1.0f);
  quad.Layout(nullptr);
  quads = DrawOne(quad);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].c[3].x, 51.0f);
  EXPECT_EQ(quads[0].c[3].y, 41.0f);
  EXPECT_FLOAT_EQ(quads[0].c[3].u, 58.0f / 64);

  gradient_image_element gradient(31403);
  gradient.SetVerticalGradient(0xFF102030u, 0x80405060u);
  // Set after the gradient, the alpha replaces that of both ends: 0xFF and 0x80 both become 0x40,
  // and the colours stay.
  gradient.SetAlpha(0x40);
  gradient.Layout(nullptr);
  quads = DrawOne(gradient);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].c[0].colour, 0x40102030u);
  EXPECT_EQ(quads[0].c[3].colour, 0x40405060u);
}

}  // namespace
