// The game's image-button skins on the toolkit frame: the state index of each state, the
// default label styles by first picture, the standard rule's pictures (a disabled button
// without a disabled picture, a selected hovered toggle), the simple and dual-label rules,
// and the registry handing every button the standard skin and never the command buttons'.
#include "game/screens/hud/widgets/image_button_skins.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

namespace btn = button_state;

// Runs the button skins directly on real buttons and reads back the picture index and label
// colours they choose. A test makes a button, sets its state bits by hand, lets one skin update it
// and compares the result. The plain state index and the default label styles are also checked on
// their own, since the skins' results are judged against them. The last test turns to the
// registry, where the order of registering and making buttons decides which skin a button gets.
class ImageButtonSkinsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
    // This must come before any Make: a button made while these skins are not registered gets the
    // default skin instead.
    RegisterGameButtonSkins();
  }
  image_button* Make(const state_image_ids& ids, uint32_t kind = 0, const char* label = "OK") {
    auto* b = new image_button(root_, label, 100, 100, 80, 30, ids, kind, 0);
    b->Initialize();
    return b;
  }
  // The picture index shown after the skin ran.
  static int32_t Shown(image_button& b, button_skin& skin) {
    // The tests change state bits without going through the button's own input handling, so the
    // pending bit is raised by hand before the skin is run.
    b.state |= widget_state::kLayoutPending;
    skin.Update(b);
    return b.GetStateIndex();
  }
  // Styles are compared through a throwaway element that receives the wanted style. Just the text
  // colour and the first effect colour are compared, so two styles sharing both would look the
  // same here.
  static bool HasStyle(const image_button& b, int32_t style) {
    text_element reference("", 0, 0, 10, 10, 0, 18);
    ApplyTextStyle(&reference, style, false);
    return b.GetTextElement()->GetColourId() == reference.GetColourId() &&
           b.GetTextElement()->EffectColour1() == reference.EffectColour1();
  }

  widget* root_ = nullptr;
};

// The first id matters beyond being a picture: 29250 also selects the label styles 40, 40, 41, 42,
// 42. The other five just need to be present, that is, not -1.
constexpr state_image_ids kSix{29250, 11, 12, 13, 14, 15};

TEST_F(ImageButtonSkinsTest, TheStateIndexOfEachState) {
  image_button& push = *Make(kSix);
  image_button& toggle = *Make(kSix, button_kind::kToggle);
  struct Case {
    image_button* button;
    bool enabled;
    uint32_t bits;
    int32_t index;
  };
  // The indices are 0 normal, 1 disabled, 2 hovered, 3 down and 4 down while hovered. Disabled
  // wins over hover, as the second case shows.
  for (const Case& c :
       {Case{&push, true, 0, 0}, Case{&push, false, btn::kHover, 1},
        Case{&push, true, btn::kHover, 2}, Case{&push, true, btn::kPressed, 3},
        Case{&push, true, btn::kPressed | btn::kHover, 4}, Case{&toggle, true, btn::kChecked, 3},
        Case{&toggle, true, btn::kPressed, 0} /* a toggle is down by its check */,
        Case{&toggle, true, btn::kChecked | btn::kHover, 4}}) {
    // Both buttons serve several cases, so bits left from the case before must go first, or a
    // hover would carry over into the pressed case.
    c.button->state &= ~(btn::kHover | btn::kPressed | btn::kChecked);
    c.button->state |= c.bits;
    c.button->SetEnabled(c.enabled);
    EXPECT_EQ(ButtonStateIndex(*c.button), c.index) << c.bits << (c.enabled ? "" : " disabled");
  }
}

// Entry n of each array is the style for state index n, so a disabled button takes the second
// entry.
TEST_F(ImageButtonSkinsTest, DefaultLabelStylesFollowTheFirstPicture) {
  using Styles = std::array<int32_t, 5>;
  EXPECT_EQ(DefaultLabelStyles(29250), (Styles{40, 40, 41, 42, 42}));
  EXPECT_EQ(DefaultLabelStyles(29245), (Styles{36, 37, 38, 39, 39}));
  EXPECT_EQ(DefaultLabelStyles(29255), (Styles{36, 37, 38, 39, 39}));
  EXPECT_EQ(DefaultLabelStyles(29310), (Styles{36, 37, 38, 39, 39}));
  EXPECT_EQ(DefaultLabelStyles(29265), (Styles{44, 45, 46, 47, 48}));
  EXPECT_EQ(DefaultLabelStyles(31475), (Styles{44, 45, 46, 47, 48}));
  EXPECT_EQ(DefaultLabelStyles(-1), (Styles{55, 56, 57, 58, 59}));
}

