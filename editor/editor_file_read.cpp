#include "editor/editor_file_read.h"

#include <sys/stat.h>

#include <utility>

#include "editor/folder_neighbours.h"
#include "editor/open_memory.h"
#include "photofile/decode_photo.h"
#include "photofile/file_names.h"
#include "platform/imagekit/image_info.h"

namespace editor {

namespace {

// What a decode of the file gave, as the editor takes it.
EditorFileRead Decoded(const std::string& path, photofile::DecodedPhoto photo) {
  EditorFileRead result;
  result.attempted = true;
  if (!photo.decoded) {
    result.problem = DocProblem{DocProblemKind::CannotRead, path};
    return result;
  }
  result.read = true;
  result.image = std::move(photo.image);
  // A photo without a camera record does not show the previous photo's.
  if (photo.hasExif) result.exif = std::move(photo.exif);
  return result;
}

}  // namespace

FileCheck CheckFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
  return {true, S_ISREG(st.st_mode)};
}

EditorFileRead ReadEditorFile(const std::string& path, const std::string& ext, const FileCheck& check) {
  EditorFileRead result;
  if (ext.empty() || !IsEditorImageExtension(ext)) return result;
  result.attempted = true;
  // Only a regular file is read: a pipe or device named like a photo would block or never end.
  if (!check.regular) {
    result.problem = DocProblem{DocProblemKind::FileNotFound, path};
    return result;
  }
  // The header says how large the copies would be, before anything is decoded; a header
  // that cannot be read is left to the decode to report.
  imagekit::ImageInfo info;
  std::string error;
  const int format = ext == "tdv" ? imagekit::kFormatJpeg : photofile::GetImageTypeFromExtension(ext);
  if (imagekit::ReadImageInfoFile(path, format, info, error) &&
      !FitsInMemory(info.width, info.height, AvailableMemory())) {
    result.problem = DocProblem{DocProblemKind::TooLargeToOpen, path, info.width, info.height};
    return result;
  }
  return Decoded(path, photofile::DecodePhotoFile(path));
}

EditorPreviewRead ReadEditorPreview(const std::string& path, const std::string& ext, const FileCheck& check,
                                    const DisplayFit& fit) {
  EditorPreviewRead result;
  if (ext.empty() || !IsEditorImageExtension(ext) || !check.regular ||
      photofile::PhotoFormatOfPath(path) != imagekit::kFormatJpeg) {
    return result;
  }
  std::vector<uint8_t> bytes;
  if (!imagekit::ReadFileBytes(path, bytes)) return result;
  imagekit::ImageInfo info;
  std::string error;
  if (!imagekit::ReadImageInfo(bytes.data(), bytes.size(), imagekit::kFormatJpeg, info, error) ||
      info.format != imagekit::kFormatJpeg || !FitsInMemory(info.width, info.height, AvailableMemory())) {
    return result;
  }
  int displayWidth = 0, displayHeight = 0;
  if (!fit || !fit(info.width, info.height, displayWidth, displayHeight)) return result;
  if (!imagekit::DecodeJpegPreview(bytes.data(), bytes.size(), displayWidth, displayHeight, result.preview)) {
    return result;
  }
  result.ready = true;
  result.bytes = std::move(bytes);
  result.width = info.width;
  result.height = info.height;
  return result;
}

EditorFileRead DecodeEditorBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  return Decoded(path, photofile::DecodePhotoBytes(path, bytes));
}

}  // namespace editor
