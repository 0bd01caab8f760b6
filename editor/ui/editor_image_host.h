// The editor's side of the shared image dialogs (File Properties, Image Size, Rotate
// Image): they act on the document's full-size image in memory; nothing is written until
// the user saves.
#pragma once

#include <functional>
#include <string>

#include "dialogs/ui/image_dialog_host.h"

namespace editor {

class CMorvikDoc;

class CEditorImageHost final : public dialogs::CImageDialogHost {
 public:
  // `changed` is called after the image changed (the frame applies the flags).
  CEditorImageHost(CMorvikDoc& doc, std::function<void()> changed);

  bool IsReady() const override;

  std::string CurrentPath() const override;
  bool ReadProperties(dialogs::FileProperties& props) override;
  void PropertiesClosed() override;
  std::string RenameFolder() const override;
  bool RenameCurrent(const std::string& newPath) override;

  bool OverwriteSelectable() const override { return false; }
  bool LoadImageToResize(int& width, int& height) override;
  void ResizeImage(int width, int height, bool overwrite) override;

  const imagekit::CImage& PreviewSource() override;
  void RotateImages(int choice, bool overwrite, const std::function<void(int done, int count)>& progress) override;

 private:
  CMorvikDoc& m_doc;
  std::function<void()> m_changed;
};

}  // namespace editor
