// For programs that decode photo after photo: the codec's working memory (a progressive
// JPEG's coefficients, the encoder's output) stays in the heap between photos instead of
// being mapped and faulted in afresh for each one. Photo pixel buffers are recycled by
// the image kit itself. Process-wide (malloc's tuning): call it once, early in main,
// before other threads start.
#pragma once

namespace imagekit {

void KeepCodecMemoryBetweenPhotos();
// Gives the kept memory that is free now back to the system (a long-lived program, once a
// run of photos is over).
void ReleaseCodecMemory();

}  // namespace imagekit
