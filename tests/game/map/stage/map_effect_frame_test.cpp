// The map effects' frame on the recording device: a layer's instances stepped on its two
// channels, which build the layer's list with the narrow depth range of the upper layers (a
// layer with a handful of effects in view or none builds it without them); the flags the three
// steps set and clear, the one depth clear before an upper layer that draws, the masks, the
// inactive engine, the inline path, and the effect handles playing through the manager.
#include <gtest/gtest.h>

#include <vector>

#include "engine/effect/shader/effect_shader.h"
#include "fixtures/map/stage_material_libraries.h"
#include "fixtures/shader/shader_library_writer.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/units/presentation/effect_handle_list.h"
#include "platform/gfx9/call_log.h"
#include "tests/game/map/stage/map_effect_test_support.h"

namespace {

class MapEffectFrameTest : public MapEffectTest {
 protected:
  void SetUp() override {
    MapEffectTest::SetUp();
    if (HasFatalFailure()) return;
    Initialize();
  }
  size_t DepthClearsSince(size_t mark) {
    size_t n = 0;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      n += call.op == gfx9::Op::kClear && (call.Arg(2) & gfx9::D3DCLEAR_ZBUFFER) != 0 ? 1 : 0;
    return n;
  }
  void WaitForLayer(int32_t layer) {
    for (int32_t k = 0; k < 2; ++k) effects_.Channel(layer, k)->WaitIdle();
  }
  // Effects at the origin (in view) in a layer: enough of them for its workers to step them.
  std::vector<CMapEffect*> PlayInView(int32_t layer,
                                      size_t count = kMapEffectInlineLayerEffects + 1) {
    std::vector<CMapEffect*> played;
    for (size_t i = 0; i < count; ++i)
      played.push_back(effects_.Play(0, At(0, 0, 0), &key_, layer));
    return played;
  }
};

TEST_F(MapEffectFrameTest, ALayersInstancesAlternateOverItsChannelsWhichBuildItsList) {
  const std::vector<CMapEffect*> e = PlayInView(3);
  effects_.Update(false, nullptr, 0.25f, 8);
  for (size_t i = 0; i < e.size(); ++i) {
    ASSERT_TRUE(e[i]->IsPlaying());
    EXPECT_EQ(e[i]->Flags() & 3, kMapEffectStepped);
    EXPECT_EQ(e[i]->Channel(), effects_.Channel(3, int32_t(i % 2))) << i;
  }
  effects_.Submit(nullptr, 8);
  for (CMapEffect* effect : e)
    EXPECT_EQ(effect->Flags() & 3, kMapEffectStepped | kMapEffectRegistered);
  WaitForLayer(3);
  // One batch on each channel, whose workers closed the layer's list.
  for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(effects_.Channel(3, k)->BatchesRun(), 1u);
  obgl::CDX9EffectDisplayList* list = effects_.DisplayList(3);
  EXPECT_EQ(list->FramesBuilt(), 1u);
  EXPECT_EQ(list->Pending(), 0u);
  EXPECT_EQ(list->CurrentFrame().camera.nearZ, 5.0f);
  EXPECT_EQ(list->CurrentFrame().camera.farZ, 200.0f);
  // The front half of the step ran here: every container counted the time.
  EXPECT_EQ(e[1]->Effect()->Container(0).Timing().elapsed, 0.25f);
  for (CMapEffect* effect : e) {
    // Registered for drawing, an effect is not finished even when it has ended.
    effect->Effect()->Kill();
    EXPECT_FALSE(effect->IsFinished());
  }
  // No other layer saw anything.
  EXPECT_EQ(effects_.Channel(2, 0)->BatchesRun(), 0u);
  EXPECT_EQ(effects_.DisplayList(2)->FramesBuilt(), 0u);
  effects_.Draw(8);
  EXPECT_EQ(list->FramesDrawn(), 1u);
  for (CMapEffect* effect : e) {
    EXPECT_EQ(effect->Flags() & 3, 0);
    EXPECT_TRUE(effect->IsFinished());
  }
  // The effect camera keeps the caller's range.
  EXPECT_EQ(effects_.GetEffectSystem()->Camera().farZ, 10000.0f);
  // The engine's callback tables clear a list through the plain forwarder.
  effects_.Update(false, nullptr, 0.25f, 8);
  WaitForLayer(3);
  CMapEffectManager::ClearDisplayList(effects_.GetEffectSystem(), list);
  EXPECT_EQ(list->CurrentFrame().state.load(), obgl::EffectFrameState::Free);
}

TEST_F(MapEffectFrameTest,
       ALayerWithAHandfulOfEffectsInViewStepsThemHereAndBuildsItsListInTheSubmit) {
  // Layer 5 holds as many effects in view as are stepped here; layer 3 one more.
  const std::vector<CMapEffect*> few = PlayInView(5, kMapEffectInlineLayerEffects);
  const std::vector<CMapEffect*> more = PlayInView(3);
  effects_.Update(false, nullptr, 0.1f, 0x28);
  for (CMapEffect* e : few) {
    EXPECT_EQ(e->Flags() & 3, kMapEffectStepped);
    EXPECT_EQ(e->Channel(), nullptr);
    EXPECT_FLOAT_EQ(e->Effect()->Container(0).Timing().elapsed, 0.1f);
  }
  // Nothing of the small layer is built before its submit.
  EXPECT_EQ(effects_.DisplayList(5)->FramesBuilt(), 0u);
  effects_.Submit(nullptr, 0x28);
  WaitForLayer(3);
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(effects_.Channel(5, k)->BatchesRun(), 0u);
    EXPECT_EQ(effects_.Channel(3, k)->BatchesRun(), 1u);
  }
  for (CMapEffect* e : few) EXPECT_EQ(e->Flags() & 3, kMapEffectStepped | kMapEffectRegistered);
  for (const int32_t layer : {3, 5}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(effects_.DisplayList(layer)->FramesBuilt(), 1u);
    EXPECT_EQ(effects_.DisplayList(layer)->Pending(), 0u);
  }
  effects_.Draw(0x28);
  for (CMapEffect* e : few) EXPECT_EQ(e->Flags() & 3, 0);
  EXPECT_EQ(effects_.DisplayList(5)->FramesDrawn(), 1u);
}

