/*
 * Implements CRegistry over a shared registry::Database. Connect checks the root and the computer
 * name and obtains the database. OpenKey opens or creates one subkey and records its id, access
 * and information, and the value methods work on that key. Calls must come in order: without
 * Connect, Open fails with an invalid handle, and without an open key every value call fails the
 * same way. Each member except Close ends through Fail or Succeed, so GetLastError holds the
 * outcome of the latest such call. Exceptions are caught and turned into error numbers.
 */
#include "settings/registry.h"
#include "platform/text/ascii_case.h"

#include <unistd.h>

#include <cstring>
#include <string_view>

namespace settings {
namespace {

std::string ThisComputerName() {
  char name[256] = {};
  // gethostname gets one byte less than the zeroed buffer, so the name stays zero-terminated even
  // when it is cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

bool SameComputer(std::string_view a, std::string_view b) {
  return textcase::EqualsIgnoringAsciiCase(a, b);
}

}  // namespace

const char* RootKeyText(RootKey root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_PERFORMANCE_DATA: return "HKEY_PERFORMANCE_DATA";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    case HKEY_DYN_DATA: return "HKEY_DYN_DATA";
    default: return "Unknown";
  }
}

CRegistry::CRegistry(std::string databasePath) : m_databasePath(std::move(databasePath)) {}

CRegistry::~CRegistry() { Close(); }

bool CRegistry::Fail(uint32_t error) {
  m_lastError = error;
  return false;
}

bool CRegistry::Succeed() {
  m_lastError = registry::kSuccess;
  return true;
}

bool CRegistry::Connect(RootKey root, const char* computerName) {
  try {
    // The old connection and key are dropped before any check, so a failed Connect leaves the
    // object unconnected rather than still on the old root.
    Close();
    m_db.reset();
    m_computerName.clear();
    m_rootKeyName.clear();
    if (root != HKEY_LOCAL_MACHINE && root != HKEY_CURRENT_USER) return Fail(registry::kInvalidHandle);
    const std::string local = ThisComputerName();
    if (computerName) {
      // The current user's root is used as it is: it has no computer.
      if (root == HKEY_CURRENT_USER) return Fail(registry::kInvalidHandle);
      std::string_view asked = computerName;
      while (asked.starts_with('\\')) asked.remove_prefix(1);
      if (!asked.empty() && !SameComputer(asked, local)) return Fail(registry::kBadNetPath);
    }
    const std::string path = m_databasePath.empty() ? registry::DefaultPath() : m_databasePath;
    if (registry::Status s = registry::Database::Shared(path, &m_db); s != registry::kSuccess)
      return Fail(s);
    m_root = root == HKEY_LOCAL_MACHINE ? registry::Root::LocalMachine : registry::Root::CurrentUser;
    // The name is recorded as the caller gave it, backslashes included; with no name given, this
    // computer's host name is recorded.
    m_computerName = computerName && *computerName ? std::string(computerName) : local;
    m_rootKeyName = RootKeyText(root);
    return Succeed();
  } catch (...) {
    return Fail(registry::kExceptionInService);
  }
}

bool CRegistry::OpenKey(const char* subKey, uint32_t access, bool create, const char* className,
                        uint32_t* disposition) {
  try {
    if (!m_db) return Fail(registry::kInvalidHandle);
    const std::string path = subKey ? subKey : "";
    registry::KeyId key = 0;
    bool created = false;
    registry::Status s = create ? m_db->CreateKey(m_root, path, className ? className : "", &key, &created)
                                : m_db->OpenKey(m_root, path, &key);
    // A read-only store cannot grant the right to write, nor create.
    if (s == registry::kSuccess && (create || (access & KEY_SET_VALUE)) && m_db->readOnly())
      s = registry::kAccessDenied;
    if (s != registry::kSuccess) return Fail(s);
    registry::KeyInfo info;
    // A created key's information is not queried, so after Create the recorded class name and
    // statistics stay at their empty defaults.
    if (!create) {
      if (s = m_db->QueryInfo(key, &info); s != registry::kSuccess) return Fail(s);
    }
    // The previous key is closed only after the new one has been reached, so a failed Open or
    // Create keeps the key that was already open.
    if (m_keyOpen) Close();
    m_key = key;
    m_keyOpen = true;
    m_access = access;
    m_subKeyName = path;
    m_info = std::move(info);
    if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return Succeed();
  } catch (...) {
    return Fail(registry::kExceptionInService);
  }
}

bool CRegistry::Open(const char* subKey, uint32_t access) {
  return OpenKey(subKey, access, false, nullptr, nullptr);
}

bool CRegistry::Create(const char* subKey, const char* className, uint32_t, uint32_t access,
                       const void*, uint32_t* disposition) {
  if (!subKey) return Fail(registry::kInvalidParameter);
  return OpenKey(subKey, access, true, className, disposition);
}

bool CRegistry::GetStringValue(const char* name, std::string& text) {
  // Cleared before any check, so every failure path returns the text empty.
  text.clear();
  if (!name) return Fail(registry::kInvalidParameter);
  if (!m_keyOpen) return Fail(registry::kInvalidHandle);
  // The access mask is checked here rather than in the database. KEY_READ (0x20019) has the 0x0001
  // bit and KEY_WRITE (0x20006) does not, so a key opened or created for writing cannot be read.
  if (!(m_access & KEY_QUERY_VALUE)) return Fail(registry::kAccessDenied);
  try {
    std::vector<uint8_t> data;
    registry::ValueType type = registry::ValueType::None;
    // The stored type is not checked: any value that fits is returned as text.
    const registry::Status s = m_db->QueryValue(m_key, name, kStringBufferBytes, &type, &data);
    if (s != registry::kSuccess) return Fail(s);
    // An empty value has no buffer at all (data() may be null): the text stays empty.
    if (!data.empty()) {
      const auto* bytes = reinterpret_cast<const char*>(data.data());
      // strnlen stops at the first zero byte or at the end of the buffer, so a REG_SZ value loses
      // its terminator and a value without one is still bounded.
      text.assign(bytes, ::strnlen(bytes, data.size()));
    }
    return Succeed();
  } catch (...) {
    text.clear();
    return Fail(registry::kOutOfMemory);
  }
}

bool CRegistry::SetStringValue(const char* name, const std::string& text) {
  if (!name) return Fail(registry::kInvalidParameter);
  if (!m_keyOpen) return Fail(registry::kInvalidHandle);
  if (!(m_access & KEY_SET_VALUE)) return Fail(registry::kAccessDenied);
  try {
    const char* bytes = text.c_str();
    // strlen is used rather than size(), so text after an embedded zero byte is dropped. The
    // stored length counts the terminator: "90" is stored as 3 bytes.
    const std::size_t length = std::strlen(bytes) + 1;  // with the terminating zero
    const registry::Status s = m_db->SetValue(
        m_key, name, registry::ValueType::Sz,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes), length));
    return s == registry::kSuccess ? Succeed() : Fail(s);
  } catch (...) {
    return Fail(registry::kOutOfMemory);
  }
}

