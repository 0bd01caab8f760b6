// The editor frame's enable flags as a table: each row is a run of events from a fresh
// model and every command flag that is on afterwards, written out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/morvik_flags.h"

namespace editor {
namespace {

using F = EditorFlag;

// The order of this array is the order OnFlags reports in, so every expected list below must name
// its flags in this same order. F::Always is left out here and checked on its own after each row.
constexpr F kAllFlags[] = {F::Open,       F::SaveAs,      F::Delete,     F::GetPhotoMessage, F::Next,
                           F::Previous,   F::Original,    F::AutoImage,  F::SideBySide,      F::ManualView,
                           F::Adjust,     F::Rotate,      F::Resize,     F::Properties,      F::Print,
                           F::PrintPreview, F::Sharpen,   F::Tones,      F::AutoColour,      F::AutoContrast,
                           F::AutoLevels, F::ZoomIn,      F::ZoomOut,    F::Crop,            F::RedEye,
                           F::Undo,       F::Reset};

// Walks kAllFlags and keeps each flag IsOn reports. The result follows table order, so one vector
// comparison checks both which flags are on and that none is missing or extra.
std::vector<F> OnFlags(const CMorvikFlags& flags) {
  std::vector<F> on;
  for (F f : kAllFlags) {
    if (flags.IsOn(f)) on.push_back(f);
  }
  return on;
}

// The events of a photo handed over and read: no message, no neighbours.
void HandOver(CMorvikFlags& f) {
  // A read photo with no message. After this Tones and the zoom commands are on, and Get Photo
  // Message stays off.
  f.OnImageLoaded(true, false);
  f.OnImageOpened();
  // No neighbours on either side, so Next and Previous end up off. Until this call a load leaves
  // both on, as the unreadable-file and Reset Image rows show.
  f.OnNeighboursKnown(false, false);
}

// One table row. The events label is printed when a row fails, run replays the events on a fresh
// model, and on lists the expected flags in kAllFlags order.
struct FlagCase {
  const char* events;
  std::function<void(CMorvikFlags&)> run;
  std::vector<F> on;
  bool changedSinceSave;
};

TEST(MorvikFlags, EventsSwitchTheCommands) {
  const FlagCase cases[] = {
      {"nothing handed over", [](CMorvikFlags& f) { f.OnBecameBlank(); }, {F::Open}, false},
      {"hand-over read", HandOver,
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn,
        F::ZoomOut},
       false},
      {"hand-over with a message, between two photos",
       [](CMorvikFlags& f) {
         // The second argument true is what turns Get Photo Message on in this row.
         f.OnImageLoaded(true, true);
         f.OnImageOpened();
         // Both neighbours known, so Next and Previous both stay on.
         f.OnNeighboursKnown(true, true);
       },
       {F::Open, F::SaveAs, F::Delete, F::GetPhotoMessage, F::Next, F::Previous, F::AutoImage, F::SideBySide,
        F::Adjust, F::Rotate, F::Resize, F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::Tones,
        F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn, F::ZoomOut},
       false},
      {"a file that could not be read", [](CMorvikFlags& f) { f.OnImageLoaded(false, false); },
       {F::Open, F::SaveAs, F::Delete, F::Next, F::Previous, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate,
        F::Resize, F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::AutoColour, F::AutoContrast,
        F::AutoLevels},
       false},
      {"Auto Image",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         // Once Auto Image is shown, AutoImage goes off while Original, Undo and Reset come on,
         // and changedSinceSave becomes true.
         f.OnAutoImageShown();
       },
       {F::Open, F::SaveAs, F::Delete, F::Original, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn,
        F::ZoomOut, F::Undo, F::Reset},
       true},
      {"Grayscale",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         // Editing the committed plan turns AutoImage back on, and showing the manual view enables
         // ManualView.
         f.OnPlanEdited();
         f.OnManualViewShown();
       },
       {F::Open, F::SaveAs, F::Delete, F::Original, F::AutoImage, F::SideBySide, F::ManualView, F::Adjust, F::Rotate,
        F::Resize, F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast,
        F::AutoLevels, F::ZoomIn, F::ZoomOut, F::Undo, F::Reset},
       true},
      {"Grayscale, Undo",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         f.OnPlanEdited();
         f.OnManualViewShown();
         // Undo switches off only its own command: Reset, ManualView and changedSinceSave all stay
         // as in the Grayscale row.
         f.OnUndone();
       },
       {F::Open, F::SaveAs, F::Delete, F::Original, F::AutoImage, F::SideBySide, F::ManualView, F::Adjust, F::Rotate,
        F::Resize, F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast,
        F::AutoLevels, F::ZoomIn, F::ZoomOut, F::Reset},
       true},
      {"Side by side, Original",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         f.OnSideBySideShown();
         // Unlike the Auto Image row, this commit followed by these two views leaves
         // changedSinceSave false. Original goes off once it is shown, while Undo and Reset stay
         // on.
         f.OnOriginalShown();
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn,
        F::ZoomOut, F::Undo, F::Reset},
       false},
      {"a selection drawn",
       [](CMorvikFlags& f) {
         HandOver(f);
         // A selection enables exactly Crop and RedEye on top of the hand-over set.
         f.OnSelectionChanged(true);
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn,
        F::ZoomOut, F::Crop, F::RedEye},
       false},
      {"Crop after a commit",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         f.OnSelectionChanged(true);
         // Cropping drops Crop, RedEye and Undo but keeps Reset, and it marks the photo changed.
         f.OnCropped();
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn,
        F::ZoomOut, F::Reset},
       true},
      {"Red Eye Removal after a commit",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         f.OnSelectionChanged(true);
         // Unlike Crop, Red Eye Removal leaves Undo on, and Crop and RedEye go off as well.
         f.OnRedEyeRemoved();
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn,
        F::ZoomOut, F::Undo, F::Reset},
       true},
      {"a selection dropped, a turn",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnSelectionChanged(true);
         f.OnSelectionDropped();
         // Dropping the selection removes Crop and RedEye. The turn then marks the photo changed
         // without enabling Undo or Reset.
         f.OnImageEdited();
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn,
        F::ZoomOut},
       true},
      {"zoomed in to 3.0",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnZoomedIn(2.9f);
         // 2.9 leaves Zoom In on, but 3.0 switches it off, so 3.0 is where zooming in stops. Zoom
         // Out stays on throughout.
         f.OnZoomedIn(3.0f);
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomOut},
       false},
      {"zoomed out to 0.2, one step back in",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnZoomedOut(0.2f);
         // 0.2 switches Zoom Out off, and the single step in to 0.3 turns it back on.
         f.OnZoomedIn(0.3f);
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn,
        F::ZoomOut},
       false},
      {"zoomed out to 0.2",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnZoomedOut(0.2f);
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize, F::Properties,
        F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels, F::ZoomIn},
       false},
      {"Grayscale, Save",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         f.OnPlanEdited();
         f.OnManualViewShown();
         // Saving clears changedSinceSave and drops Original, Undo and Reset. ManualView stays on.
         f.OnSaved();
       },
       {F::Open, F::SaveAs, F::Delete, F::AutoImage, F::SideBySide, F::ManualView, F::Adjust, F::Rotate, F::Resize,
        F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels,
        F::ZoomIn, F::ZoomOut},
       false},
      {"Auto Image, Reset Image (the file read again)",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         f.OnAutoImageShown();
         f.OnImageLoaded(true, false);
         // The reload turns Next and Previous back on, since the neighbours are not known again
         // yet. Undo, Reset and changedSinceSave survive the reset.
         f.OnResetImage();
       },
       {F::Open, F::SaveAs, F::Delete, F::Next, F::Previous, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate,
        F::Resize, F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast,
        F::AutoLevels, F::ZoomIn, F::ZoomOut, F::Undo, F::Reset},
       true},
      {"Auto Image, the last photo deleted",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         f.OnAutoImageShown();
         // Going blank leaves only Open on, but changedSinceSave stays true, because only a save
         // clears it.
         f.OnBecameBlank();
       },
       {F::Open},
       true},
      {"Next onto the last photo",
       [](CMorvikFlags& f) {
         f.OnImageLoaded(true, true);
         f.OnImageOpened();
         f.OnNeighboursKnown(true, true);
         f.OnImageLoaded(true, false);
         // The second load, with no message, drops Get Photo Message. Moving forward with no
         // further photo turns Next off, while Previous stays on.
         f.OnMovedForward(false);
       },
       {F::Open, F::SaveAs, F::Delete, F::Previous, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize,
        F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels,
        F::ZoomIn, F::ZoomOut},
       false},
      {"Previous onto the first photo",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnNeighboursKnown(false, true);
         f.OnImageLoaded(true, false);
         // Mirror of the row above: moving back with nothing before it turns Previous off. Next
         // stays on from the reload.
         f.OnMovedBack(false);
       },
       {F::Open, F::SaveAs, F::Delete, F::Next, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize,
        F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels,
        F::ZoomIn, F::ZoomOut},
       false},
      {"Auto Image, the adjustment dialog opened",
       [](CMorvikFlags& f) {
         HandOver(f);
         f.OnPlanCommitted();
         f.OnAutoImageShown();
         // Opening the adjustment dialog turns AutoImage back on while keeping Original, Undo and
         // Reset from the Auto Image row.
         f.OnAdjustDialogOpened();
       },
       {F::Open, F::SaveAs, F::Delete, F::Original, F::AutoImage, F::SideBySide, F::Adjust, F::Rotate, F::Resize,
        F::Properties, F::Print, F::PrintPreview, F::Sharpen, F::Tones, F::AutoColour, F::AutoContrast, F::AutoLevels,
        F::ZoomIn, F::ZoomOut, F::Undo, F::Reset},
       true},
  };
  // Each row starts from a freshly built CMorvikFlags, so no row's events leak into the next.
  for (const FlagCase& c : cases) {
    CMorvikFlags flags;
    c.run(flags);
    EXPECT_EQ(OnFlags(flags), c.on) << c.events;
    EXPECT_EQ(flags.changedSinceSave, c.changedSinceSave) << c.events;
    // The Always flag must hold in every row, even the blank one.
    EXPECT_TRUE(flags.IsOn(F::Always)) << c.events;
  }
}

