#include "browser/document/doc_notices.h"

#include "engine/failures.h"

namespace browser {

std::optional<tandrel::Notice> DocumentNotice(const tandrel::Status& status) {
  switch (status.code()) {
    case tandrel::StatusCode::NotFound: return tandrel::Notice{"File Not Found", "", tandrel::MessageIcon::None};
    case tandrel::StatusCode::CannotWrite: return tandrel::Notice{"Cannot Save File", "Error", tandrel::MessageIcon::Stop};
    case tandrel::StatusCode::OutOfMemory: return engine::AllocationNotice(status);
    default: return std::nullopt;
  }
}

}  // namespace browser
