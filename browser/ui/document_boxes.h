// The boxes the browser's windows show for what its document's loads and saves return
// (the texts: browser/document/doc_notices.h). User-interface thread.
#pragma once

#include <optional>

#include "browser/document/doc_notices.h"
#include "platform/messages/message_service.h"

namespace browser {

// Shows the box for what went wrong, if it is one the user is told of.
inline void ShowDocumentBox(const tandrel::Status& status) {
  if (const std::optional<tandrel::Notice> notice = DocumentNotice(status)) tandrel::ShowNotice(*notice);
}

// The same for several, in order.
inline void ShowDocumentBoxes(const tandrel::StatusList& statuses) {
  for (const tandrel::Status& status : statuses) ShowDocumentBox(status);
}

}  // namespace browser
