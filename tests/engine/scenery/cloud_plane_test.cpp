// The cloud plane on the recording device: its strip and grid, refused creations, the fade and
// scroll of Update, the dome, bounds and clones; and its shader: creation from library streams
// (plain or decorated, refused streams and techniques), the constants SetCloudPlane writes and
// the strip's draw.
#include "engine/scenery/cloud_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/shaders/shader_accessory.h"
#include "engine/shaders/shader_decorator.h"
#include "fixtures/shader/cloud_shader_libraries.h"
#include "platform/gfx9/device.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using obgl::CCloudPlane;
using obgl::CCloudPlaneShader;
using obgl::S_CLOUD_PLANE_PARAMS;

// Cells are 250 by 125 units and the corner is at (-4000, -3000), so 4 x 8 cells give a square of
// 1000 x 1000. The 2400 is the radius that the dome expectations below are computed from.
S_CLOUD_PLANE_PARAMS PlaneParams(std::uint32_t columns, std::uint32_t rows,
                                 std::uint32_t layers = 2) {
  return S_CLOUD_PLANE_PARAMS{columns, rows, layers, 2400.0f, -4000.0f, -3000.0f, 250.0f, 125.0f};
}

class CloudPlaneTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    ShaderTest::SetUp();
    // Two slots, one for each of the two layers that PlaneParams asks for by default.
    texture_ = device_->CreateTexContext(2, 2, 0);
    ASSERT_NE(texture_, nullptr);
  }
  void TearDown() override {
    // The plane and the shader go before the texture they may refer to, and the device is unbound
    // before the base fixture is torn down.
    if (plane_) plane_->Release();
    if (shader_) shader_->Release();
    texture_->Release();
    device_->UnbindAll();
    ShaderTest::TearDown();
  }
  // Returns the plane without storing it. A test that assigns it to plane_ leaves the release to
  // TearDown; otherwise it must release the plane itself.
  CCloudPlane* Make(const S_CLOUD_PLANE_PARAMS& params) {
    return CCloudPlane::Create(params, texture_, device_, &heap_);
  }
  // Copies count elements, not bytes, out of a locked stream. If the lock fails the result keeps
  // its zeros and the comparison in the caller fails too, instead of reading through null.
  template <class T, class Stream>
  std::vector<T> ReadStream(Stream* stream, std::size_t count) {
    std::vector<T> out(count);
    const void* bits = stream->Lock(0);
    EXPECT_NE(bits, nullptr);
    if (bits) std::memcpy(out.data(), bits, count * sizeof(T));
    stream->Unlock();
    return out;
  }
  // Writes the library to bytes, opens a stream on them and creates the shader from it. The extra
  // arguments replace the fixture's own entirely, so a caller should start from Args() and change
  // what it needs.
  CCloudPlaneShader* MakeShader(const fixtures::ShaderLibraryContent& content, bool validate,
                                const obgl::S_SHADER_CREATE_ARGS* extra = nullptr) {
    bytes_ = fixtures::WriteShaderLibrary(content);
    obgl::CByteArrayInputStream stream;
    EXPECT_TRUE(stream.Open(bytes_.data(), 0, static_cast<std::uint32_t>(bytes_.size())));
    obgl::S_SHADER_CREATE_ARGS args = extra ? *extra : Args();
    return obgl::CreateCloudPlaneShaderFromStream(device_, stream, &heap_, validate, &args);
  }
  // Needs shader_ to be set. The pointer leads into the shader's own block, so it shows later
  // writes and is not a snapshot.
  const float* SlotValue(std::uint32_t slot) const {
    return shader_->GetOwnBlock()->Slot(slot).value.f;
  }

  obgl::CDX9TexContext* texture_ = nullptr;
  CCloudPlane* plane_ = nullptr;
  CCloudPlaneShader* shader_ = nullptr;
};

