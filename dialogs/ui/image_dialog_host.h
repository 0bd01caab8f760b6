// What the shared image dialogs ask of the program that opens them. The browser's host
// works on files on disk (and saves them); the editor's on the image in memory.
#pragma once

#include <functional>
#include <string>

#include "dialogs/file_properties.h"
#include "platform/imagekit/image.h"

namespace dialogs {

class CImageDialogHost {
 public:
  virtual ~CImageDialogHost() = default;

  // Whether the owning view is in its normal state; otherwise OK only closes.
  virtual bool IsReady() const = 0;

  // --- File Properties -----------------------------------------------------
  // The path of the current image.
  virtual std::string CurrentPath() const = 0;
  // Fills the values shown; false when the image cannot be read as an image (the
  // dialog then shows empty fields).
  virtual bool ReadProperties(FileProperties& props) = 0;
  // The dialog is going away: the camera record is blanked for the next use.
  virtual void PropertiesClosed() = 0;
  // The folder a renamed file stays in.
  virtual std::string RenameFolder() const = 0;
  // Renames the current file; on success the current path becomes newPath.
  virtual bool RenameCurrent(const std::string& newPath) = 0;

  // --- Image Size ------------------------------------------------------------
  // Whether "Overwrite " is the user's choice (browser) or a fixed tick (editor), which
  // the dialogs do not show, with the Rotate dialog's progress: the editor changes one
  // image in memory.
  virtual bool OverwriteSelectable() const = 0;
  // Makes the image to resize ready and gives its size; false leaves the fields empty.
  virtual bool LoadImageToResize(int& width, int& height) = 0;
  virtual void ResizeImage(int width, int height, bool overwrite) = 0;

  // --- Rotate Image ----------------------------------------------------------
  // The image the three previews are made from (empty: no previews).
  virtual const imagekit::CImage& PreviewSource() = 0;
  // Turns the image(s): choice 1 clockwise, 2 anticlockwise, 3 half turn. progress is
  // called after each image with the number done and the number in all.
  virtual void RotateImages(int choice, bool overwrite, const std::function<void(int done, int count)>& progress) = 0;
};

}  // namespace dialogs
