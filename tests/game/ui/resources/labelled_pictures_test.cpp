// The demo data's labelled pictures as its picture packs hold them: each in its own size, the
// word's ink in the middle of a picture that carries one, and the states a person tells apart
// (the settings' and difficulty rows' chosen choice above all, which the rows' flat colour once
// showed as the others).
#include "fixtures/ui/labelled_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/ui/map_plate_ui_files.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/screens/hud/menu/command_menu_tables.h"
#include "game/screens/startup/startup_menu_ctrl.h"
#include "game/ui/resources/image_catalogue_rows.h"

namespace {

// The picture of a global id from the demo data's packs.
fixtures::PackPicture DemoPicture(std::int32_t id) {
  static const auto entries = fixtures::UiResourceEntries();
  fixtures::PackPicture picture;
  for (const image_pack_row& row : kImagePackRows) {
    if (std::uint32_t(id) < row.first || std::uint32_t(id) > row.last) continue;
    EXPECT_TRUE(fixtures::ReadPackPicture(entries.at(row.archiveIndex),
                                          std::uint32_t(id) - row.first, &picture))
        << id;
    break;
  }
  return picture;
}

int Distance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {16, 8, 0})
    worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return worst;
}

std::uint32_t Centre(const fixtures::PackPicture& p) {
  return p.argb[std::size_t(p.height / 2) * p.width + p.width / 2];
}

// Texels near the ink, in the picture's middle band.
int InkTexels(const fixtures::PackPicture& p, std::uint32_t ink) {
  int count = 0;
  for (std::uint16_t y = p.height / 4; y < p.height * 3 / 4; ++y)
    for (std::uint16_t x = 0; x < p.width; ++x)
      count += Distance(p.argb[std::size_t(y) * p.width + x], ink) <= 16;
  return count;
}