TEST_F(CloudPlaneTest, TheGridIsOneStripOfDegenerateJoinedBands) {
  struct Case {
    std::uint32_t columns, rows;
    std::vector<std::uint16_t> indices;
  };
  // Each band runs from the right column to the left. Two extra indices join it to the next: in
  // the 2 x 2 grid 3, 5 follow 0, 3 and precede 5, 8, which makes triangles without area. The
  // count is 2 x (columns + 1) x rows + 2 x (rows - 1), here 12 + 2 = 14.
  const Case cases[] = {
      {1, 1, {1, 3, 0, 2}},
      {2, 2, {2, 5, 1, 4, 0, 3, 3, 5, 5, 8, 4, 7, 3, 6}},
      {1, 2, {1, 3, 0, 2, 2, 3, 3, 5, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    plane_ = Make(PlaneParams(c.columns, c.rows));
    ASSERT_NE(plane_, nullptr);
    EXPECT_EQ(plane_->IndexCount(), c.indices.size());
    EXPECT_EQ(plane_->VertexCount(), (c.columns + 1) * (c.rows + 1));
    EXPECT_EQ(ReadStream<std::uint16_t>(plane_->IndexStream(), c.indices.size()), c.indices);
    plane_->Release();
    plane_ = nullptr;
  }
  plane_ = Make(PlaneParams(2, 1));
  ASSERT_NE(plane_, nullptr);
  // Positions are stored as fractions of the plane, two floats a vertex, row by row. That gives 8
  // bytes for each of the 3 x 2 vertices.
  const std::vector<float> grid = {0, 0, 0.5f, 0, 1, 0, 0, 1, 0.5f, 1, 1, 1};
  EXPECT_EQ(ReadStream<float>(plane_->VertexStream(), grid.size()), grid);
  EXPECT_EQ(plane_->VertexStream()->Length(), 6 * 8);
}

TEST_F(CloudPlaneTest, CreationRefusesBadLayerCountsAndGridsAndLeavesNothing) {
  const int blocks = heap_.GetAllocatedBlockCount();
  const int32_t textureRefs = texture_->GetRefCount();
  // Layer counts other than 1 and 2 and empty grids are refused. 256 x 256 cells need 257 x 257 =
  // 66049 vertices, more than the 65536 that a 16-bit index can address.
  for (const S_CLOUD_PLANE_PARAMS& p :
       {PlaneParams(4, 4, 0), PlaneParams(4, 4, 3), PlaneParams(0, 4), PlaneParams(4, 0),
        PlaneParams(256, 256)}) {
    EXPECT_EQ(Make(p), nullptr) << p.columns << " x " << p.rows << ", " << p.layers;
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
    EXPECT_EQ(texture_->GetRefCount(), textureRefs);
  }
  EXPECT_EQ(CCloudPlane::Create(PlaneParams(4, 4), texture_, nullptr, &heap_), nullptr);
  // The largest grid 16-bit indices reach, and a plane without a texture.
  plane_ = Make(PlaneParams(255, 255));
  // 255 x 255 cells have 256 x 256 = 65536 vertices, so the highest index is exactly 65535.
  EXPECT_NE(plane_, nullptr);
  EXPECT_EQ(texture_->GetRefCount(), textureRefs + 1);
  CCloudPlane* bare = CCloudPlane::Create(PlaneParams(1, 1, 1), nullptr, device_, &heap_);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Texture(), nullptr);
  EXPECT_EQ(bare->Release(), 0);
}

TEST_F(CloudPlaneTest, ANewPlaneHasTheDefaults) {
  plane_ = Make(PlaneParams(4, 4));
  ASSERT_NE(plane_, nullptr);
  EXPECT_EQ(plane_->GetRefCount(), 1);
  EXPECT_EQ(plane_->Opacity(), 1.0f);
  EXPECT_EQ(plane_->TargetOpacity(), 1.0f);
  EXPECT_EQ(plane_->OpacityRate(), 0.2f);
  EXPECT_EQ(plane_->NoiseScale(), 1.0f);
  EXPECT_EQ(plane_->AttenuationScale(), 0.0f);
  EXPECT_EQ(plane_->TraceParameters()[0], 10000.0f);
  EXPECT_EQ(plane_->TraceParameters()[2], 5000.0f);
  // Layer k starts on texture slot k with sampler code 128 + k, which keeps the two layers on
  // different textures and samplers from the start.
  for (std::uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(plane_->Layer(k).scale[1], 1.0f);
    EXPECT_EQ(plane_->Layer(k).textureIndex, static_cast<std::int32_t>(k));
    EXPECT_EQ(plane_->Layer(k).samplerCode, static_cast<std::int32_t>(128 + k));
  }
  EXPECT_FLOAT_EQ(plane_->DomeTop(), 0.12f * 2400.0f);
}

TEST_F(CloudPlaneTest, OffsetsScrollAgainstTheVelocityAndWrapOnce) {
  plane_ = Make(PlaneParams(4, 4));
  ASSERT_NE(plane_, nullptr);
  plane_->SetLayerOffset(0, 0.99f, -0.9f);
  plane_->SetLayerVelocity(0, -0.5f, 0.3f);
  plane_->SetLayerOffset(1, 0.25f, 0.0f);
  plane_->SetLayerVelocity(1, 0.5f, 0.0f);
  plane_->Update(1.0f);
  EXPECT_NEAR(plane_->Layer(0).offset[0], 0.49f, 1e-6f);  // 1.49 wrapped
  EXPECT_NEAR(plane_->Layer(0).offset[1], -0.2f, 1e-6f);  // -1.2 wrapped
  // 0.25 - 0.5 stays at -0.25: an offset is wrapped only once it leaves the range from -1 to 1,
  // and negative values are kept as they are.
  EXPECT_NEAR(plane_->Layer(1).offset[0], -0.25f, 1e-6f);
}

TEST_F(CloudPlaneTest, TheOpacityFadesToItsTargetAndThenTheScrollStops) {
  plane_ = Make(PlaneParams(4, 4));
  ASSERT_NE(plane_, nullptr);
  plane_->SetTargetOpacity(0.0f);
  plane_->SetLayerVelocity(0, 0.01f, 0.0f);
  float seconds = 0.0f;
  // At a rate of 0.2 a second each half-second step takes off 0.1, so ten steps, or 5 seconds,
  // reach 0. The limit of 100 seconds only keeps a fade that never ends from hanging the test.
  while (plane_->Opacity() > 0.0f && seconds < 100.0f) {
    plane_->Update(0.5f);
    seconds += 0.5f;
  }
  EXPECT_EQ(seconds, 5.0f);
  EXPECT_EQ(plane_->Opacity(), 0.0f);
  const float stopped = plane_->Layer(0).offset[0];
  EXPECT_NEAR(stopped, -0.045f, 1e-6f);  // nine steps moved it; the tenth reached 0
  // With the opacity and its target both at 0 the update leaves the offset alone, although the
  // velocity is still set.
  plane_->Update(1.0f);
  EXPECT_EQ(plane_->Layer(0).offset[0], stopped);
  // Upwards the same way, stopping exactly at the target.
  plane_->SetTargetOpacity(0.3f);
  plane_->Update(1.0f);
  EXPECT_FLOAT_EQ(plane_->Opacity(), 0.2f);
  // A full step would lead from 0.2 to 0.4; it is cut off at the target, so the result can be
  // compared for equality.
  plane_->Update(1.0f);
  EXPECT_EQ(plane_->Opacity(), 0.3f);
}

TEST_F(CloudPlaneTest, TheDomeMeetsTheGroundAtTheSameDistanceForAnyHeight) {
  plane_ = Make(PlaneParams(4, 4));
  ASSERT_NE(plane_, nullptr);
  const float r = 2400.0f;
  for (float h : {0.0f, 150.0f, -80.0f}) {
    plane_->SetHeight(h);
    EXPECT_EQ(plane_->BaseHeight(), h);
    EXPECT_FLOAT_EQ(plane_->DomeTop(), 0.12f * r + h);
    EXPECT_FLOAT_EQ(plane_->GetDomeHeight(0.0f, 0.0f), plane_->DomeTop());
    // The dome reaches height 0 where the squared distance is 1.2 r², about 2629 units out.
    // Changing the height moves the top but not this rim, so the curvature has to change along
    // with it.
    EXPECT_NEAR(plane_->GetDomeHeight(std::sqrt(1.2f) * r, 0.0f), 0.0f, 0.05f) << h;
    // The same distance off the axis: r² + 0.2 r² is again 1.2 r², so the height depends on the
    // distance alone and not on the direction.
    EXPECT_NEAR(plane_->GetDomeHeight(r, r * std::sqrt(0.2f)), 0.0f, 0.05f) << h;
  }
}

TEST_F(CloudPlaneTest, BoundsSpanThePlaneWithTheDomeHeightOverThePoint) {
  plane_ = Make(PlaneParams(4, 8));  // x -4000..-3000, z -3000..-2000
  ASSERT_NE(plane_, nullptr);
  plane_->SetHeight(10.0f);
  Vector4 box[2];
  // The point's own height of 99 plays no part. Over the plane the distance counts as 0, so the
  // upper bound is the dome's top.
  EXPECT_TRUE(plane_->GetBounds(Vector4{-3500.0f, 99.0f, -2500.0f, 1.0f}, box));
  EXPECT_EQ(box[0].x, -4000.0f);
  EXPECT_EQ(box[0].y, 0.0f);
  EXPECT_EQ(box[0].z, -3000.0f);
  EXPECT_EQ(box[1].x, -3000.0f);
  EXPECT_EQ(box[1].z, -2000.0f);
  EXPECT_EQ(box[1].y, plane_->DomeTop());
  EXPECT_EQ(box[1].w, 1.0f);
  // 300 outside along x and 400 along z: 500 away.
  EXPECT_FALSE(plane_->GetBounds(Vector4{-2700.0f, 0.0f, -1600.0f, 1.0f}, box));
  EXPECT_FLOAT_EQ(box[1].y, plane_->GetDomeHeight(300.0f, 400.0f));
  EXPECT_FALSE(plane_->GetBounds(Vector4{-3500.0f, 0.0f, -3100.0f, 1.0f}, box));
  // Outside along z only: x is within the plane and adds nothing, and -3100 is 100 beyond the edge
  // at -3000.
  EXPECT_FLOAT_EQ(box[1].y, plane_->GetDomeHeight(0.0f, 100.0f));
}

TEST_F(CloudPlaneTest, AClonesSharesTheStreamsAndCopiesTheStateButNotColourOrHeight) {
  plane_ = Make(PlaneParams(2, 2));
  ASSERT_NE(plane_, nullptr);
  plane_->SetColour(0.5f, 0.25f, 0.125f, 0.5f);
  plane_->SetHeight(40.0f);
  plane_->SetTargetOpacity(0.4f);
  plane_->SetLayerScale(1, 16.0f, 8.0f);
  plane_->SetLayerOffset(0, 0.3f, 0.1f);
  // The clone takes its own references to the shared streams, so either plane may be released
  // first.
  CCloudPlane* clone = plane_->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->VertexStream(), plane_->VertexStream());
  EXPECT_EQ(clone->IndexStream(), plane_->IndexStream());
  EXPECT_EQ(clone->Texture(), texture_);
  EXPECT_EQ(plane_->VertexStream()->GetRefCount(), 2);
  EXPECT_EQ(clone->TargetOpacity(), 0.4f);
  // The top of the dome is copied with its raised value even though the base height is not: the
  // clone reports 0 for BaseHeight() while its dome still includes the 40.
  EXPECT_EQ(clone->DomeTop(), plane_->DomeTop());
  EXPECT_EQ(clone->Layer(1).scale[1], 8.0f);
  EXPECT_EQ(clone->Layer(0).offset[0], 0.3f);
  EXPECT_EQ(clone->Colour()[0], 1.0f);
  EXPECT_EQ(clone->BaseHeight(), 0.0f);
  EXPECT_EQ(clone->Release(), 0);
  EXPECT_EQ(plane_->VertexStream()->GetRefCount(), 1);
}

