// The browser's side of the shared image dialogs: they act on files. Properties read the
// current file, Image Size resizes it, Rotate Image turns every selected photo; results
// are saved over the photo or beside it as "<name>_tdv.<ext>", and the sheet follows.
#pragma once

#include <functional>
#include <string>

#include "browser/document/dabrin_doc.h"
#include "dialogs/ui/image_dialog_host.h"

namespace browser {

// What the host asks of the frame and the view (each may be empty).
struct BrowserImageHostHooks {
  std::function<bool()> stopSheetBuilder;         // stop request and bounded wait
  std::function<void()> startSheetBuilder;
  std::function<void(int cell)> refreshCell;      // cell number from 1
  std::function<void()> repaintView;              // the view's private update 0x401
  std::function<void(const std::string& folder)> reopenFolder;  // after a rename
  // Runs a decode or a save off the user-interface thread while the window is served
  // (CDabrinView::RunFileWork); unset, it runs here.
  std::function<void(const std::function<void()>& work)> runFileWork;
};

class CBrowserImageHost final : public dialogs::CImageDialogHost {
 public:
  // currentFile: the frame's CurrentFile, changed by a rename.
  CBrowserImageHost(CDabrinDoc& doc, std::string& currentFile, BrowserImageHostHooks hooks);

  bool IsReady() const override { return true; }

  std::string CurrentPath() const override { return m_currentFile; }
  bool ReadProperties(dialogs::FileProperties& props) override;
  void PropertiesClosed() override;
  std::string RenameFolder() const override;
  bool RenameCurrent(const std::string& newPath) override;

  bool OverwriteSelectable() const override { return true; }
  bool LoadImageToResize(int& width, int& height) override;
  void ResizeImage(int width, int height, bool overwrite) override;

  const imagekit::CImage& PreviewSource() override;
  void RotateImages(int choice, bool overwrite, const std::function<void(int done, int count)>& progress) override;

  // "<path without extension>_tdv.<extension>" in the photo's own folder.
  static std::string CopyName(const std::string& path);

 private:
  // The document's LoadPhoto with its decode (and change) run through runFileWork.
  tandrel::Status LoadWorkingPhoto(const std::string& path, const std::function<bool(imagekit::CImage&)>& change = {},
                                   bool* changed = nullptr);
  // Saves the working photo over the photo or as its copy (the photo is out of the
  // document while runFileWork writes it), then redraws the cell or adds the copy to
  // FileNames (a rotation leaves an existing copy's entry alone).
  bool SaveResult(const std::string& path, bool overwrite, bool rotation);
  void RunFileWork(const std::function<void()>& work);
  void StopBuilder();
  void StartBuilder();

  CDabrinDoc& m_doc;
  std::string& m_currentFile;
  BrowserImageHostHooks m_hooks;
  imagekit::CImage m_preview;
  bool m_bPreviewLoaded = false;
};

}  // namespace browser
