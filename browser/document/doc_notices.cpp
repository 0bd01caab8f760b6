#include "browser/document/doc_notices.h"

#include "engine/failures.h"
#include "photofile/file_names.h"

namespace browser {

std::optional<tandrel::Notice> DocumentNotice(const tandrel::Status& status) {
  switch (status.code()) {
    case tandrel::StatusCode::NotFound: return tandrel::Notice{"File Not Found", "", tandrel::MessageIcon::None};
    case tandrel::StatusCode::CannotWrite: return tandrel::Notice{"Cannot Save File", "Error", tandrel::MessageIcon::Stop};
    case tandrel::StatusCode::OutOfMemory: return engine::AllocationNotice(status);
    // A HEIC, WebP or RAW photo that would have been overwritten: the reason names it.
    case tandrel::StatusCode::Unsupported:
      if (photofile::IsReadOnlyPhotoPath(status.file()))
        return tandrel::Notice{status.reason(), "Error", tandrel::MessageIcon::Stop};
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace browser