TEST_F(CloudPlaneTest, AStreamThatIsNoShaderLibraryGivesNoShader) {
  std::vector<std::uint8_t> bytes =
      fixtures::WriteShaderLibrary(fixtures::CloudPlaneShaderLibrary());
  // Spoils a single byte at the start of an otherwise valid library, so the refusal can only come
  // from the magic.
  bytes[0] = 'X';  // the "LHSO" magic
  obgl::CByteArrayInputStream stream;
  ASSERT_TRUE(stream.Open(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size())));
  obgl::S_SHADER_CREATE_ARGS args = Args();
  EXPECT_EQ(obgl::CreateCloudPlaneShaderFromStream(device_, stream, &heap_, true, &args), nullptr);
}

TEST_F(CloudPlaneTest, SetUpGivesWhiteANeutralLayerArrayAndStateWordOne) {
  shader_ = MakeShader(fixtures::CloudPlaneShaderLibrary(), true);
  ASSERT_NE(shader_, nullptr);
  // Without accessories in the library the plain class is created; the decorator appears only when
  // there are some.
  EXPECT_EQ(dynamic_cast<obgl::CShaderDecorator<CCloudPlaneShader>*>(shader_), nullptr);
  EXPECT_EQ(SlotValue(obgl::cloud_plane_slot::cDif)[3], 1.0f);
  // Both layers' scales come first and are 1, then both offsets, which are 0.
  const float neutral[8] = {1, 1, 1, 1, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(shader_->LayerArray(), neutral, sizeof(neutral)), 0);
  const obgl::S_SHADER_PARAM_SLOT& array = shader_->GetOwnBlock()->Slot(1);
  // The slot refers to the shader's own array of eight floats and holds no copy, so new layer
  // values written into that array are seen through the slot.
  EXPECT_EQ(array.value.array.data, shader_->LayerArray());
  EXPECT_EQ(array.value.array.bytes, 32u);
  EXPECT_EQ(shader_->RequestedKeyWord(0), 1);
  EXPECT_EQ(shader_->CurrentKeyWord(0), 1);
}