TEST_F(ImageButtonSkinsTest, TheStandardRulesPictures) {
  button_skin& standard = GetStandardButtonSkin();
  image_button& plain = *Make({29250, -1, -1, -1, -1, -1});
  plain.SetEnabled(false);
  EXPECT_EQ(Shown(plain, standard), 0) << "no disabled picture: the normal one";
  EXPECT_TRUE(HasStyle(plain, 40));
  image_button& bare = *Make({-1, -1, -1, -1, -1, -1});
  bare.SetEnabled(false);
  // The returned index is not checked here, as there is no picture to show. Style 56 is the second
  // entry of the row for -1, so the disabled label style applies even without pictures.
  Shown(bare, standard);
  EXPECT_TRUE(HasStyle(bare, 56)) << "no picture at all";
  image_button& toggle = *Make(kSix, button_kind::kToggle);
  toggle.state |= btn::kChecked | btn::kHover;
  // The plain state index for checked and hovered is 4, but the standard skin has a sixth picture
  // for this case. Without it the next toggle falls back to 3, the checked picture, although
  // picture 4 exists.
  EXPECT_EQ(Shown(toggle, standard), 5);
  image_button& noFifth = *Make({29250, 11, 12, 13, 14, -1}, button_kind::kToggle);
  noFifth.state |= btn::kChecked | btn::kHover;
  EXPECT_EQ(Shown(noFifth, standard), 3);
  image_button& radio = *Make(kSix, button_kind::kRadio);
  radio.state |= btn::kPressed;
  EXPECT_EQ(Shown(radio, standard), 4) << "a pressed, unselected radio button";
}

TEST_F(ImageButtonSkinsTest, TheSimpleAndDualLabelRules) {
  image_button& b = *Make({29250, -1, -1, -1, -1, -1});
  b.state |= btn::kHover;
  EXPECT_EQ(Shown(b, GetSimpleButtonSkin()), 2) << "even without that picture";
  // The hover bit from above stays set, so the next two checks see a button both pressed and
  // hovered: the simple skin answers 3 and the dual-label skin 5. Disabling it afterwards
  // overrides both bits.
  b.state |= btn::kPressed;
  EXPECT_EQ(Shown(b, GetSimpleButtonSkin()), 3);
  EXPECT_EQ(Shown(b, GetDualLabelButtonSkin()), 5);
  EXPECT_TRUE(HasStyle(b, 42));
  b.SetEnabled(false);
  EXPECT_EQ(Shown(b, GetDualLabelButtonSkin()), 1);
}

TEST_F(ImageButtonSkinsTest, TheRegistryHandsOutTheStandardSkinNeverTheCommandOne) {
  image_button& b = *Make(kSix);
  EXPECT_EQ(b.GetSkin(), &GetStandardButtonSkin());
  EXPECT_NE(b.GetSkin(), &GetAnimButtonSkin());
  RegisterButtonSkin(&GetAnimButtonSkin());
  EXPECT_NE(GetButtonSkinRegistry().FindSkin(b), &GetAnimButtonSkin());
  // The count is taken after the extra registration above, so the second RegisterGameButtonSkins
  // must add nothing to it. One unregister call then takes away five, even though register was
  // called twice.
  const int32_t count = GetButtonSkinRegistry().Count();
  RegisterGameButtonSkins();
  EXPECT_EQ(GetButtonSkinRegistry().Count(), count) << "registered once per registry";
  UnregisterGameButtonSkins();
  EXPECT_EQ(GetButtonSkinRegistry().Count(), count - 5);
  EXPECT_EQ(Make(kSix)->GetSkin(), &GetDefaultButtonSkin()) << "later buttons take the default";
}

}  // namespace
