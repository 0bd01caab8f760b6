// What the editor's canvas shows. The numbers are the view's own mode numbers.
#pragma once

namespace editor {

enum class DisplayMode : int {
  Blank = 0,       // no image: a grey canvas
  Adjusted = 1,    // the image with the current plan applied
  Original = 2,    // the image as it is in memory (rotations, crops included)
  SideBySide = 3,  // original on the left, current plan on the right
  Detail = 5,      // before/after squares of the image centre (sharpen and soften)
};

}  // namespace editor
