// A small writer of photo messages, for tests and the fuzz corpus only (the programs
// never write messages). Written apart from the reader on purpose: its own generator,
// seed rule and bitwise scrambling, so that a fault in the reader is not mirrored here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testenc {

struct Attachment {
  std::string name;
  std::vector<uint8_t> data;
  std::string startFile;
  // Descriptor fields as written; lengths default to the true block lengths.
  std::array<uint8_t, 3> kinds{1, 2, 3};
  std::array<std::optional<uint32_t>, 3> lengths{};
};

struct MessageRecipe {
  std::vector<uint8_t> prefix;  // what comes before the trailer (image data)
  uint8_t seed0 = 0x12, seed1 = 0x34;
  bool locked = false;
  std::string password;         // up to 128 bytes
  bool spreadPassword = false;  // put zero bytes between the password's bytes
  int type = 0;
  bool senderCheck = false, autoRegister = false;
  std::array<uint8_t, 16> senderId{};
  std::string text;
  std::optional<uint32_t> lengthField;  // the header's L; defaults to text.size()
  bool fillReserved = false;            // set every reserved header bit
  std::optional<Attachment> attachment;
};

// Offsets of each block from the start of the file, for tests that damage one.
struct Encoded {
  std::vector<uint8_t> bytes;
  std::size_t startBlock = 0, desc3 = 0, dataBlock = 0, desc2 = 0, nameBlock = 0, desc1 = 0;
  std::size_t messageBlock = 0, headerBlock = 0, seed = 0;
};

Encoded Encode(const MessageRecipe& recipe);

// The 16-byte sender identifier as the reader shows it (lowercase hex).
std::string HexId(const std::array<uint8_t, 16>& id);

// Some bytes that stand for image data in front of the trailer.
std::vector<uint8_t> FakeImageBytes(std::size_t count, uint8_t salt = 0);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

}  // namespace testenc
