/*
 * Reads the PassPhrase value from the settings key on each call and falls back to the built-in
 * default when any step fails.
 */
#include "settings/pass_phrase.h"

#include "settings/registry.h"
#include "settings/setting_table.h"

namespace settings {

std::string ProtectedStorePassPhrase() {
  std::string phrase;
  CRegistry reg;
  if (reg.Connect(HKEY_LOCAL_MACHINE) && reg.Open(kSettingsKey, KEY_READ) &&
      reg.GetStringValue("PassPhrase", phrase))
    return phrase;
  return ProgramSettings().passPhrase;
}

}  // namespace settings
