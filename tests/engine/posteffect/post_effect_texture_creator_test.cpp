// The post-effect texture creator: fixed slots, the pool shared between effects and never
// within one, and its full-pool rule.
#include "engine/posteffect/post_effect_texture_creator.h"

#include <gtest/gtest.h>

#include "engine/gfx/texture.h"
#include "tests/engine/posteffect/post_effect_test_support.h"

namespace obgl::testing {
namespace {

// Drives one texture creator through its fixed slots and its pool, following texture identity and
// reference counts. BeginCreation opens a round for one effect and makes the pooled textures
// available again; within the round a texture handed out is not handed out twice. CreateTexture
// gives the caller a reference of its own, which the tests release before TearDown drops the
// creator and expects an empty pool_.
constexpr uint32_t kPooled = 3;

class PostEffectTextureCreatorTest : public PostEffectDeviceTest {
 protected:
  void TearDown() override {
    if (creator_) creator_->Release();
    EXPECT_EQ(pool_.GetUsedSize(), 0u);
    PostEffectDeviceTest::TearDown();
  }
  // Format and usage stay fixed, so two requests match exactly when their sizes do.
  CDX9Texture* Pooled(int32_t width, int32_t height) {
    return creator_->CreateTexture(width, height, 1, 0, 1, 0, kPooled);
  }
  CPostEffectTextureCreator* creator_ = nullptr;
};

TEST_F(PostEffectTextureCreatorTest, EntriesOfOneEffectGetTwoTexturesAndTheNextEffectReusesThem) {
  creator_ = CPostEffectTextureCreator::Create(&pool_, device_, 8);
  ASSERT_NE(creator_, nullptr);
  creator_->BeginCreation();
  CDX9Texture* a = Pooled(64, 32);
  CDX9Texture* b = Pooled(64, 32);
  creator_->EndCreation();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // The creator keeps its own reference, so a pooled texture outlives the effect that asked for
  // it.
  EXPECT_EQ(a->GetRefCount(), 2);  // the pool's and ours
  creator_->BeginCreation();
  CDX9Texture* c = Pooled(64, 32);
  CDX9Texture* d = Pooled(64, 32);
  CDX9Texture* other = Pooled(32, 32);
  creator_->EndCreation();
  EXPECT_EQ(c, a);
  EXPECT_EQ(d, b);
  EXPECT_NE(other, a);
  EXPECT_EQ(creator_->FindPooled(64, 32, 1, 0), nullptr);  // both in use
  // EndCreation does not free the textures for reuse; this call does, which is why the same search
  // finds a afterwards.
  creator_->BeginCreation();
  EXPECT_EQ(creator_->FindPooled(64, 32, 1, 0), a);
  EXPECT_EQ(creator_->FindPooled(64, 32, 1, 1), nullptr);  // another usage class
  // c and d are a and b again, but each request added a reference, so a and b are rightly released
  // twice.
  for (CDX9Texture* t : {a, b, c, d, other}) t->Release();
}

TEST_F(PostEffectTextureCreatorTest, FixedSlotsAnswerWhatTheOwnerPutAndAFullPoolReplacesItsFirst) {
  creator_ = CPostEffectTextureCreator::Create(&pool_, device_, 1);
  ASSERT_NE(creator_, nullptr);
  EXPECT_EQ(creator_->CreateTexture(64, 64, 1, 0, 1, 0, 1), nullptr);  // slot 1 empty
  CDX9Texture* scene = device_->CreateTexture(64, 64, 1, 1, 0, 0);
  creator_->SetTexture(scene, 0);
  // A fixed slot answers with its own texture whatever size is asked for: 1 x 1 here still yields
  // the 64 x 64 scene.
  CDX9Texture* given = creator_->CreateTexture(1, 1, 1, 0, 1, 0, 0);
  EXPECT_EQ(given, scene);
  given->Release();
  CDX9Texture* first = Pooled(16, 16);
  // The pool has room for one texture. The 16 x 16 one does not fit a request for 8 x 8, so it
  // gives up its place.
  creator_->BeginCreation();
  CDX9Texture* second = Pooled(8, 8);
  // Slots 0 to 2 are the fixed ones, so the first pooled texture sits in slot 3.
  EXPECT_EQ(creator_->SlotAt(3).texture, second);
  EXPECT_EQ(first->GetRefCount(), 1);  // only ours: the pool let it go
  EXPECT_EQ(creator_->CreateTexture(8, 8, 1, 0, 1, 0, 6), nullptr);
  // Kind 4 always makes a new texture, never pooled.
  CDX9Texture* owned = creator_->CreateTexture(8, 8, 1, 0, 1, 0, 4);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->GetRefCount(), 1);
  for (CDX9Texture* t : {scene, first, second, owned}) t->Release();
  creator_->ClearAll();
  EXPECT_EQ(creator_->Fixed(0), nullptr);
}

}  // namespace
}  // namespace obgl::testing