TEST_F(CloudPlaneTest, ValidationNeedsATechniqueOfTheSameFourStateWords) {
  // Set-up requests 1 as the first state word, and this library's only technique is built with 0,
  // so validation finds no match.
  EXPECT_EQ(MakeShader(fixtures::CloudPlaneShaderLibrary(0), true), nullptr);
  shader_ = MakeShader(fixtures::CloudPlaneShaderLibrary(0), false);
  ASSERT_NE(shader_, nullptr);  // unvalidated, it is made all the same
  shader_->Release();
  fixtures::ShaderLibraryContent two = fixtures::CloudPlaneShaderLibrary(1);
  two.techniques = {{1, 0, 0, 0, 0, 0, 0, 0, 7}, {1, 0, 0, 0, 0, 0, 0, 0, 9}};
  shader_ = MakeShader(two, true);
  ASSERT_NE(shader_, nullptr);
  // Setting a word changes the requested key. ChooseTechnique then looks for a technique that
  // fits, and the current key is checked only after it has succeeded.
  shader_->SetStateWord(2, 9);
  EXPECT_EQ(shader_->RequestedKeyWord(2), 9);
  EXPECT_TRUE(shader_->ChooseTechnique());
  EXPECT_EQ(shader_->CurrentKeyWord(2), 9);
}

