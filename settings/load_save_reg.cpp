#include "settings/load_save_reg.h"

namespace settings {

CLoadSaveReg::CLoadSaveReg(Program program, ProgramSettings& target)
    : m_program(program), m_settings(target) {}
CLoadSaveReg::~CLoadSaveReg() = default;
bool CLoadSaveReg::Load() { return false; }
bool CLoadSaveReg::Save() { return false; }

}  // namespace settings
