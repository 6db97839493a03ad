// What the model layer's tests share: a reset recording device and loading a model file
// made by the fixtures' writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "fixtures/model/model_file_writer.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl::testing {

class ModelTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  CModelData* Load(const std::vector<uint8_t>& bytes,
                   ICreateModelDataCallBack* callback = nullptr) {
    CByteArrayInputStream stream;
    if (!stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()))) return nullptr;
    return CModelData::CreateModelData(stream, device_, &heap_, callback);
  }
  CModelData* Load(const fixtures::ModelFileContent& content) {
    return Load(fixtures::ModelFileWriter::Write(content));
  }
};

}  // namespace obgl::testing
