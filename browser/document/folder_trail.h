// The folder trail: the chain of tree item texts from a folder up to the tree's root,
// kept in the settings as "&*Photos*Home*Computer*&" (selected item first, root last).
// Only display texts are stored, so restoring walks the tree by text.
#pragma once

#include <string>
#include <vector>

namespace browser {

// A stored trail taken apart for the walk from the root downwards.
struct FolderTrailSteps {
  std::string rootName;            // the last component: what the root's text must be
  std::vector<std::string> names;  // the components below the root, nearest the root first
  bool tooShort = false;           // nothing below the root component
  bool finalReached = false;       // the selected folder's component was reached within the cap
};

// Takes apart the text before the first "*&" of `trail`: the last component is the
// root's, then up to `maxSteps` components towards the selected folder. The component
// split off a text whose last "*" stands at position 0 or 1 is the final one.
FolderTrailSteps SplitFolderTrail(const std::string& trail, int maxSteps);

// Builds a trail from item texts ordered from the selected item up to the root.
std::string JoinFolderTrail(const std::vector<std::string>& textsUpToRoot);

}  // namespace browser