TEST(LabelledPictures, EachCarriesItsWordInItsOwnSize) {
  // A sign of one letter in a small button inks fewer texels than a word.
  struct Case {
    std::int32_t id;
    std::uint16_t width, height;
    int ink = 20;
  };
  const Case cases[] = {
      {kStartupMenuItems[0].imageBase, startup_menu_ctrl::kItemWidth,
       startup_menu_ctrl::kItemHeight},
      {31035, 104, 48},
      {31440, 256, 32},
      {30210, 20, 20, 6},
      {30206, 20, 20, 6},
      {command_menu::kCategories[0].images, command_menu::kCategoryWidth,
       command_menu::kCategoryHeight},
      // The income-and-expenses report's and the monthly report's titles; the speed control's
      // centre buttons (speed 1, stopped), a side button and a pop picture.
      {29221, 192, 32},
      {29184, 162, 32},
      // The load and save screens' titles.
      {31679, 192, 30},
      {31680, 192, 30},
      // The list controls' details and trait columns' buttons.
      {29514, 114, 28},
      {31792, 144, 28},
      {30088, 44, 44},
      {30092, 44, 44},
      {30105, 22, 22, 3},
      {30081, 28, 18, 3},
      // The top bar's auto-council button; the information strip's gold and labor icons.
      {30070, 50, 31},
      {30121, 20, 20, 3},
      {31199, 20, 20, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const fixtures::PackPicture picture = DemoPicture(c.id);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    ASSERT_EQ(picture.argb.size(), std::size_t(c.width) * c.height);
    EXPECT_GT(InkTexels(picture, fixtures::PictureLookInk(fixtures::PictureLook::kNormal)), c.ink)
        << "no word";
  }
}

// Every title plate with a word (the screens', dialogs' and editor pages' titles) stands in its
// pack at its size with its word inked: a plate whose id falls outside the packs, or which
// another picture's entry shadows, shows a bare plate where the title belongs.
TEST(LabelledPictures, EveryTitlePlateCarriesItsWordInItsOwnSize) {
  int plates = 0;
  for (const auto& [id, picture] : fixtures::DemoLabelledPictures()) {
    if (picture.look != fixtures::PictureLook::kPlate || picture.word.empty() ||
        picture.part != fixtures::PicturePart::kWhole || picture.alone)
      continue;
    SCOPED_TRACE(id);
    ++plates;
    const fixtures::PackPicture drawn = DemoPicture(id);
    EXPECT_EQ(drawn.width, picture.width);
    EXPECT_EQ(drawn.height, picture.height);
    ASSERT_EQ(drawn.argb.size(), std::size_t(picture.width) * picture.height);
    // Near-white texels in the middle band: a few for each letter, whatever its size.
    const auto letters =
        std::count_if(picture.word.begin(), picture.word.end(), [](char c) { return c != ' '; });
    EXPECT_GE(InkTexels(drawn, fixtures::PictureLookInk(fixtures::PictureLook::kPlate)),
              2 * letters)
        << "no word: " << picture.word;
  }
  EXPECT_GT(plates, 60);
}

// The rule line (the wizard bar's separator, the trays' rules between their rows), which its
// users draw at their own width and the picture's height: two pixels of a light line. In the
// row's 16 px block of the bar's colour it lay over the guide line and a tray's row.
TEST(LabelledPictures, TheRuleIsAThinLightLine) {
  const fixtures::PackPicture rule = DemoPicture(30127);
  EXPECT_EQ(rule.height, 2);
  ASSERT_FALSE(rule.argb.empty());
  const std::uint32_t texel = rule.argb.front();
  EXPECT_EQ(texel >> 24, 0xFFu);
  EXPECT_GT((texel >> 16 & 0xFF) + (texel >> 8 & 0xFF) + (texel & 0xFF), 3u * 140u)
      << "a dark rule";
}

TEST(LabelledPictures, TheStatesOfAButtonAndOfAChoiceLookApart) {
  // A start menu item: normal, disabled, hover and pressed; the difficulty rows' first
  // segment's left cap: normal and lit (chosen), three apart.
  const std::int32_t item = kStartupMenuItems[0].imageBase;
  const std::vector<std::int32_t> button = {item, item + 1, item + 2, item + 3};
  for (std::size_t a = 0; a < button.size(); ++a)
    for (std::size_t b = a + 1; b < button.size(); ++b)
      EXPECT_GE(Distance(Centre(DemoPicture(button[a])), Centre(DemoPicture(button[b]))), 16)
          << button[a] << " and " << button[b];
  constexpr std::int32_t kSegmentNormal = 31252, kSegmentLit = 31261;
  const fixtures::PackPicture normal = DemoPicture(kSegmentNormal);
  const fixtures::PackPicture lit = DemoPicture(kSegmentLit);
  ASSERT_FALSE(normal.argb.empty());
  ASSERT_FALSE(lit.argb.empty());
  EXPECT_GE(Distance(Centre(normal), Centre(lit)), 64) << "the chosen choice hardly stands out";
  // The disabled item's word is faded, the normal one's white.
  EXPECT_GT(
      InkTexels(DemoPicture(item + 1), fixtures::PictureLookInk(fixtures::PictureLook::kDisabled)),
      20);
  EXPECT_EQ(
      InkTexels(DemoPicture(item + 1), fixtures::PictureLookInk(fixtures::PictureLook::kNormal)),
      0);
}

// Inside a picture's bevel of two pixels: whether a texel is the word's ink (or near it, where
// a small font's strokes are thin).
bool IsInk(const fixtures::PackPicture& p, int x, int y, std::uint32_t ink) {
  return Distance(p.argb[std::size_t(y) * p.width + std::size_t(x)], ink) <= 100;
}

// The rows from the word's first ink to its last: the height its lines stand in.
int InkHeight(const fixtures::PackPicture& p, std::uint32_t ink) {
  int first = -1, last = -1;
  for (int y = 2; y < p.height - 2; ++y)
    for (int x = 2; x < p.width - 2; ++x)
      if (IsInk(p, x, y, ink)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

// Ink in the first column inside the bevel on either side: a word cut off at the edge.
bool InkAtTheSides(const fixtures::PackPicture& p, std::uint32_t ink) {
  for (int y = 2; y < p.height - 2; ++y)
    if (IsInk(p, 2, y, ink) || IsInk(p, p.width - 3, y, ink)) return true;
  return false;
}

TEST(LabelledPictures, EveryCommandRowsWordStandsWholeAndLargeEnoughToRead) {
  // The rows are 44 x 38: a long caption shows its short form, or two lines, not a word of a
  // few pixels cut off at both sides.
  const std::uint32_t ink = fixtures::PictureLookInk(fixtures::PictureLook::kNormal);
  for (const command_menu::CategoryRecord& category : command_menu::kCategories)
    for (const command_menu::CommandRow& row : category.rows)
      for (const std::int32_t id : {row.images, row.overlays}) {
        SCOPED_TRACE(id);
        const fixtures::PackPicture picture = DemoPicture(id);
        ASSERT_EQ(picture.width, command_menu::kRowWidth);
        EXPECT_FALSE(InkAtTheSides(picture, ink)) << "the word is cut off";
        EXPECT_GE(InkHeight(picture, ink), 6) << "the word is too small to read";
      }
}

TEST(LabelledPictures, TheAdviceMarksAreSmallSignsAtTheButtonsCorner) {
  // The mark stands over the button's top-left corner: a sign, small enough to leave the
  // button's word readable.
  for (const std::int32_t id :
       {command_menu::kCategoryAdviceImage, command_menu::kRowAdviceImage}) {
    SCOPED_TRACE(id);
    const fixtures::PackPicture mark = DemoPicture(id);
    EXPECT_LE(mark.width, 16);
    EXPECT_LE(mark.height, 16);
    EXPECT_GE(InkHeight(mark, fixtures::PictureLookInk(fixtures::PictureLook::kNormal)), 5)
        << "the mark shows no sign";
  }
}

// The speed control's dial stands apart from the clan plate under it, and the month gauge's
// mask turns counter-clockwise from the top: a level shows the gauge over that share of the
// dial, so that the month's hours uncover the dial clockwise.
TEST(LabelledPictures, TheSpeedDialStandsApartAndItsGaugeUncoversItClockwise) {
  const fixtures::PackPicture plate = DemoPicture(30068);
  const fixtures::PackPicture dial = DemoPicture(30083);
  ASSERT_FALSE(plate.argb.empty());
  ASSERT_EQ(dial.width, 66);
  EXPECT_GE(Distance(Centre(plate), Centre(dial)), 64) << "the dial is the plate's colour";
  const fixtures::PackPicture gauge = DemoPicture(30901);
  ASSERT_EQ(gauge.width, 66);
  EXPECT_GE(Distance(Centre(gauge), Centre(dial)), 64) << "the gauge is the dial's colour";
  const fixtures::PackPicture mask = DemoPicture(30922);
  ASSERT_EQ(mask.width, 66);
  ASSERT_EQ(mask.height, 66);
  const auto grey = [&](int x, int y) {
    return int(mask.argb[std::size_t(y) * 66 + x] >> 16 & 0xFF);
  };
  // Right after the top, right, bottom, left, and just before the top again.
  const int turns[] = {grey(34, 1), grey(64, 33), grey(32, 64), grey(1, 32), grey(31, 1)};
  const int quarters[] = {254, 191, 128, 64, 1};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(turns[i], quarters[i], 8) << i;
}

}  // namespace

// Each clan's crest shows its own colour in both sizes (every crest was once the row's one
// flat colour, so that the lists, plates and bars showed every clan alike), with a pale field
// around it; neighbouring crest numbers part widely.
TEST(LabelledPictures, EachCrestShowsAColourOfItsOwnInBothSizes) {
  constexpr std::int32_t kSmallCrests = 28532;
  constexpr std::int32_t kCrests = 28783;
  constexpr std::int32_t kShown = 120;
  std::vector<std::uint32_t> seen;
  for (std::int32_t crest = 0; crest < kShown; ++crest) {
    const fixtures::PackPicture small = DemoPicture(kSmallCrests + crest);
    const fixtures::PackPicture large = DemoPicture(kCrests + crest);
    ASSERT_FALSE(small.argb.empty()) << crest;
    ASSERT_FALSE(large.argb.empty()) << crest;
    EXPECT_EQ(Centre(small), fixtures::DemoCrestColour(std::uint32_t(crest))) << crest;
    EXPECT_EQ(Centre(large), Centre(small)) << crest;
    EXPECT_GE(Distance(small.argb[0], Centre(small)), 24) << crest << ": no field around it";
    seen.push_back(Centre(small));
  }
  for (std::size_t a = 0; a < seen.size(); ++a) {
    if (a + 1 < seen.size()) EXPECT_GE(Distance(seen[a], seen[a + 1]), 48) << a;
    for (std::size_t b = a + 1; b < seen.size(); ++b) EXPECT_NE(seen[a], seen[b]) << a << " " << b;
  }
}

// A unit plate's soldier number was a bar of one flat colour (each digit picture its kind's
// colour, wider than the plate spaces them): each digit is a tile of its kind's colour, as narrow
// as the plate spaces the digits, with its digit in white, each digit's ink of its own.
TEST(LabelledPictures, EachSoldierDigitShowsItsDigitOnItsKindsColour) {
  for (const fixtures::PlateDigitKind& kind : fixtures::kPlateDigitKinds) {
    std::vector<std::vector<std::uint32_t>> digits;
    for (std::uint32_t d = 0; d < 10; ++d) {
      const fixtures::PackPicture digit = DemoPicture(std::int32_t(kind.first + d));
      ASSERT_EQ(digit.width, fixtures::kPlateDigitWidth) << kind.first + d;
      ASSERT_EQ(digit.height, fixtures::kPlateDigitHeight) << kind.first + d;
      EXPECT_EQ(digit.argb[0] | 0xFF000000u, kind.colour) << kind.first + d << ": the tile";
      const auto light = [](std::uint32_t argb) {
        return (argb >> 16 & 0xFF) >= 0xC0 && (argb >> 8 & 0xFF) >= 0xC0 && (argb & 0xFF) >= 0xC0;
      };
      EXPECT_GE(std::count_if(digit.argb.begin(), digit.argb.end(), light), 4)
          << kind.first + d << ": the digit";
      for (const std::vector<std::uint32_t>& other : digits)
        EXPECT_NE(other, digit.argb) << kind.first + d << ": the same as another digit";
      digits.push_back(digit.argb);
    }
  }
}

// Every officer's portrait was its row's one flat colour: each now shows a face (hair over
// skin, on a field), the same face in each of the five size classes, and portraits next to each
// other show other faces.
TEST(LabelledPictures, EachOfficersPortraitShowsAFaceOfItsOwnInEverySize) {
  std::vector<std::uint32_t> firsts;
  for (const std::uint32_t archive : fixtures::kPortraitArchives)
    for (const image_pack_row& row : kImagePackRows)
      if (row.archiveIndex == archive) firsts.push_back(row.first);
  ASSERT_EQ(firsts.size(), fixtures::kPortraitArchives.size());
  std::vector<std::uint32_t> previous;
  for (std::uint32_t k = 0; k < 70; ++k) {
    const fixtures::PackPicture face = DemoPicture(std::int32_t(firsts[0] + k));
    ASSERT_EQ(face.width, 16);
    const auto at = [&](const fixtures::PackPicture& p, int x, int y) {
      return p.argb[std::size_t(y) * p.width + std::size_t(x)];
    };
    for (const auto& [x, y] : {std::pair{7, 7}, {8, 7}, {7, 8}, {8, 8}})
      EXPECT_EQ(at(face, x, y), fixtures::DemoPortraitSkin(k)) << k << ": the middle is skin";
    EXPECT_GE(Distance(at(face, 8, 2), fixtures::DemoPortraitSkin(k)), 48) << k << ": no hair";
    EXPECT_GE(Distance(at(face, 0, 0), fixtures::DemoPortraitSkin(k)), 24) << k << ": no field";
    for (std::size_t c = 1; c < firsts.size(); ++c)
      EXPECT_EQ(DemoPicture(std::int32_t(firsts[c] + k)).argb, face.argb) << k << " class " << c;
    EXPECT_NE(face.argb, previous) << k << " looks like the portrait before it";
    previous = face.argb;
  }
}
