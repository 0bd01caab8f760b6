#include "editor/ui/editor_image_host.h"

#include <sys/stat.h>

#include "photofile/rename_no_replace.h"
#include "editor/morvik_doc.h"
#include "photofile/file_names.h"

namespace editor {

CEditorImageHost::CEditorImageHost(CMorvikDoc& doc, std::function<void()> changed)
    : m_doc(doc), m_changed(std::move(changed)) {}

bool CEditorImageHost::IsReady() const { return m_doc.Images().File().IsValid(); }

std::string CEditorImageHost::CurrentPath() const { return m_doc.CurrentImagePath(); }

bool CEditorImageHost::ReadProperties(dialogs::FileProperties& props) {
  std::string error;
  const bool read = dialogs::ReadFileProperties(m_doc.CurrentImagePath(), props, error);
  // The size follows what is shown: the edited image when adjusted, the file as loaded
  // when original, nothing in the other modes.
  if (m_doc.Layout().Mode() == DisplayMode::Adjusted && m_doc.Images().File().IsValid()) {
    props.width = m_doc.Images().File().GetWidth();
    props.height = m_doc.Images().File().GetHeight();
  } else if (m_doc.Layout().Mode() != DisplayMode::Original) {
    props.width = props.height = 0;
  }
  return read;
}

void CEditorImageHost::PropertiesClosed() {
  m_doc.Images().Exif().Blank();
}

std::string CEditorImageHost::RenameFolder() const { return photofile::GetFolderFromPath(m_doc.CurrentImagePath()); }

bool CEditorImageHost::RenameCurrent(const std::string& newPath) {
  // The document follows a rename only by reading the file again under its new name, so
  // an image with unsaved changes is not renamed (the edits would be lost).
  if (m_doc.Flags().changedSinceSave || m_doc.CurrentImagePath().empty()) return false;
  // Never over an existing file, and the name is taken literally.
  // A folder put in the photo's place is not the photo: it is left alone.
  struct stat st {};
  if (::stat(m_doc.CurrentImagePath().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  std::error_code ec;
  if (!photofile::RenameNoReplace(m_doc.CurrentImagePath(), newPath, ec)) return false;
  m_doc.FollowRename(newPath);
  if (m_changed) m_changed();
  return true;
}

bool CEditorImageHost::LoadImageToResize(int& width, int& height) {
  if (!m_doc.Images().File().IsValid()) return false;
  width = m_doc.Images().File().GetWidth();
  height = m_doc.Images().File().GetHeight();
  return true;
}

void CEditorImageHost::ResizeImage(int width, int height, bool) {
  // A refused size (0) leaves the image as it was; the change mark is set all the same.
  m_doc.ResizeImage(width, height);
  if (m_changed) m_changed();
}

const imagekit::CImage& CEditorImageHost::PreviewSource() { return m_doc.Images().WorkProcessed(); }

void CEditorImageHost::RotateImages(int choice, bool, const std::function<void(int done, int count)>&) {
  if (choice == 1) m_doc.OnRotateClockwise();
  else if (choice == 2) m_doc.OnRotateAntiClockwise();
  else if (choice == 3) m_doc.OnRotate180();
  if (m_changed) m_changed();
}

}  // namespace editor