bool CRegistry::GetBinaryValue(const char* name, std::vector<uint8_t>& data, std::size_t limit) {
  data.clear();
  if (!name) return Fail(registry::kInvalidParameter);
  if (!m_keyOpen) return Fail(registry::kInvalidHandle);
  if (!(m_access & KEY_QUERY_VALUE)) return Fail(registry::kAccessDenied);
  try {
    const registry::Status s = m_db->QueryValue(m_key, name, limit, nullptr, &data);
    // Cleared on failure so that a value over the limit leaves no partial data behind.
    if (s != registry::kSuccess) data.clear();
    return s == registry::kSuccess ? Succeed() : Fail(s);
  } catch (...) {
    data.clear();
    return Fail(registry::kOutOfMemory);
  }
}

bool CRegistry::SetBinaryValue(const char* name, std::span<const uint8_t> data) {
  if (!name) return Fail(registry::kInvalidParameter);
  if (!m_keyOpen) return Fail(registry::kInvalidHandle);
  if (!(m_access & KEY_SET_VALUE)) return Fail(registry::kAccessDenied);
  try {
    const registry::Status s = m_db->SetValue(m_key, name, registry::ValueType::Binary, data);
    return s == registry::kSuccess ? Succeed() : Fail(s);
  } catch (...) {
    return Fail(registry::kOutOfMemory);
  }
}

bool CRegistry::Close() {
  // Forgets only the key. m_lastError and the database connection are kept, so another Open works
  // without a new Connect.
  m_keyOpen = false;
  m_key = 0;
  m_access = 0;
  m_subKeyName.clear();
  m_info = registry::KeyInfo();
  return true;
}

}  // namespace settings
