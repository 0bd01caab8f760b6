// The browser's boxes for what its document and batch return, shown through the message
// service in force as the windows show them (browser/ui/document_boxes.h), so that a
// test's recorder sees them.
#pragma once

#include "browser/batch/batch_autoimage.h"
#include "browser/document/doc_notices.h"
#include "platform/messages/message_service.h"
#include "platform/status/status.h"

namespace browser::testing {

// Shows the box for what a load or save returned, and gives the value back.
inline tandrel::Status Shown(tandrel::Status status) {
  if (const auto notice = DocumentNotice(status)) tandrel::ShowNotice(*notice);
  return status;
}

// Shows the boxes of what went wrong with one photo of a batch, in order.
inline void ShowPhotoBoxes(const BatchPhotoResult& photo) {
  for (const tandrel::Status& problem : photo.problems) Shown(problem);
}

}  // namespace browser::testing
