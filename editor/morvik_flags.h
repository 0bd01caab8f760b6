// The editor frame's command enable flags and its unsaved-change mark. The document
// changes them as its commands run; the frame copies them onto its actions after each
// command (a disabled action never runs) and changes the ones the view owns (zoom,
// selection). Plain data, Qt-free.
#pragma once

namespace editor {

struct CMorvikFlags {
  bool open = true;              // never false
  bool saveAs = false;
  bool deleteImage = false;
  bool getPhotoMessage = false;
  bool next = false;
  bool previous = false;
  bool original = false;         // "Original Image"
  bool autoImage = false;        // "Auto Image" and "Image After AutoImage"
  bool sideBySide = false;       // "Original and AutoImage"
  bool manualView = false;       // "Image After Manual Adjustment"
  bool adjust = false;
  bool rotate = false;           // the three turns and "Rotate ..."
  bool resize = false;
  bool properties = false;
  bool print = false;
  bool printPreview = false;
  bool sharpen = false;
  bool tones = false;            // the five conversions
  bool autoColour = false;
  bool autoContrast = false;
  bool autoLevels = false;
  bool zoomIn = false;
  bool zoomOut = false;
  bool crop = false;
  bool redEye = false;
  bool undo = false;
  bool reset = false;

  // True once the image or its adjustments changed after the last load or save; the
  // frame's Exit asks before dropping such changes. Cleared only by Save and Save As.
  bool changedSinceSave = false;

  bool operator==(const CMorvikFlags&) const = default;
};

}  // namespace editor
