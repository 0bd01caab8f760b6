// The texts the message windows show when there is no message to show.
#pragma once

namespace photomessage::ui {

// Where the browser's empty text sends the user to encode messages of their own.
inline constexpr const char* kEncodingServiceAddress = "https://messages.tandrel.example";

// The browser's empty text (NoMessageText).
inline constexpr const char* kNoMessageText =
    "No Message Available. Encrypt Your Messages at https://messages.tandrel.example";

// The editor's empty text.
inline constexpr const char* kEditorNoMessageText = "No Message Available.";

}  // namespace photomessage::ui
