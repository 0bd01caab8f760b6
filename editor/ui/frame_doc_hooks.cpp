#include "editor/ui/frame_doc_hooks.h"

#include <QApplication>
#include <QFileDialog>

#include "dialogs/ui/prompt_save_image_file.h"
#include "editor/ui/dlg_jpeg_options.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/morvik_view.h"
#include "platform/messages/message_service.h"
#include "settings/program_settings.h"

namespace editor {

void CFrameDocHooks::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CFrameDocHooks::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

void CFrameDocHooks::RunBusy(const std::function<void()>& work, const std::atomic<int>& progress) {
  m_frame.RunBusy(work, progress);
}

void CFrameDocHooks::CanvasChanged() {
  if (m_frame.View() != nullptr) m_frame.View()->OnCanvasChanged();
}

void CFrameDocHooks::SetTitle(const std::string& title) {
  m_frame.setWindowTitle(QString::fromStdString(title) + QStringLiteral(" - Morvik"));
}

void CFrameDocHooks::ClearSelection() {
  if (m_frame.View() != nullptr) m_frame.View()->ClearSelection();
}

void CFrameDocHooks::Report(const DocProblem& problem) {
  // A plain box with OK, but a save that cannot be written is an error with the stop icon,
  // as is memory the engine could not have (caption "ERROR", as the engine always said).
  if (problem.kind == DocProblemKind::CannotSave || problem.kind == DocProblemKind::UnwritableFormat) {
    tandrel::Messages().Show(DocProblemText(problem), "Error", tandrel::MessageIcon::Stop);
  } else if (problem.kind == DocProblemKind::OutOfMemory) {
    tandrel::Messages().Show(DocProblemText(problem), "ERROR", tandrel::MessageIcon::Stop);
  } else {
    tandrel::ShowMessage(DocProblemText(problem));
  }
}

bool CFrameDocHooks::ProbePhotoMessage(const std::string& path) { return m_frame.Reader().ProbePhotoMessage(path); }

bool CFrameDocHooks::PromptOpenImageFile(std::string& path) {
  const QString chosen = QFileDialog::getOpenFileName(
      &m_frame, QStringLiteral("Select Image file"), QString::fromStdString(m_frame.Document().StartFolder()),
      QStringLiteral("Image Files (*.jpg *.jpeg *.tdv *.png *.bmp *.gif *.tif *.tiff *.heic *.heif *.avif *.webp "
                     "*.cr2 *.cr3 *.nef *.arw *.orf *.rw2 *.raf *.pef *.dng);;All Files (*)"));
  if (chosen.isEmpty()) return false;
  path = chosen.toStdString();
  return true;
}

bool CFrameDocHooks::PromptSaveImageFile(std::string& path, int& type) {
  // The dialog starts in the photo's folder with the proposed name, not in the program's
  // working folder.
  const std::string folder = m_frame.Document().StartFolder();
  std::string proposal = path;
  if (!folder.empty()) {
    const std::size_t slash = proposal.rfind('/');
    if (slash != std::string::npos) proposal.erase(0, slash + 1);
    proposal = (folder == "/" ? folder : folder + "/") + proposal;
  }
  if (!dialogs::PromptSaveImageFile(proposal, &type, &m_frame)) return false;
  path = proposal;
  return true;
}

bool CFrameDocHooks::RunJpegOptions() {
  settings::ProgramSettings& s = settings::Settings();
  DlgJPEGOptions dialog(s.jpegQuality, &m_frame);
  if (dialog.exec() != QDialog::Accepted) {
    m_saveCancelled = true;
    return false;
  }
  // For this run only: the editor never writes JPEGQuality to the settings store.
  s.jpegQuality = dialog.Quality();
  return true;
}

CMorvikDocHooks::GuiPoster CFrameDocHooks::GuiThreadPoster() {
  // Posted to the frame, whose object outlives the document (a member): the work is run
  // by its event loop, or dropped with the frame.
  CMainFrame* frame = &m_frame;
  return [frame](std::function<void()> work) {
    QMetaObject::invokeMethod(
        frame,
        [frame, work = std::move(work)] {
          work();
          frame->ApplyFlags();
        },
        Qt::QueuedConnection);
  };
}

}  // namespace editor