TEST_F(MapEffectFrameTest, ALayerWithNoEffectInViewLeavesItsWorkersAsleepAndBuildsItsListHere) {
  // Layer 3 plays effects; layer 4 none; layer 1 one that the view culls.
  const std::vector<CMapEffect*> played = PlayInView(3);
  CMapEffect* aside = effects_.Play(0, At(80, 0, 0), &key_, 1);
  effects_.Update(false, nullptr, 0.25f, 0x1A);
  EXPECT_EQ(aside->Pending(), 0);
  effects_.Submit(nullptr, 0x1A);
  WaitForLayer(3);
  for (int32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(effects_.Channel(3, k)->BatchesRun(), 1u);
    EXPECT_EQ(effects_.Channel(4, k)->BatchesRun(), 0u);
    EXPECT_EQ(effects_.Channel(1, k)->BatchesRun(), 0u);
  }
  for (CMapEffect* e : played) EXPECT_EQ(e->Flags() & 3, kMapEffectStepped | kMapEffectRegistered);
  // The sleeping layers' lists are built (empty) and drawn like the working one's.
  for (const int32_t layer : {1, 3, 4}) {
    SCOPED_TRACE(layer);
    EXPECT_EQ(effects_.DisplayList(layer)->FramesBuilt(), 1u);
    EXPECT_EQ(effects_.DisplayList(layer)->Pending(), 0u);
  }
  effects_.Draw(0x1A);
  for (const int32_t layer : {1, 3, 4}) EXPECT_EQ(effects_.DisplayList(layer)->FramesDrawn(), 1u);
}

TEST_F(MapEffectFrameTest,
       DrawClearsDepthOnceBeforeTheFirstUpperLayerWithAnEffectAndFollowsTheMask) {
  // An upper layer with no effect registered for the frame leaves the stage's depth as it is.
  const struct {
    uint32_t mask;
    size_t clears;  // with an effect built in layer 3
  } cases[] = {{0, 0}, {7, 0}, {8, 1}, {0x18, 1}, {0xFF, 1}, {64, 0}, {128, 0}};
  for (const bool built : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.mask << (built ? " built" : " empty"));
      if (built) {
        effects_.Play(0, At(0, 0, 0), &key_, 3);
        effects_.Update(false, nullptr, 0.25f, 8);
        effects_.Submit(nullptr, 8);
        WaitForLayer(3);
      }
      uint32_t before[kMapEffectLayers];
      for (int32_t layer = 0; layer < kMapEffectLayers; ++layer)
        before[layer] = effects_.LayerDraws(layer);
      const size_t mark = Log().Mark();
      effects_.Draw(c.mask);
      EXPECT_EQ(DepthClearsSince(mark), built ? c.clears : 0u);
      for (int32_t layer = 0; layer < kMapEffectLayers; ++layer)
        EXPECT_EQ(effects_.LayerDraws(layer) - before[layer], (c.mask >> layer) & 1u);
      // A frame left undrawn by the mask is let go, as the next frame's build would.
      if (built)
        CMapEffectManager::ClearDisplayList(effects_.GetEffectSystem(), effects_.DisplayList(3));
    }
  }
  EXPECT_EQ(RS(gfx9::D3DRENDERSTATETYPE::D3DRS_CULLMODE), gfx9::D3DCULL_NONE);
  // Without the stage every layer draws with the manager's own shader.
  EXPECT_EQ(effects_.CurrentEffectShader(), effects_.EffectShader());
}

