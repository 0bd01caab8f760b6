// CRegistry: a small object around the registry (platform/registry) with which the
// programs read and write their settings. It connects to one root, opens or creates
// one subkey, reads and writes text values in it, and keeps the last error number
// (0 after success) so a caller can ask why an operation failed. Nothing is shown to
// the user; callers decide. Instances live on the caller's stack.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/registry/registry_db.h"

namespace settings {

// Root keys, numbered as the Win32 predefined handles. Only HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER are stored on this platform; Connect refuses the others.
using RootKey = uint32_t;
inline constexpr RootKey HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr RootKey HKEY_CURRENT_USER = 0x80000001u;
inline constexpr RootKey HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr RootKey HKEY_USERS = 0x80000003u;
inline constexpr RootKey HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr RootKey HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr RootKey HKEY_DYN_DATA = 0x80000006u;

// Access rights that matter here.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Create dispositions.
inline constexpr uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

// Reads are made into a buffer of this many bytes; longer values count as missing.
// Large enough for any path Linux accepts (PATH_MAX 4096) in the path-valued settings.
inline constexpr std::size_t kStringBufferBytes = 8192;
// Default read limit of binary values.
inline constexpr std::size_t kBinaryLimitBytes = 1 << 20;

class CRegistry {
 public:
  // `databasePath` empty: registry::DefaultPath() at connect time.
  explicit CRegistry(std::string databasePath = {});
  virtual ~CRegistry();
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;

  // Connects to `root` on this computer (`computerName` null, or this computer's name
  // for the local-machine root). HKEY_CURRENT_USER takes no computer name (error 6).
  virtual bool Connect(RootKey root, const char* computerName = nullptr);
  // Opens a subkey of the connected root and queries its information.
  virtual bool Open(const char* subKey, uint32_t access = KEY_READ);
  // Creates or opens a subkey; `disposition` tells which. A null path fails with 87.
  virtual bool Create(const char* subKey, const char* className = "", uint32_t options = 0,
                      uint32_t access = KEY_ALL_ACCESS, const void* security = nullptr,
                      uint32_t* disposition = nullptr);
  // Reads a value of any type that fits kStringBufferBytes, as text up to its first
  // zero byte. On failure `text` is empty. A null name fails with 87.
  virtual bool GetStringValue(const char* name, std::string& text);
  // Writes `text` (up to its first zero byte) as REG_SZ with its terminating zero.
  virtual bool SetStringValue(const char* name, const std::string& text);
  // Binary values, for the programs' window profiles (saved geometry and bar state).
  // A value longer than `limit` bytes fails with 234 and leaves `data` empty.
  virtual bool GetBinaryValue(const char* name, std::vector<uint8_t>& data,
                              std::size_t limit = kBinaryLimitBytes);
  virtual bool SetBinaryValue(const char* name, std::span<const uint8_t> data);
  // Closes the open key and clears the recorded names and statistics.
  virtual bool Close();

  uint32_t GetLastError() const { return m_lastError; }
  const std::string& ComputerName() const { return m_computerName; }
  const std::string& RootKeyName() const { return m_rootKeyName; }
  const std::string& SubKeyName() const { return m_subKeyName; }
  const std::string& ClassName() const { return m_info.className; }
  const registry::KeyInfo& KeyInfo() const { return m_info; }

 private:
  bool Fail(uint32_t error);
  bool Succeed();
  bool OpenKey(const char* subKey, uint32_t access, bool create, const char* className,
               uint32_t* disposition);

  std::string m_databasePath;
  std::shared_ptr<registry::Database> m_db;  // the connected root's store (the thread's kept connection)
  registry::Root m_root = registry::Root::LocalMachine;
  bool m_keyOpen = false;
  registry::KeyId m_key = 0;
  uint32_t m_access = 0;
  uint32_t m_lastError = 0;
  std::string m_computerName;
  std::string m_rootKeyName;
  std::string m_subKeyName;
  registry::KeyInfo m_info;
};

// Name of a root as Connect records it ("HKEY_LOCAL_MACHINE", ..., otherwise "Unknown").
const char* RootKeyText(RootKey root);

}  // namespace settings
