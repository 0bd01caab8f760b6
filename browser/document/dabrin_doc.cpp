/*
 * Keeps the mode at 0 or 1 and sets the four cell and thumbnail sizes in the same call, so they
 * always match it.
 */
#include "browser/document/dabrin_doc.h"

namespace browser {

void CDabrinDoc::SetThumbnailMode(int mode) {
  m_nThumbnailMode = mode == 0 ? 0 : 1;
  if (m_nThumbnailMode == 1) {
    m_nCellWidth = 150;
    m_nCellHeight = 120;
    m_nThumbnailWidth = 128;
    m_nThumbnailHeight = 96;
  } else {
    m_nCellWidth = 75;
    m_nCellHeight = 68;
    m_nThumbnailWidth = 64;
    m_nThumbnailHeight = 48;
  }
}

}  // namespace browser