// The manager over a shader 608 of `passes` passes; the layer's frame drawn once.
class MapEffectShaderRouteTest : public MapEffectTest {
 protected:
  obgl::COBGLEffectShader* DrawLayerThree(uint32_t passes) {
    fixtures::ShaderLibraryContent library = fixtures::StageEffectShaderLibrary();
    library.passes = passes;
    entries_[kMapEffectShaderFile] = fixtures::WriteShaderLibrary(library);
    Initialize();
    auto* shader = dynamic_cast<obgl::COBGLEffectShader*>(effects_.EffectShader());
    if (shader == nullptr) return nullptr;
    effects_.Play(0, At(0, 0, 0), &key_, 3);
    effects_.Update(false, nullptr, 0.25f, 8);
    effects_.Submit(nullptr, 8);
    for (int32_t k = 0; k < 2; ++k) effects_.Channel(3, k)->WaitIdle();
    effects_.Draw(8);
    EXPECT_EQ(effects_.DisplayList(3)->FramesDrawn(), 1u);
    return shader;
  }
};

TEST_F(MapEffectShaderRouteTest, AnEffectLibraryDrawsTheLayersThroughTheEffectShader) {
  obgl::COBGLEffectShader* shader = DrawLayerThree(obgl::COBGLEffectShader::kLibraryPasses);
  ASSERT_NE(shader, nullptr);
  // The shader opened the layer's frame: it holds the layer's narrow depth range.
  EXPECT_EQ(shader->FrameCamera().nearZ, 5.0f);
  EXPECT_EQ(shader->FrameCamera().farZ, 200.0f);
}

TEST_F(MapEffectShaderRouteTest, ALibraryWithoutEveryStatesPassLeavesTheLayersToFixedFunction) {
  obgl::COBGLEffectShader* shader = DrawLayerThree(1);
  ASSERT_NE(shader, nullptr);
  EXPECT_FALSE(shader->HasEveryStatePass());
  EXPECT_NE(shader->FrameCamera().farZ, 200.0f);
}

TEST_F(MapEffectFrameTest, AMaskOfZeroAndAnInactiveEngineTouchNoInstance) {
  CMapEffect* e = effects_.Play(0, At(0, 0, 0), &key_, 0);
  effects_.Update(false, nullptr, 0.1f, 0);
  effects_.Submit(nullptr, 0);
  EXPECT_TRUE(e->IsWaiting());
  EXPECT_EQ(effects_.Channel(0, 0)->BatchesRun(), 0u);
  effects_.SetEffectsActive(false);
  effects_.Update(false, nullptr, 0.1f, 0xFF);
  effects_.Submit(nullptr, 0xFF);
  effects_.Draw(0xFF);
  EXPECT_TRUE(e->IsWaiting());
  EXPECT_EQ(effects_.LayerDraws(0), 0u);
  EXPECT_EQ(effects_.DisplayList(0)->FramesBuilt(), 0u);
}

TEST_F(MapEffectFrameTest, LowerLayersCullByTheViewAndTheInlinePathStepsDirectly) {
  // The manager's camera looks from (0, 100, 100) at the origin with 5 degrees.
  CMapEffect* seen = effects_.Play(0, At(0, 0, 0), &key_, 1);
  CMapEffect* aside = effects_.Play(0, At(80, 0, 0), &key_, 1);
  CMapEffect* upper = effects_.Play(0, At(80, 0, 0), &key_, 2);
  effects_.SetThreaded(false);
  effects_.Update(false, nullptr, 0.5f, 6);
  EXPECT_TRUE(seen->IsPlaying());
  EXPECT_EQ(seen->Effect()->Container(0).Timing().elapsed, 0.5f);
  EXPECT_EQ(aside->Pending(), 0);
  EXPECT_EQ(aside->Effect(), nullptr);
  EXPECT_TRUE(upper->IsPlaying());
  effects_.Submit(nullptr, 6);
  EXPECT_EQ(effects_.DisplayList(1)->FramesBuilt(), 1u);
  EXPECT_EQ(seen->Flags() & 3, kMapEffectStepped | kMapEffectRegistered);
  EXPECT_EQ(effects_.Channel(1, 0)->BatchesRun(), 0u);
}

