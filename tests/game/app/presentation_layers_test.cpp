// The program's presentation layers come and go in any order: one taken away from under
// another leaves the chain whole, so that a program started after it finds no layer that is
// gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/sound_presentation.h"
#include "game/app/texture_presentation.h"
#include "game/world/sim_presentation.h"

namespace {

TEST(PresentationLayers, ALayerTakenFromUnderAnotherLeavesTheChainWhole) {
  CRecordingPresentation& recorder = GetHeadlessPresentation();
  recorder.Clear();
  InstallSoundPresentation();
  InstallTexturePresentation();
  auto* texture = dynamic_cast<CTexturePresentation*>(&GetSimPresentation());
  ASSERT_NE(texture, nullptr);
  // The sound layer goes first, from under the texture layer: that one forwards to what the
  // sound layer forwarded to.
  RemoveSoundPresentation();
  EXPECT_EQ(&GetSimPresentation(), texture);
  EXPECT_EQ(&texture->Inner(), &recorder);
  GetSimPresentation().ShowMessage("through the chain");
  EXPECT_EQ(recorder.plainMessages, std::vector<std::string>{"through the chain"});
  RemoveTexturePresentation();
  EXPECT_EQ(&GetSimPresentation(), &recorder);
  recorder.Clear();
}

}  // namespace
