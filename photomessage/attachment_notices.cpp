/*
 * Builds the replace question and the text shown for each status the attachment action returns.
 */
#include "photomessage/attachment_notices.h"

#include "photomessage/dlg_message.h"

namespace photomessage {

std::string ReplaceQuestion(const std::string& target) {
  return target + " already exists.\nDo you want to replace it?";
}

std::string NoticeText(const tandrel::Status& notice) {
  // Ok gives empty text, so nothing is shown; codes without a case of their own show their reason
  // unchanged.
  switch (notice.code()) {
    case tandrel::StatusCode::Ok: return {};
    case tandrel::StatusCode::Unsupported:
      return notice.reason() + " is not supported in this version. Please upgrade Tandrel at " + kMakerAddress;
    case tandrel::StatusCode::Stopped:
      return "The attachment \"" + notice.file() + "\" was not opened: " + notice.reason() + ".";
    default: return notice.reason();
  }
}

}  // namespace photomessage
