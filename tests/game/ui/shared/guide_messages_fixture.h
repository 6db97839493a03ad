// The help pages' and trust rows' texts (fixtures/msg/guide_messages.h) loaded into the
// program's message data for a test's life.
#pragma once

#include <gtest/gtest.h>

#include "fixtures/msg/guide_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "game/resource/msg_data.h"

namespace guide_test {

class GuideMessages final {
 public:
  GuideMessages() {
    EXPECT_TRUE(fixtures::WriteGuideMessageData(folder_.Path()));
    EXPECT_EQ(CMsgData::Instance().Load(folder_.Path()), MsgLoadError::None);
  }
  ~GuideMessages() { CMsgData::Instance().Clear(); }
  GuideMessages(const GuideMessages&) = delete;
  GuideMessages& operator=(const GuideMessages&) = delete;

 private:
  fixtures::CTempFolder folder_;
};

}  // namespace guide_test
