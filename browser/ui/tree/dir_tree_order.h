// The order of folder names in the tree, as the desktop's file manager sorts them: case
// ignored, runs of digits compared by value ("Trip 2" before "Trip 10").
#pragma once

#include <QCollator>

namespace browser {

QCollator FolderNameCollator();

}  // namespace browser