// Whether the effects ask for frames: a played effect for a frame to step in until its first
// frame is drawn; one in view over its start while no particle of it is born yet; then only
// while its layer's list holds what it registered (it shows); none once it ended.
TEST_F(MapEffectFrameTest, EffectsAskForFramesWhenPlayedWhileStartingAndWhileTheyShow) {
  effects_.SetThreaded(false);
  const auto frame = [this] {
    effects_.Update(false, nullptr, 1.0f / 60.0f, 2);
    effects_.Submit(nullptr, 2);
    effects_.Draw(2);
  };
  const auto asks = [this] {
    return effects_.HasPlayingEffects() || effects_.HasStartingEffects();
  };
  EXPECT_FALSE(asks());
  CMapEffect* aside = effects_.Play(0, At(80, 0, 0), &key_, 1);
  ASSERT_NE(aside, nullptr);
  EXPECT_TRUE(effects_.HasStartingEffects()) << "a played effect asks for a frame to start in";
  EXPECT_FALSE(effects_.HasPlayingEffects()) << "a played effect shows before it is drawn";
  frame();
  EXPECT_EQ(aside->Pending(), 0);
  EXPECT_FALSE(asks()) << "an effect out of view asks for frames";

  CMapEffect* seen = effects_.Play(0, At(0, 0, 0), &key_, 1);
  ASSERT_NE(seen, nullptr);
  std::int32_t live = 0;
  for (std::int32_t i = 1; i < kMapEffectStartFrames && live == 0; ++i) {
    frame();
    seen->Effect()->Container(0).CountParticles(&live, nullptr);
    const bool shows = effects_.DisplayList(1)->CurrentFrame().totalBatches > 0;
    EXPECT_EQ(effects_.HasPlayingEffects(), shows);
    EXPECT_TRUE(asks()) << "frame " << i << " of the effect's start";
  }
  // Its particles live, or its start is over: it asks for frames exactly while it shows.
  frame();
  EXPECT_FALSE(effects_.HasStartingEffects());
  EXPECT_EQ(asks(), effects_.DisplayList(1)->CurrentFrame().totalBatches > 0);
  effects_.Stop(seen);
  for (std::int32_t i = 0; i < 4 && asks(); ++i) frame();
  EXPECT_FALSE(asks()) << "an ended effect asks for frames";
  // Played again, it asks for its start anew.
  seen = effects_.Play(0, At(0, 0, 0), &key_, 1);
  ASSERT_NE(seen, nullptr);
  frame();
  EXPECT_TRUE(asks());
}

TEST_F(MapEffectFrameTest, TheEffectHandlesPlayRealInstancesThatAreForgottenOnceCollected) {
  CEffectHandleList handles;
  ASSERT_EQ(handles.Init(&heap_, &effects_), 1);
  CMapEffect* held = handles.PlayEffect(0, At(0, 0, 0), false, 0);
  CMapEffect* fired = handles.PlayEffect(1, At(0, 0, 0), true, 0);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(fired, nullptr);
  EXPECT_TRUE(effects_.Knows(fired));
  EXPECT_TRUE(effects_.IsHeld(held));
  EXPECT_FALSE(effects_.IsHeld(fired));
  effects_.SetThreaded(false);
  effects_.Update(false, nullptr, 0.1f, 1);
  EXPECT_TRUE(effects_.IsPlaying(fired));
  fired->Effect()->Kill();
  EXPECT_TRUE(effects_.IsFinished(fired));
  effects_.Update(false, nullptr, 0.1f, 1);
  EXPECT_FALSE(effects_.Knows(fired));
  handles.SweepEffects();
  EXPECT_EQ(handles.Count(), 1u);
  handles.StopEffect(held, false, false);
  EXPECT_FALSE(effects_.IsHeld(held));
  EXPECT_TRUE(held->IsFinished());
  handles.Release();
}

}  // namespace
