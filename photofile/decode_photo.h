// Decoding a photo file by the browser's rules, into no document: 24 bits, upright, with
// its camera record. Any thread may run it (the batch decodes the next photo ahead).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/imagekit/exif_info.h"
#include "platform/imagekit/image.h"

namespace photofile {

// A photo decoded from its file, not yet in any document.
struct DecodedPhoto {
  std::string path;        // the file it was decoded from
  bool knownType = false;  // the name has a known image extension
  bool decoded = false;
  imagekit::CImage image;  // full size, 24 bits, when decoded
  bool hasExif = false;    // exif replaces the document's EXIF holder
  imagekit::ExifInfo exif;
  std::string error;       // why not, when not decoded
};

// Decodes path by its extension; error says why not when it cannot.
DecodedPhoto DecodePhotoFile(const std::string& path);
// The same for the file's bytes, already read (path names the file, its extension the format).
DecodedPhoto DecodePhotoBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The image kit's format a photo is decoded with: by the name's extension, and JPEG for
// the photo-message extension "tdv"; kFormatNone when the name has no image extension.
int PhotoFormatOfPath(const std::string& path);

}  // namespace photofile