TEST_F(CloudPlaneTest, AccessoriesGiveTheDecorator) {
  class CloudPlaneAccessory final : public obgl::CShaderAccessory {};
  class CloudPlaneAccessoryCreator final : public obgl::CShaderAccessoryCreator {
   public:
    CloudPlaneAccessoryCreator() : CShaderAccessoryCreator("CloudPlaneAccessory") {}
    // Gives the size of the memory that Construct receives, so it must name the same class as the
    // placement new there.
    std::uint32_t GetObjectSize(const obgl::S_ACCESSORY_RECORD&) const override {
      return sizeof(CloudPlaneAccessory);
    }
    obgl::CShaderAccessory* Construct(void* memory, const obgl::S_ACCESSORY_RECORD&) override {
      return new (memory) CloudPlaneAccessory();
    }
  } creator;
  fixtures::ShaderLibraryContent content = fixtures::CloudPlaneShaderLibrary();
  content.accessories.push_back({"CloudPlaneAccessory", 0, {}});
  shader_ = MakeShader(content, true);
  ASSERT_NE(shader_, nullptr);
  // The cast tells the two creation paths apart: a single accessory in the library is enough to
  // get the decorated shader.
  EXPECT_NE(dynamic_cast<obgl::CShaderDecorator<CCloudPlaneShader>*>(shader_), nullptr);
  EXPECT_NE(shader_->FindAccessory("CloudPlaneAccessory"), nullptr);
  EXPECT_EQ(shader_->RequestedKeyWord(0), 1);  // the class's set-up ran under the decorator
}

// One vertex vector is the smallest table a shared block can be made from here; the test below
// counts blocks and never looks at their values.
const obgl::S_SHADER_PARAM_ENTRY kCloudPlaneSharedEntries[] = {
    {"vCloud", obgl::kParamVertex, obgl::ShaderParamType::Vector, 0}};
const obgl::S_SHADER_PARAM_DESC kCloudPlaneSharedDesc = {nullptr, 0, 1, kCloudPlaneSharedEntries};

