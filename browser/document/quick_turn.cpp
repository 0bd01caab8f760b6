#include "browser/document/quick_turn.h"

#include "photofile/lossless_turn.h"

namespace browser {

namespace {

// Writes the turned photo over path: a lossless turn of the file where it can be.
void SaveTurnedPhoto(QuickTurnJob& job, imagekit::CImage& photo, tandrel::StatusList& failures) {
  // A JPEG that a save would write back at the same size is turned block by block, so
  // it loses nothing however often it is turned; the rest is saved as before.
  if (photofile::SaveWouldKeepJpeg(job.path, photo, job.output)) {
    const photofile::QuarterTurn quarter = job.turn == QuickTurn::Clockwise       ? photofile::QuarterTurn::Clockwise
                                           : job.turn == QuickTurn::AntiClockwise ? photofile::QuarterTurn::AntiClockwise
                                                                                  : photofile::QuarterTurn::HalfTurn;
    switch (photofile::TurnJpegFileLosslessly(job.path, quarter)) {
      case photofile::LosslessTurnResult::Turned:
        photofile::RememberOutputFormat(job.path, job.output);  // as the save would have
        return;
      case photofile::LosslessTurnResult::WriteFailed:
        // "Cannot Save File"; the write is atomic: the photo is as it was.
        failures.push_back(
            tandrel::Status(tandrel::StatusCode::CannotWrite, job.path, "the turned photo cannot be written"));
        return;
      case photofile::LosslessTurnResult::NotLossless:
        break;  // a size whose edge blocks cannot turn: encoded again below
    }
  }
  // Saves are atomic: a failed one ("Cannot Save File") leaves the photo as it was.
  photofile::SaveOutcome outcome;
  const bool saved =
      photofile::SaveImageFile(job.path, job.path, photo, job.output, job.jpegQuality, &outcome);
  failures.insert(failures.end(), outcome.failures.begin(), outcome.failures.end());
  if (!saved) failures.push_back(photofile::SaveFailure(job.path, outcome));
}

}  // namespace

void RunQuickTurn(QuickTurnJob& job, imagekit::CImage& photo, QuickTurnResult& result) {
  result.turned = job.turn == QuickTurn::Clockwise       ? photo.RotateRight()
                  : job.turn == QuickTurn::AntiClockwise ? photo.RotateLeft()
                                                         : photo.Rotate180();
  if (result.turned) SaveTurnedPhoto(job, photo, result.failures);
  if (job.makeThumbnail && job.index != nullptr) {
    result.haveThumbnail = GetThumbnail(*job.index, job.folder, job.name, job.spec, result.thumbnail);
  }
}

}  // namespace browser
