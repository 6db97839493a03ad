// What the trail layer's tests stand on: the recording device of the shader tests, a hilly
// strategy-map stage (made once a suite) whose cells are all visible, the plain colour shader
// and a registered march trail layer over them, with readers of its stored vertices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/gfx/streams.h"
#include "engine/shaders/standard_shaders.h"
#include "game/map/overlay/march_trail_layer.h"
#include "tests/engine/shaders/shader_fixture.h"
#include "tests/game/map/view/view_test_stage.h"

namespace trail_test {

class TrailLayerTest : public obgl::testing::ShaderTest {
 protected:
  static void SetUpTestSuite() {
    stage_ = std::make_unique<viewtest::ViewTestStage>();
    stage_->Terrain().Hills(20, 80);
    stage_->Attach();
    for (std::uint32_t cell = 0; cell < 1536u * 768u; ++cell)
      stage_->Stage().SetCellMark(cell, true);
  }
  static void TearDownTestSuite() { stage_.reset(); }

  void SetUp() override {
    ShaderTest::SetUp();
    if (HasFatalFailure()) return;
    shader_ = Make<obgl::CConstantColorShader>(obgl::testing::MovLibrary());
    ASSERT_NE(shader_, nullptr);
    layer_ = std::make_unique<CMarchTrailLayer>();
    layer_->Attach(device_, &stage_->Stage(), shader_);
    ASSERT_EQ(layer_->CreateDeviceObjects(), 0);
    ASSERT_EQ(layer_->RestoreDeviceObjects(), 0);
  }
  void TearDown() override {
    layer_.reset();
    if (shader_ != nullptr) shader_->Release();
    device_->UnbindAll();
    ShaderTest::TearDown();
  }

  CMarchTrailLayer& Layer() { return *layer_; }
  const CStageRender& Stage() { return stage_->Stage(); }

  // Vertex v of item `item` of a list, read back from its stream.
  TrailVertex Vertex(TrailLayer layer, TrailList list, std::int32_t item, std::int32_t v) {
    const TrailListShape& shape = kTrailListShapes[static_cast<std::size_t>(list)];
    const std::uint8_t* bytes = Layer().VertexStream(layer, list)->Buffer()->Data();
    TrailVertex out;
    std::memcpy(&out, bytes + (item * shape.vertices + v) * sizeof(TrailVertex), sizeof out);
    return out;
  }

  inline static std::unique_ptr<viewtest::ViewTestStage> stage_;
  viewtest::StandardSquareSize square_;
  obgl::CShader* shader_ = nullptr;
  std::unique_ptr<CMarchTrailLayer> layer_;
};

}  // namespace trail_test