// Loading says whether the display must start again in Original: only when the three view
// commands were all on or all off.
TEST(MorvikFlags, LoadingResetsTheViewsOnlyWhenTheyTellNothing) {
  // The three view flags set before the load, and whether OnImageLoaded should report that the
  // display starts again in Original.
  struct ViewCase {
    bool original, autoImage, sideBySide;
    bool reset;
  };
  // Only the all-off and all-on rows reset. Each mixed combination, with one or two flags on,
  // keeps the views as they were.
  const ViewCase cases[] = {{false, false, false, true}, {true, true, true, true},   {false, true, true, false},
                            {true, false, true, false},  {true, true, false, false}, {true, false, false, false}};
  for (const ViewCase& c : cases) {
    CMorvikFlags flags;
    flags.original = c.original;
    flags.autoImage = c.autoImage;
    flags.sideBySide = c.sideBySide;
    // The return value is the reset answer. The photo is read and carries no message.
    EXPECT_EQ(flags.OnImageLoaded(true, false), c.reset) << c.original << c.autoImage << c.sideBySide;
    if (c.reset) {
      EXPECT_FALSE(flags.original);
      // After a reset, Original is off and both AutoImage and SideBySide are on, whatever they
      // were before.
      EXPECT_TRUE(flags.autoImage && flags.sideBySide);
    } else {
      // Without a reset, the load must leave all three view flags exactly as they were set.
      EXPECT_EQ(flags.original, c.original);
      EXPECT_EQ(flags.autoImage, c.autoImage);
      EXPECT_EQ(flags.sideBySide, c.sideBySide);
    }
  }
}

}  // namespace
}  // namespace editor
