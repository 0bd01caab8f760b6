// Small photos on disk and a message recorder for the browser dialog tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imagekit/image.h"
#include "platform/messages/message_service.h"

namespace browser::testing {

// A colour ramp with a bright corner, so turns and resizes are visible in the pixels.
inline imagekit::CImage Ramp(int width, int height) {
  imagekit::CImage image;
  image.Create(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image.Row(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(40 + 150 * x / width);
      row[3 * x + 1] = static_cast<uint8_t>(60 + 120 * y / height);
      row[3 * x + 2] = static_cast<uint8_t>(x < width / 4 && y < height / 4 ? 250 : 90);
    }
  }
  return image;
}

inline bool WritePhoto(const std::string& path, int width, int height, int format = imagekit::kFormatJpeg) {
  return Ramp(width, height).Save(path, format);
}

inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::pair<int, int> SizeOf(const std::string& path, int format = imagekit::kFormatJpeg) {
  imagekit::CImage image;
  if (!image.Load(path, format)) return {0, 0};
  return {image.GetWidth(), image.GetHeight()};
}

inline std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Records every box shown while installed (GUI thread only).
class RecordedMessages final : public tandrel::MessageService {
 public:
  RecordedMessages() : previous_(tandrel::SetMessageService(this)) {}
  ~RecordedMessages() override { tandrel::SetMessageService(previous_); }
  tandrel::MessageResult Show(const std::string& text, const std::string&, tandrel::MessageIcon,
                              tandrel::MessageButtons) override {
    texts.push_back(text);
    return tandrel::MessageResult::Ok;
  }
  std::vector<std::string> texts;

 private:
  tandrel::MessageService* previous_;
};

// While alive, the process acts without root's power to write anywhere (the effective
// user becomes nobody), so a read-only folder really refuses a save. Without root it
// changes nothing: the folder's mode alone refuses.
class WithoutRootRights {
 public:
  WithoutRootRights() : dropped_(::geteuid() == 0 && ::setegid(65534) == 0 && ::seteuid(65534) == 0) {}
  ~WithoutRootRights() {
    if (dropped_) {
      [[maybe_unused]] int a = ::seteuid(0);
      [[maybe_unused]] int b = ::setegid(0);
    }
  }
  WithoutRootRights(const WithoutRootRights&) = delete;
  WithoutRootRights& operator=(const WithoutRootRights&) = delete;
  bool Effective() const { return dropped_ || ::geteuid() != 0; }

 private:
  bool dropped_;
};

}  // namespace browser::testing