// An accessory that hands the shader the next of the creator's shared blocks.
class CloudPlaneSharingAccessory final : public obgl::CShaderAccessory {
 public:
  explicit CloudPlaneSharingAccessory(obgl::CShaderParamBlock* shared) : shared_(shared) {}
  // Hands out the stored pointer without adding a reference. The accessory does not own the block;
  // the test keeps and releases it.
  obgl::CShaderParamBlock* GetSharedBlock(obgl::IMemoryAllocator*) override { return shared_; }

 private:
  obgl::CShaderParamBlock* shared_;
};

class CloudPlaneSharingCreator final : public obgl::CShaderAccessoryCreator {
 public:
  CloudPlaneSharingCreator() : CShaderAccessoryCreator("CloudPlaneSharing") {}
  std::uint32_t GetObjectSize(const obgl::S_ACCESSORY_RECORD&) const override {
    return sizeof(CloudPlaneSharingAccessory);
  }
  obgl::CShaderAccessory* Construct(void* memory, const obgl::S_ACCESSORY_RECORD&) override {
    // Successive accessories get successive blocks, and once the list is used up they get null.
    // The position must be set back before each new shader.
    obgl::CShaderParamBlock* shared = next_ < shared_.size() ? shared_[next_++] : nullptr;
    return new (memory) CloudPlaneSharingAccessory(shared);
  }
  std::vector<obgl::CShaderParamBlock*> shared_;
  std::size_t next_ = 0;
};

TEST_F(CloudPlaneTest, MoreThanFourSharedBlocksInAllGiveNoShader) {
  CloudPlaneSharingCreator creator;
  obgl::CShaderParamBlock* blocks[5];
  // Five separate blocks, so that the two from accessories and up to three from the caller never
  // coincide and each one counts.
  for (obgl::CShaderParamBlock*& b : blocks)
    b = obgl::CShaderParamBlock::Create(&heap_, &kCloudPlaneSharedDesc, 0);
  fixtures::ShaderLibraryContent content = fixtures::CloudPlaneShaderLibrary();
  content.accessories = {{"CloudPlaneSharing", 0, {}}, {"CloudPlaneSharing", 0, {}}};
  struct Case {
    std::uint32_t callerBlocks;
    bool created;
  };
  // The two accessories bring one block each. With three from the caller that makes five and
  // creation fails; with two it makes four, which is just allowed.
  for (const Case& c : {Case{3, false}, Case{2, true}}) {
    SCOPED_TRACE(c.callerBlocks);
    creator.shared_ = {blocks[0], blocks[1]};
    creator.next_ = 0;
    obgl::S_SHADER_CREATE_ARGS args = Args();
    args.sharedBlockCount = c.callerBlocks;
    // The caller's blocks begin after the two given to the accessories, so the two sources do not
    // overlap.
    args.sharedBlocks = blocks + 2;
    CCloudPlaneShader* shader = MakeShader(content, true, &args);
    EXPECT_EQ(shader != nullptr, c.created);
    if (shader) shader->Release();
  }
  // Each release must reach 0, which shows that neither the refused nor the released shader still
  // holds a reference to a shared block.
  for (obgl::CShaderParamBlock* b : blocks) EXPECT_EQ(b->Release(), 0);
}

