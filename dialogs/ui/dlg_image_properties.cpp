/*
 * Builds the File Properties dialog from two field tables, fills it once from the host, and on
 * close turns an edited file name into a rename. The constructor creates every field with an id,
 * and Fill then finds each field by that id to set its text. done and the destructor share
 * m_bClosed, so the host's PropertiesClosed runs once, whichever of the two comes first. On OK,
 * Rename checks the target that RenameTarget builds before it asks the host to rename.
 */
#include "dialogs/ui/dlg_image_properties.h"

#include <sys/stat.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "dialogs/ui/dialog_controls.h"
#include "dialogs/ui/image_dialog_host.h"
#include "photofile/file_names.h"
#include "platform/messages/message_service.h"

namespace dialogs {

namespace {

struct Field {
  const char* id;
  const char* label;
  const char* unit;  // text after the field, or nullptr
};

constexpr Field kImageFields[] = {
    {"1022", "Width :", "pixels"}, {"1025", "Height :", "pixels"}, {"1023", "Bits Per Pixel :", nullptr}};
constexpr Field kCameraFields[] = {
    {"1024", "Date/Time Taken :", nullptr}, {"1026", "Camera Made :", nullptr},
    {"1027", "Camera Model : ", nullptr},   {"1028", "F-Stop :", nullptr},
    {"1029", "Shutter Speed :", nullptr},   {"1030", "Focal Length :", nullptr},
    {"1031", "ISO Rating :", nullptr},      {"1032", "Flash Used :", nullptr}};

QLineEdit* AddField(QFormLayout* form, QWidget* parent, const Field& field) {
  // The accessible name is the label trimmed, so "Camera Model : " becomes "Camera Model :"; the
  // id is what Fill searches for.
  auto* edit = Identify(new QLineEdit(parent), field.id, QString::fromLatin1(field.label).trimmed());
  edit->setReadOnly(true);
  if (field.unit == nullptr) {
    form->addRow(field.label, edit);
  } else {
    // A unit sits to the right of its field in a row layout of its own; the stretch factor 1 gives
    // the field the spare width.
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(field.unit, parent));
    form->addRow(field.label, row);
  }
  return edit;
}

bool EntryExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;  // a dangling link is in the way too
}

}  // namespace

DlgImageProperties::DlgImageProperties(CImageDialogHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
  setWindowTitle("File Properties");
  setAccessibleName(windowTitle());

  auto* layout = new QVBoxLayout(this);
  auto* nameForm = new QFormLayout;
  m_pFileName = Identify(new QLineEdit(this), "1034", "File Name :");
  nameForm->addRow("File Name :", m_pFileName);
  layout->addLayout(nameForm);

  auto* imageGroup = new QGroupBox("Image Properties", this);
  auto* imageForm = new QFormLayout(imageGroup);
  for (const Field& field : kImageFields) AddField(imageForm, imageGroup, field);
  layout->addWidget(imageGroup);

  auto* cameraGroup = new QGroupBox("Camera Properties", this);
  auto* cameraForm = new QFormLayout(cameraGroup);
  for (const Field& field : kCameraFields) AddField(cameraForm, cameraGroup, field);
  layout->addWidget(cameraGroup);

  auto* buttons = new QDialogButtonBox(this);
  AddDialogButton(buttons, "OK", "1", QDialogButtonBox::AcceptRole)->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);

  // Runs last, because Fill finds each field by its id among the children created above.
  Fill();
}

DlgImageProperties::~DlgImageProperties() {
  if (!m_bClosed) m_host.PropertiesClosed();
}

void DlgImageProperties::Fill() {
  FileProperties props;
  const bool read = m_host.ReadProperties(props);
  auto set = [this](const char* id, const QString& text) {
    // An id with no matching line edit is skipped.
    if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(id))) edit->setText(text);
  };
  // The name is shown even when the file is not an image, so that OK cannot turn an
  // empty name field into a rename.
  m_pFileName->setText(QString::fromStdString(photofile::GetFileNameFromPath(m_host.CurrentPath())));
  if (!read) {
    // A file that could not be read shows 0 in the numeric fields and leaves the camera text
    // fields empty.
    for (const char* id : {"1022", "1025", "1023", "1031"}) set(id, "0");
    return;
  }
  set("1022", QString::number(props.width));
  set("1025", QString::number(props.height));
  set("1023", QString::number(props.bitsPerPixel));
  set("1024", QString::fromStdString(props.dateTime));
  set("1026", QString::fromStdString(props.cameraMake));
  set("1027", QString::fromStdString(props.cameraModel));
  set("1028", QString::fromStdString(props.fStop));
  set("1029", QString::fromStdString(props.shutterSpeed));
  set("1030", QString::fromStdString(props.focalLength));
  set("1031", QString::number(props.iso));
  set("1032", QString::fromStdString(props.flash));
  // The name from the read replaces the one taken from the host's path only when it is not empty.
  if (!props.fileName.empty()) m_pFileName->setText(QString::fromStdString(props.fileName));
}

void DlgImageProperties::done(int result) {
  const std::string edited = m_pFileName->text().toStdString();
  QDialog::done(result);
  // done can be reached more than once; only the first call notifies the host and renames, and the
  // host is told before the rename starts.
  if (m_bClosed) return;
  m_bClosed = true;
  m_host.PropertiesClosed();
  if (result == QDialog::Accepted) Rename(edited);
}

std::string DlgImageProperties::RenameTarget(const std::string& currentPath, const std::string& folder,
                                             const std::string& editedName) {
  std::string name = editedName;
  // An edited name without an extension keeps the current one: with a.jpg current, typing b gives
  // folder/b.jpg.
  if (photofile::GetFileExtension(name).empty()) name += "." + photofile::GetFileExtension(photofile::GetFileNameFromPath(currentPath));
  // Typing the current name, or its stem alone, means no rename and gives an empty result.
  if (name == photofile::GetFileNameFromPath(currentPath)) return {};
  // A name is a name: a typed folder part would move the photo somewhere else.
  if (editedName.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return "/";
  return folder + "/" + name;
}

void DlgImageProperties::Rename(const std::string& editedName) {
  const std::string current = m_host.CurrentPath();
  const std::string target = RenameTarget(current, m_host.RenameFolder(), editedName);
  if (target.empty()) return;
  // The check uses lstat, so even a dangling link at the target stops the rename before the host
  // is asked.
  if (target != "/" && EntryExists(target)) {
    tandrel::ShowMessage("Unable to rename. File already exists");
    return;
  }
  // A refused name ("/") and a failed host rename show the same message.
  if (target == "/" || !m_host.RenameCurrent(target)) tandrel::ShowMessage("Error in renaming file");
}

}  // namespace dialogs
