/*
 * Builds the exit prompt for an image with unsaved changes, with three buttons. Continue to Exit
 * accepts and Cancel rejects. Save and Exit calls the save function given to the constructor and
 * accepts only when it returns true; otherwise it rejects, as Cancel does.
 */
#include "editor/ui/dlg_exit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

DlgExit::DlgExit(std::function<bool()> save, QWidget* parent) : QDialog(parent), m_save(std::move(save)) {
  setObjectName(QStringLiteral("134"));
  setWindowTitle(QStringLiteral("Exit Morvik"));
  setAccessibleName(QStringLiteral("Exit Morvik"));
  auto* text = new QLabel(QStringLiteral("Changes to Image Not Saved"), this);
  text->setAccessibleName(text->text());
  const auto button = [this](const char* label, const char* id) {
    auto* b = new QPushButton(QString::fromUtf8(label), this);
    b->setObjectName(QString::fromLatin1(id));
    b->setAccessibleName(b->text());
    // No button becomes the default when it takes focus, so Enter stays on the button chosen
    // below.
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* saveExit = button("Save and Exit", "1002");
  QPushButton* exit = button("Continue to Exit", "1");
  QPushButton* cancel = button("Cancel", "2");
  // Enter keeps the work.
  saveExit->setDefault(true);
  connect(saveExit, &QPushButton::clicked, this, [this] {
    // An empty save function counts as a failed save, and the dialog rejects.
    if (m_save && m_save()) accept();
    else reject();
  });
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(saveExit);
  buttons->addWidget(exit);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(buttons);
}

}  // namespace editor
