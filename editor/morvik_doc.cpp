// CMorvikDoc: reading a file and making it current, the plans, moving through the folder,
// Open and Delete.
#include "editor/morvik_doc.h"

#include <cstdio>
#include <optional>

#include "editor/layout_rects.h"
#include "platform/imagekit/codec_memory.h"
#include "settings/auto_image_settings.h"
#include "photofile/path_text.h"
#include "platform/text/ascii_case.h"
#include "settings/program_settings.h"

namespace editor {

namespace {

// Lower-casing lets "JPG" and "jpg" match the same editor extension.
std::string LowerExtension(const std::string& path) { return textcase::LowerAscii(photofile::NameExtension(path)); }

}  // namespace

CMorvikDoc::CMorvikDoc() { ResetPlan(); }

// Every new image starts from the stored auto-image settings and empty plans, not from the
// previous image's edits.
void CMorvikDoc::ResetPlan() {
  ResetZoom();
  m_settings = settings::StoredAutoImageSettings(settings::Settings());
  m_plans.Reset();
  m_layout.SetOriginalShown(false);
}

void CMorvikDoc::CommitPlan() {
  m_plans.Commit();
  m_flags.OnPlanCommitted();
}

void CMorvikDoc::ResetZoom() {
  m_layout.ResetZoom();
  m_flags.OnZoomReset(m_images.HasImage());
}

// Returns false only when the file does not exist; a refused or unreadable file still returns
// true, leaving the document blank.
bool CMorvikDoc::OpenAtStartUp(const std::string& path) {
  // The one look at the handed-over file: whether it exists, and whether it can be read.
  const FileCheck check = CheckFile(path);
  if (!check.exists) {
    m_strCurrentImagePath.clear();
    m_flags.OnBecameBlank();
    ShowImage(DisplayMode::Blank);
    return false;
  }
  // A picture refused for its size leaves the blank document; the hand-over is used up.
  if (!LoadChecked(path, LowerExtension(path), check, true)) return true;
  m_flags.OnImageOpened();
  const FolderNeighbours neighbours = FindFolderNeighbours(path);
  m_flags.OnNeighboursKnown(!neighbours.next.empty(), !neighbours.previous.empty());
  return true;
}

bool CMorvikDoc::LoadImageFile(const std::string& path) {
  return LoadChecked(path, LowerExtension(path), CheckFile(path));
}

bool CMorvikDoc::LoadChecked(const std::string& path, const std::string& lowerExtension, const FileCheck& check,
                             bool preview) {
  m_pHooks->BeginWaitCursor();
  // With no poster, whether because preview is off or because the hooks give none, the read below
  // runs without a preview.
  const CMorvikDocHooks::GuiPoster poster = preview ? m_pHooks->GuiThreadPoster() : CMorvikDocHooks::GuiPoster();
  CEditorImages::ReadOutcome outcome;
  if (poster) {
    // The picture is fitted as the single views fit it once the plans and zoom are reset below.
    CDisplayLayout layout = m_layout;
    layout.ResetZoom();
    const float availableWidth = static_cast<float>(layout.ClientWidth()) * layout.ZoomFactor() - 40.0f;
    const float availableHeight = static_cast<float>(layout.ClientHeight()) * layout.ZoomFactor() - 40.0f;
    const DisplayFit fit = [availableWidth, availableHeight](int width, int height, int& shownWidth,
                                                             int& shownHeight) {
      return FitImageSize(width, height, availableWidth, availableHeight, shownWidth, shownHeight);
    };
    // Each load bumps m_nPreviewRead in both branches, so a full-size completion from an earlier
    // read no longer matches and is ignored once the user has moved on.
    const uint64_t read = ++m_nPreviewRead;
    outcome = m_images.ReadShowingPreview(path, lowerExtension, check, fit, [this, poster, read] {
      // The completion is handed to the poster, so FinishFullSize runs there and not on the
      // decoding side.
      poster([this, read] {
        if (read == m_nPreviewRead) FinishFullSize();
      });
    });
  } else {
    ++m_nPreviewRead;
    outcome = m_images.Read(path, lowerExtension, check);
  }
  if (outcome.problem) m_pHooks->Report(*outcome.problem);
  // Other problems are reported, but the image is still shown.
  if (outcome.problem && (outcome.problem->kind == DocProblemKind::TooLargeToOpen ||
                          outcome.problem->kind == DocProblemKind::CannotRead)) {
    // Nothing was read: the document has no image, as after deleting the last one.
    m_strCurrentImagePath.clear();
    ResetPlan();
    BecomeBlank();
    m_pHooks->EndWaitCursor();
    return false;
  }
  ClearSelection();
  // The path is set before StartFolder so the remembered folder becomes the new image's folder.
  m_strCurrentImagePath = path;
  m_strLastFolder = StartFolder();
  ResetPlan();
  const bool message = !path.empty() && m_pHooks->ProbePhotoMessage(path);
  // When OnImageLoaded returns true, the view switches to Original mode before the first show.
  if (m_flags.OnImageLoaded(m_images.HasImage(), message)) m_layout.SetMode(DisplayMode::Original);
  ShowImage(m_layout.Mode());
  // The full-size decode starts only after the first show, so that show can use the screen-sized
  // picture.
  m_images.StartFullSize();
  m_pHooks->EndWaitCursor();
  return true;
}

void CMorvikDoc::FinishFullSize() {
  m_images.SettleFullSize();
  // The problem is taken out, so it is reported once.
  if (const std::optional<DocProblem> problem = m_images.TakeFullSizeProblem()) {
    // As a read that failed at once: reported, and the document left without an image.
    m_pHooks->Report(*problem);
    m_strCurrentImagePath.clear();
    ResetPlan();
    BecomeBlank();
    return;
  }
  // Only a canvas composed from the preview is composed again, now from the full size.
  if (m_images.CanvasFromPreview()) ShowImage(m_layout.Mode());
  imagekit::ReleaseCodecMemory();  // the decoder's blocks, freed, go back to the system
}

void CMorvikDoc::ReportFailures(const engine::Failures& failures) {
  for (const tandrel::Status& failure : failures) {
    // Each failure is reported on its own, as an OutOfMemory problem carrying the failure's
    // reason.
    DocProblem problem{DocProblemKind::OutOfMemory, {}};
    problem.reason = failure.reason();
    m_pHooks->Report(problem);
  }
}

void CMorvikDoc::ClearSelection() {
  m_flags.OnSelectionDropped();
  m_pHooks->ClearSelection();
}

void CMorvikDoc::BecomeBlank() {
  m_images.Clear();
  m_flags.OnBecameBlank();
  ClearSelection();
  ShowImage(DisplayMode::Blank);
  // The title no longer names a photo that is gone or was never read.
  m_strTitle = kBlankTitle;
  m_pHooks->SetTitle(m_strTitle);
}

// With both flags already set, only the selection is cleared.
void CMorvikDoc::RerunAutoViews() {
  if (m_images.File().IsValid()) {
    if (!m_flags.autoImage) OnAutoImage();
    else if (!m_flags.sideBySide) OnSideBySide();
  }
  ClearSelection();
}

void CMorvikDoc::OnNextImage() {
  // Neighbours come from the current path; at the end of the folder nothing is loaded, but the
  // views still rerun. A failed load returns at once, since LoadChecked has already made the
  // document blank.
  const FolderNeighbours neighbours = FindFolderNeighbours(m_strCurrentImagePath);
  if (!neighbours.next.empty()) {
    if (!LoadImageFile(neighbours.next)) return;
    m_flags.OnMovedForward(!neighbours.afterNext.empty());
  }
  RerunAutoViews();
}

void CMorvikDoc::OnPreviousImage() {
  const FolderNeighbours neighbours = FindFolderNeighbours(m_strCurrentImagePath);
  if (!neighbours.previous.empty()) {
    if (!LoadImageFile(neighbours.previous)) return;
    m_flags.OnMovedBack(!neighbours.beforePrevious.empty());
  }
  RerunAutoViews();
}

void CMorvikDoc::OnDeleteImage() {
  // Neighbours are found before removal, because a removed name is no longer listed and would have
  // no anchor.
  const FolderNeighbours neighbours = FindFolderNeighbours(m_strCurrentImagePath);
  if (!m_strCurrentImagePath.empty()) {
    const std::string path = m_strCurrentImagePath;
    // The path is cleared first, so even a failed removal leaves no current image path.
    m_strCurrentImagePath.clear();
    // Removes the name itself; a link is removed, not what it points at.
    if (std::remove(path.c_str()) != 0) m_pHooks->Report({DocProblemKind::CannotRemove, path});
  }
  // The next image is preferred; the previous one is used only at the end of the folder, and with
  // neither the document becomes blank.
  if (!neighbours.next.empty()) {
    if (!LoadImageFile(neighbours.next)) return;
    m_flags.OnMovedForward(!neighbours.afterNext.empty());
  } else if (!neighbours.previous.empty()) {
    if (!LoadImageFile(neighbours.previous)) return;
    m_flags.OnMovedBack(!neighbours.beforePrevious.empty());
  }
  if (!neighbours.next.empty() || !neighbours.previous.empty()) {
    RerunAutoViews();
    return;
  }
  BecomeBlank();
}

// "/a/b.jpg" gives "/a", "/b.jpg" gives "/", and a path with no slash falls back to the last
// folder.
std::string CMorvikDoc::StartFolder() const {
  const std::size_t slash = m_strCurrentImagePath.rfind('/');
  if (slash == std::string::npos) return m_strLastFolder;
  return slash == 0 ? std::string("/") : m_strCurrentImagePath.substr(0, slash);
}

void CMorvikDoc::OnOpen() {
  std::string path;
  if (!m_pHooks->PromptOpenImageFile(path)) return;
  OpenImageFile(path);
}

bool CMorvikDoc::OpenImageFile(const std::string& path) {
  const std::string ext = LowerExtension(path);
  // An empty extension is refused without a report; an unsupported one is reported as InvalidFile.
  if (ext.empty()) return false;
  if (!IsEditorImageExtension(ext)) {
    m_pHooks->Report({DocProblemKind::InvalidFile, path});
    return false;
  }
  if (!LoadChecked(path, ext, CheckFile(path))) return false;
  const FolderNeighbours neighbours = FindFolderNeighbours(path);
  m_flags.OnNeighboursKnown(!neighbours.next.empty(), !neighbours.previous.empty());
  m_flags.OnImageOpened();
  RerunAutoViews();
  // After the views rerun, the result is whether File holds a valid image.
  return m_images.File().IsValid();
}

void CMorvikDoc::FollowRename(const std::string& newPath) {
  // The load result is not checked; the neighbour flags are refreshed from the new path either
  // way.
  LoadImageFile(newPath);
  const FolderNeighbours neighbours = FindFolderNeighbours(newPath);
  m_flags.OnNeighboursKnown(!neighbours.next.empty(), !neighbours.previous.empty());
}

}  // namespace editor
