// Loading and saving the program settings (see program_settings.h) from and to the
// registry key HKEY_LOCAL_MACHINE "Software\Tandrel". Every value is REG_SZ text:
// floats "%f", integers "%d"; on reading, text that does not begin with a decimal
// number reads as 0 and a missing or unreadable value takes its default.
//
// The browser and the editor read and write different subsets; the editor's save
// also clears the hand-over (`Filename` written empty, `MessageBox` "0").
#pragma once

#include "platform/status/status.h"
#include "settings/program_settings.h"

namespace settings {

enum class Program { Browser, Editor };

class CLoadSaveReg {
 public:
  explicit CLoadSaveReg(Program program, ProgramSettings& target = Settings());
  virtual ~CLoadSaveReg();

  // Fills the settings object from the registry, creating the key when missing.
  // `Size` is read but the size percentage is set to 100; `PhotoMessage` reads as 0/1.
  // False when the registry cannot be reached or the key neither opened nor created
  // (the values then keep what they held).
  virtual bool Load();
  // Load that never creates the key: false (the values keep what they held) when it
  // cannot be opened for reading.
  bool LoadExisting();

  // Writes this program's values in table order (callers copy the current document's
  // AutoImage values, `Scene` and `Size` into the settings object first). Fails with
  // StatusCode::Unavailable when the registry cannot be reached or a value could not be
  // written, with StatusCode::Failed on an unexpected error (the windows show that one as
  // "Load Registry Fail", caption "ERROR"; see SaveFailureIsShown).
  virtual tandrel::Status Save();

  // Save, limited to the values `reader` reads: what the other program must find stored,
  // without this program's own (the hand-over to the editor). Fails as Save does.
  tandrel::Status SaveReadBy(Program reader);

  Program program() const { return m_program; }

 private:
  bool LoadValues(bool createKey);
  // Writes this program's values that one of `readers` (a ProgramMask) reads.
  tandrel::Status SaveValues(unsigned readers);

  Program m_program;
  ProgramSettings& m_settings;
};

// Whether a failed Save is one the windows report ("Load Registry Fail"); the others
// fail quietly.
inline bool SaveFailureIsShown(const tandrel::Status& saved) { return saved.code() == tandrel::StatusCode::Failed; }

}  // namespace settings
