// Every fit over random valid scenes: finite matrices in every mode, and caster buffers that
// hold exactly what the scene's casters need.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "engine/shadow/cube_shadow_state.h"
#include "engine/shadow/lsp_shadow_state.h"
#include "engine/shadow/point_shadow_focus.h"
#include "fixtures/shadow/shadow_scene.h"

namespace obgl::testing {
namespace {

namespace fs = fixtures::shadow;

// Seeds run from 1 up to and including this number, and the failure messages print the seed, so
// one bad scene can be rebuilt alone.
constexpr uint32_t kRandomFitScenes = 200;

// A single NaN or infinity in any of the elements fails the whole matrix.
bool IsFiniteMatrix(const Matrix44& m) {
  for (const auto& row : m.m) {
    for (float v : row) {
      if (!std::isfinite(v)) return false;
    }
  }
  return true;
}

TEST(ShadowFitRandomTest, DirectionalFitsAreFiniteInEveryModeAndInTheFallback) {
  for (uint32_t seed = 1; seed <= kRandomFitScenes; ++seed) {
    const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, {});
    // Variants 0 to 3 are cast straight to the mode. Variant 4 keeps the default mode and lowers
    // the warp threshold to 0 to reach the fallback.
    for (int variant = 0; variant < 5; ++variant) {
      S_SHADOW_VIEW view = scene.view;
      S_LSP_SHADOW_SETTING settings{};
      if (variant == 4) {
        settings.warpThreshold = 0.0f;
      } else {
        settings.mode = static_cast<uint8_t>(variant);
      }
      S_LSP_SHADOW_STATE fit{};
      // The order matters: the links come first, then the reset, the focus, the caster storage,
      // the casters and last the matrix.
      fit.SetLinks(&view, &settings);
      ASSERT_TRUE(fit.ResetForFrame());
      const bool focused = fit.Focus(scene.Receivers());
      // The buffer holds exactly kCasterPointsPerCaster points for each caster in the scene, with
      // no slack, so a caster needing more room would show up as refused.
      std::vector<Vector4> points(view.casterCount * kCasterPointsPerCaster);
      fit.SetCasterStorage(points.data(), view.casterCount);
      float depth = 0.0f;
      // Casters are offered only after a successful focus, but the matrix is still built without
      // one, so the unfocused path is covered too.
      for (uint32_t i = 0; focused && i < view.casterCount; ++i) {
        fit.OfferCaster(scene.Casters()[i], &depth);
      }
      EXPECT_EQ(fit.refusedCasters, 0u);
      // Starting from the identity keeps the check meaningful if the build leaves its output
      // alone: the matrix is still finite.
      Matrix44 out = IdentityMatrix44();
      fit.BuildShadowMatrix(&out);
      EXPECT_TRUE(IsFiniteMatrix(out)) << "seed " << seed << " variant " << variant;
    }
  }
}

TEST(ShadowFitRandomTest, PointAndSpotFitsAreFinite) {
  for (uint32_t seed = 1; seed <= kRandomFitScenes; ++seed) {
    for (EShadowLightKind kind : {EShadowLightKind::kPoint, EShadowLightKind::kSpot}) {
      fs::S_RANDOM_SCENE_OPTIONS options;
      options.kind = kind;
      options.casterCount = 20;
      const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, options);
      Matrix44 lightView{};
      Matrix44 out{};
      Vector4 record[2]{};
      bool projected = false;
      if (kind == EShadowLightKind::kPoint) {
        S_POINT_SHADOW_FOCUS focus{};
        FocusPointShadow(&focus, &lightView, scene.view, scene.Receivers());
        // The test stands in for the caster pass here: it turns each box matrix into an
        // axis-aligned box and grows the caster frustum with it in light space.
        for (uint32_t i = 0; i < scene.view.casterCount; ++i) {
          S_AABB box{};
          BoxMatrixToAabb(&box, scene.Casters()[i]);
          focus.casterFrustum.AddTransformedAabb(box, lightView);
        }
        // The flag follows the focus and not the number of casters, so an unfocused light takes
        // the no-shadow branch of the build.
        focus.hasCasters = focus.hasFocus;
        projected = focus.hasFocus != 0;
        BuildPointShadowProjection(&focus, &out, lightView, record);
      } else {
        S_SPOT_SHADOW_FOCUS focus{};
        FocusSpotShadow(&focus, &lightView, scene.view, scene.Receivers());
        // The tangent is checked with or without a focus, since it is zero and not undefined when
        // no receiver was accepted.
        EXPECT_TRUE(std::isfinite(focus.coneTangent));
        for (uint32_t i = 0; i < scene.view.casterCount; ++i) {
          S_AABB box{};
          BoxMatrixToAabb(&box, scene.Casters()[i]);
          focus.casterFrustum.AddTransformedAabb(box, lightView);
        }
        focus.hasCasters = focus.hasFocus;
        projected = focus.hasFocus != 0;
        BuildSpotShadowProjection(&focus, &out, lightView, record);
      }
      EXPECT_TRUE(IsFiniteMatrix(lightView)) << "seed " << seed;
      // The light view must be finite in both cases, while the projection and the record are
      // judged only for a focused light.
      if (projected) {
        EXPECT_TRUE(IsFiniteMatrix(out)) << "seed " << seed;
        EXPECT_TRUE(std::isfinite(record[1].z) && std::isfinite(record[1].w)) << "seed " << seed;
      }
    }
  }
}

TEST(ShadowFitRandomTest, CubeFacesAreFinite) {
  for (uint32_t seed = 1; seed <= kRandomFitScenes; ++seed) {
    fs::S_RANDOM_SCENE_OPTIONS options;
    options.kind = EShadowLightKind::kPoint;
    options.casterCount = 30;
    const fs::S_SHADOW_SCENE scene = fs::MakeRandomScene(seed, options);
    S_CUBE_SHADOW_STATE state{};
    // The reset must succeed before the focus, and the focus must fill receiverFaces before
    // casters are tested against it.
    ASSERT_TRUE(state.ResetForFrame(scene.view));
    state.Focus(scene.view, scene.Receivers());
    float nears[kCubeFaceCount]{};
    for (uint32_t i = 0; i < scene.view.casterCount; ++i) {
      const uint32_t faces = state.TestCasterBox(scene.Casters()[i], nears);
      // The result is a bit mask of faces and must be a subset of receiverFaces. With receiver
      // faces 0b0101, a caster may report 0b0100, but 0b0010 would leave a bit over and fail.
      EXPECT_EQ(faces & ~state.receiverFaces, 0u);
    }
    Matrix44 matrices[kCubeFaceCount]{};
    Matrix44 distance{};
    float constants[kCubeDistanceConstantCount]{};
    state.BuildFaceMatrices(matrices, &distance, constants);
    // Faces that no receiver touches are checked as well, so an unused face may not hold NaN
    // either.
    for (uint32_t face = 0; face < kCubeFaceCount; ++face) {
      EXPECT_TRUE(IsFiniteMatrix(matrices[face])) << "seed " << seed << " face " << face;
    }
    for (float c : constants) EXPECT_TRUE(std::isfinite(c)) << "seed " << seed;
  }
}

}  // namespace
}  // namespace obgl::testing
