// Shared pieces of the editor document tests: a message service that records and answers
// (for the boxes the save routine shows), hooks that record what the document asked and
// the problems it reported, images made for the tests, and the engine's
// own rendering of a plan to compare the document's pictures with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/morvik_doc.h"
#include "engine/autoimage.h"
#include "engine/engine.h"
#include "engine/image_ops.h"
#include "platform/imagekit/image.h"
#include "platform/messages/message_service.h"
#include "tests/browser/photo_fixtures.h"
#include "tests/browser/temp_folder.h"

namespace editor::testing {

using browser::testing::MakePhotoLike;
using browser::testing::TempFolder;

// Records every box and answers questions with `answer`.
class AnsweringMessages final : public tandrel::MessageService {
 public:
  AnsweringMessages() : previous_(tandrel::SetMessageService(this)) {}
  ~AnsweringMessages() override { tandrel::SetMessageService(previous_); }
  tandrel::MessageResult Show(const std::string& text, const std::string&, tandrel::MessageIcon,
                              tandrel::MessageButtons) override {
    texts.push_back(text);
    return answer;
  }
  bool Saw(const std::string& text) const {
    for (const auto& t : texts) {
      if (t == text) return true;
    }
    return false;
  }
  std::vector<std::string> texts;
  tandrel::MessageResult answer = tandrel::MessageResult::Ok;

 private:
  tandrel::MessageService* previous_;
};

class RecordingHooks final : public CMorvikDocHooks {
 public:
  bool PromptOpenImageFile(std::string& path) override {
    path = openPath;
    return !openPath.empty();
  }
  bool PromptSaveImageFile(std::string& path, int&) override {
    proposals.push_back(path);
    path = savePath;
    return !savePath.empty();
  }
  bool RunJpegOptions() override {
    ++jpegQuestions;
    return jpegAnswer;
  }
  void SetTitle(const std::string& title) override { this->title = title; }
  bool ProbePhotoMessage(const std::string& path) override {
    probed.push_back(path);
    return messageFound;
  }
  // The text the window would show for each problem, in order.
  void Report(const DocProblem& problem) override { texts.push_back(DocProblemText(problem)); }
  bool Saw(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

  std::string openPath, savePath, title;
  std::vector<std::string> proposals, probed, texts;
  bool messageFound = false;
  int jpegQuestions = 0;
  bool jpegAnswer = true;
};

// A photo-like picture with a colour cast, so that the automatic commands have work to do.
inline imagekit::CImage MakeTinted(int width, int height, unsigned seed = 3) {
  imagekit::CImage image = MakePhotoLike(width, height, seed);
  for (int y = 0; y < height; ++y) {
    uint8_t* p = image.Row(y);
    for (int x = 0; x < width; ++x, p += 3) p[2] = static_cast<uint8_t>(std::min(255, p[2] + 25));
  }
  return image;
}

inline bool SamePixels(const imagekit::CImage& a, const imagekit::CImage& b) {
  if (!a.IsValid() || !b.IsValid() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), a.Stride()) != 0) return false;
  }
  return true;
}

// What the display should show: the full-size image brought to the shown size as the
// view does (copy, nearest-neighbour shrink), then the plan run by the engine itself.
inline imagekit::CImage EngineDisplay(const imagekit::CImage& full, int width, int height,
                                      const engine::AutoImageSettings& settings, const engine::AutoImagePlan& plan) {
  imagekit::CImage out;
  engine::CopyImage(full, out);
  if (width != full.GetWidth() || height != full.GetHeight()) engine::ResizeNearest(out, width, height);
  engine::CEngine fresh;
  engine::ApplyAutoImage(fresh, out, settings, plan);
  return out;
}

// The region of the canvas at (x, y) of the given size.
inline imagekit::CImage CanvasRegion(const imagekit::CImage& canvas, int x, int y, int width, int height) {
  imagekit::CImage out;
  engine::CropImage(canvas, out, x, y, x + width, y + height);
  return out;
}

inline bool SamePlan(const engine::AutoImagePlan& a, const engine::AutoImagePlan& b) {
  auto same3 = [](const int32_t* x, const int32_t* y) { return x[0] == y[0] && x[1] == y[1] && x[2] == y[2]; };
  return same3(a.balance.highlight, b.balance.highlight) && same3(a.balance.midtone, b.balance.midtone) &&
         same3(a.balance.shadow, b.balance.shadow) && a.saturation == b.saturation &&
         a.brightness == b.brightness && a.contrast == b.contrast && a.sharpen == b.sharpen &&
         a.radius == b.radius && a.runAutoContrast == b.runAutoContrast && a.runAutoLevels == b.runAutoLevels &&
         a.runColorCorrection == b.runColorCorrection && a.runSharpenSoften == b.runSharpenSoften;
}

// A document with a client area and the recording hooks, loaded from a file.
struct LoadedDoc {
  explicit LoadedDoc(const std::string& path, int clientWidth = 400, int clientHeight = 300) {
    doc.SetHooks(&hooks);
    doc.Layout().SetClientSize(clientWidth, clientHeight);
    doc.OpenAtStartUp(path);
  }
  RecordingHooks hooks;
  CMorvikDoc doc;
};

}  // namespace editor::testing
