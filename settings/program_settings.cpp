/*
 * Fills in the defaults that depend on the machine at run time, and keeps one settings object that
 * is built on the first call to Settings.
 */
#include "settings/program_settings.h"

#include "settings/platform_defaults.h"

namespace settings {

ProgramSettings ProgramSettings::Defaults() {
  ProgramSettings s;
  s.directory = HomeFolder();
  s.directoryPath = HomeFolder();
  s.install = ProgramFolder();
  s.paintProgram = DefaultPaintProgram();
  return s;
}

ProgramSettings& Settings() {
  static ProgramSettings settings = ProgramSettings::Defaults();
  return settings;
}

}  // namespace settings
