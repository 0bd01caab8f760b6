// Where the reader takes a file's trailing bytes from: the file itself (opened anew for
// each read, as the reader works block by block) or bytes in memory (tests, fuzzing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace photomessage {

class MessageSource {
 public:
  virtual ~MessageSource() = default;
  // Reads `count` bytes starting `back` bytes before the end into `out`. False when the
  // data cannot be opened, when the read would start before the first byte or run past
  // the end (back < count), or when fewer bytes arrive.
  virtual bool ReadFromEnd(int64_t back, std::size_t count, std::vector<uint8_t>& out) = 0;
};

class FileMessageSource final : public MessageSource {
 public:
  explicit FileMessageSource(std::string path) : m_path(std::move(path)) {}
  bool ReadFromEnd(int64_t back, std::size_t count, std::vector<uint8_t>& out) override;

 private:
  std::string m_path;
};

class MemoryMessageSource final : public MessageSource {
 public:
  MemoryMessageSource(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool ReadFromEnd(int64_t back, std::size_t count, std::vector<uint8_t>& out) override;

 private:
  const uint8_t* m_data;
  std::size_t m_size;
};

}  // namespace photomessage
