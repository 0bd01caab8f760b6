// What the attachment tests share: a message with an attachment, and the fixtures that
// run the reader and the attachment action with a scripted user and recorded boxes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "photomessage/message_session.h"
#include "photomessage/temp_folder.h"
#include "tests/photomessage/test_support.h"

namespace testaction {

// Copies the characters of s as bytes, with no terminating zero added.
inline std::vector<uint8_t> Data(const std::string& s) { return {s.begin(), s.end()}; }

// Puts the trailer after 200 fake image bytes. ReadPhotoMessage and ExtractAttachment return the
// text "see attached", which several tests compare against.
inline testenc::MessageRecipe WithAttachment(int type, const std::string& name,
                                             const std::vector<uint8_t>& data,
                                             const std::string& startFile) {
  testenc::MessageRecipe recipe;
  recipe.prefix = testenc::FakeImageBytes(200);
  recipe.text = "see attached";
  recipe.type = type;
  recipe.attachment = testenc::Attachment{name, data, startFile, {1, 2, 3}, {}};
  return recipe;
}

class AttachmentTest : public ::testing::Test {
 protected:
  // The session password outlives a reader, so it is cleared here; otherwise a password entered in
  // one test would unlock a locked message in the next.
  void SetUp() override { photomessage::SessionMessagePassword().clear(); }
  testenc::ScratchDir dir;
  testenc::MemorySenderStore senders;
  testenc::ScriptedUi ui;
};

class ActionTest : public AttachmentTest {
 protected:
  void SetUp() override {
    AttachmentTest::SetUp();
    folder = photomessage::AttachmentTempFolder();
    // rfind with position 0 can only match at the start of the string, so this checks that the
    // cache folder lies inside the test run before any test lists or fills it.
    ASSERT_EQ(folder.rfind(testenc::RunFolder(), 0), 0u) << "cache folder points into the test run";
  }
  // Lists only the folder's top level, so files inside a subfolder such as pages/ appear only as
  // that subfolder's name. The names are sorted so that comparisons do not depend on directory
  // order.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string folder;
  testenc::RecordingMessages boxes;
};

}  // namespace testaction
