// Writes the photo message fuzzer's seed corpus (fuzz/photomessage/corpus) with the test
// encoder: small files covering each gate, content types and the attachment section.
//   photomessage_make_corpus <folder>
#include <cstdio>
#include <string>

#include "tests/photomessage/message_encoder.h"

int main(int argc, char** argv) {
  // Exactly one argument, the output folder, is accepted; anything else prints the usage line and
  // exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  using testenc::MessageRecipe;
  // Every seed starts from 16 fake image bytes and the default seed bytes; only the type and text
  // vary.
  auto base = [](int type, const std::string& text) {
    MessageRecipe recipe;
    recipe.prefix = testenc::FakeImageBytes(16);
    recipe.type = type;
    recipe.text = text;
    return recipe;
  };
  struct Seed {
    const char* name;
    MessageRecipe recipe;
  };
  std::vector<Seed> seeds;
  seeds.push_back({"plain", base(0, "Hello")});
  seeds.push_back({"empty_type0", base(0, "")});
  MessageRecipe locked = base(1, "locked");
  locked.locked = true;
  locked.password = "password";
  seeds.push_back({"locked", locked});
  MessageRecipe sender = base(2, "from a sender");
  sender.senderCheck = true;
  sender.autoRegister = true;
  sender.senderId = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  seeds.push_back({"sender_autoregister", sender});
  // The same id and text as the previous seed, with the auto-register bit cleared, so the reader
  // refuses it as an unknown sender.
  sender.autoRegister = false;
  seeds.push_back({"sender_refused", sender});
  MessageRecipe file = base(1, "file");
  file.attachment = testenc::Attachment{"notes.txt", {'a', 'b', 'c'}, "notes.txt", {1, 2, 3}, {}};
  seeds.push_back({"attachment_file", file});
  MessageRecipe zip = base(3, "web");
  // The seed bytes exercise both special seed rules: the encoder skips a 0x00 byte and turns a
  // 0x20 byte into eight zero digits.
  zip.seed0 = 0x20;
  zip.seed1 = 0x00;
  zip.attachment = testenc::Attachment{"site.zip", {'P', 'K', 5, 6}, "index.htm", {1, 2, 3}, {}};
  seeds.push_back({"attachment_zip_seed_space_nul", zip});
  MessageRecipe longLength = base(7, "x");
  // Sets the 24-bit length field to its maximum, far beyond the one-byte text, to cover a length
  // that runs past the end of the file.
  longLength.lengthField = 0xFFFFFF;
  seeds.push_back({"length_too_long", longLength});

  for (const Seed& s : seeds) {
    // Files get the .tdv extension. The first write failure stops the run with exit code 1 and
    // leaves the seeds already written in place.
    const std::string path = folder + "/" + s.name + ".tdv";
    if (!testenc::WriteFile(path, testenc::Encode(s.recipe).bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
