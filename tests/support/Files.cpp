/*
 * Reads and writes whole test files with direct Win32 calls that bypass the seam, and makes the
 * seam's known-folder lookup report a folder the test chooses. The lookup installed by
 * NameLocalAppData reads a function-static copy of the folder, so calling it again changes what
 * every later lookup returns, whatever folder ID is asked for.
 */
#include "tests/support/Files.h"

#include <cstring>

#include "framework/Platform.h"

namespace lumek::test {

std::string FileBytes(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  ::CloseHandle(file);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  return written == bytes.size();
}

void NameLocalAppData(const std::wstring& folder) {
  static std::wstring named;
  named = folder;
  Platform().SHGetKnownFolderPath = [](REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR* path) {
    // As the system does: a buffer the caller frees.
    const size_t bytes = (named.size() + 1) * sizeof(wchar_t);
    *path = static_cast<PWSTR>(::CoTaskMemAlloc(bytes));
    std::memcpy(*path, named.c_str(), bytes);
    return S_OK;
  };
}

}  // namespace lumek::test