TEST_F(CloudPlaneTest, SetCloudPlaneWritesTheTabledRegisters) {
  shader_ = MakeShader(fixtures::CloudPlaneShaderLibrary(), true);
  ASSERT_NE(shader_, nullptr);
  plane_ = Make(PlaneParams(4, 8));  // 1000 x 1000
  ASSERT_NE(plane_, nullptr);
  plane_->SetColour(0.5f, 0.6f, 0.7f, 0.8f);
  plane_->SetHeight(100.0f);
  plane_->SetOpacity(0.75f);
  plane_->SetLayerScale(0, 2.0f, 4.0f);
  plane_->SetLayerScale(1, 16.0f, 8.0f);
  plane_->SetLayerOffset(0, 0.1f, 0.2f);
  plane_->SetLayerOffset(1, 0.3f, 0.4f);
  shader_->SetCloudPlane(*plane_);
  const float r = 2400.0f;
  struct Case {
    std::uint32_t slot;
    Vector4 value;
  };
  // Slot 0 holds the plane's extent, 4 x 250 and 8 x 125, then its corner. Slot 2 ends with the
  // dome's top, 0.12 x 2400 + 100 = 388. Slot 7 holds each layer's scale divided by the extent, so
  // 2 repeats over 1000 units become 0.002 a unit.
  const Case cases[] = {
      {0, {1000.0f, 1000.0f, -4000.0f, -3000.0f}},
      {2, {1.0f / (r * r), 0.75f, plane_->DomeCurvature(), plane_->DomeTop()}},
      {3, {0.5f, 0.6f, 0.7f, 0.8f}},
      {6, {10000.0f, 0.02f, 1.0f / 5000.0f, 1.0f}},
      {7, {2.0f / 1000.0f, 4.0f / 1000.0f, 16.0f / 1000.0f, 8.0f / 1000.0f}},
  };
  for (const Case& c : cases) {
    const float* v = SlotValue(c.slot);
    EXPECT_FLOAT_EQ(v[0], c.value.x) << c.slot;
    EXPECT_FLOAT_EQ(v[1], c.value.y) << c.slot;
    EXPECT_FLOAT_EQ(v[2], c.value.z) << c.slot;
    EXPECT_FLOAT_EQ(v[3], c.value.w) << c.slot;
  }
  // 1 and 0 are the noise scale and the attenuation scale that a new plane starts with, and this
  // test leaves both unchanged.
  EXPECT_EQ(SlotValue(4)[0], 1.0f);
  EXPECT_EQ(SlotValue(5)[0], 0.0f);
  const float layers[8] = {2, 4, 16, 8, 0.1f, 0.2f, 0.3f, 0.4f};
  // The comparison is bit for bit, so scales and offsets must arrive unaltered and in the order of
  // two scale pairs followed by two offset pairs.
  EXPECT_EQ(std::memcmp(shader_->LayerArray(), layers, sizeof(layers)), 0);
  // Both layers are bound: layer k's texture to the sampler answering to 128 + k.
  const obgl::ModelMaterial& stages = shader_->GetStageList();
  EXPECT_EQ(stages.textureCount, 2u);
  EXPECT_EQ(stages.textures[1].values[0], 1u);
  EXPECT_EQ(stages.textures[1].values[2], 129u);
}

TEST_F(CloudPlaneTest, DrawingIsOneIndexedStripUnlessFadedOutOrUntextured) {
  shader_ = MakeShader(fixtures::CloudPlaneShaderLibrary(), true);
  ASSERT_NE(shader_, nullptr);
  plane_ = Make(PlaneParams(2, 2));
  ASSERT_NE(plane_, nullptr);
  Log().SetEnabled(true);
  // Marks the log position so that calls made while creating the shader and the plane are not
  // searched or counted.
  std::size_t mark = Log().Mark();
  ASSERT_TRUE(shader_->BeginFirstPass());
  shader_->DrawCloudPlane(*plane_);
  shader_->EndAll();
  const gfx9::Call* draw = nullptr;
  for (const gfx9::Call& call : Log().CallsSince(mark))
    if (call.op == gfx9::Op::kDrawIndexedPrimitive) draw = &call;
  ASSERT_NE(draw, nullptr) << Log().Dump(mark);
  EXPECT_EQ(draw->Arg(0), 5u);   // D3DPT_TRIANGLESTRIP
  EXPECT_EQ(draw->Arg(3), 9u);   // vertices
  // A strip of n indices draws n - 2 triangles. The 12 therefore include the four without area
  // that join the two bands.
  EXPECT_EQ(draw->Arg(5), 12u);  // 14 indices
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kSetStreamSource), 1u);

  plane_->SetOpacity(0.0f);
  mark = Log().Mark();
  // The pass itself still begins and ends normally at opacity 0; only the draw call is left out.
  ASSERT_TRUE(shader_->BeginFirstPass());
  shader_->DrawCloudPlane(*plane_);
  shader_->EndAll();
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 0u);
  // This plane keeps its initial opacity of 1, so the lack of a texture is the only reason for
  // nothing being drawn.
  CCloudPlane* bare = CCloudPlane::Create(PlaneParams(2, 2), nullptr, device_, &heap_);
  ASSERT_NE(bare, nullptr);
  mark = Log().Mark();
  ASSERT_TRUE(shader_->BeginFirstPass());
  shader_->DrawCloudPlane(*bare);
  shader_->EndAll();
  EXPECT_EQ(Log().CountSince(mark, gfx9::Op::kDrawIndexedPrimitive), 0u);
  bare->Release();
}

}  // namespace
