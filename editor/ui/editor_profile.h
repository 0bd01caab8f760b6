// The editor's per-user framework profile: HKEY_CURRENT_USER "Software\Prof-UIS Application
// Wizard Generated Applications\Morvik", one key per section. It holds the first-run
// marker and the frame's saved placement and bar state. Qt-free; GUI thread only.
#pragma once

#include "settings/user_profile.h"

namespace editor {

inline constexpr char kEditorProfileKey[] = "Software\\Prof-UIS Application Wizard Generated Applications\\Morvik";

class CEditorProfile : public settings::CProfileAt<kEditorProfileKey> {};

}  // namespace editor
