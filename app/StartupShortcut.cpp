/*
 * Manages a Lumek.lnk shortcut in a startup folder through the shell link COM object. Target loads
 * the file into a fresh IShellLinkW through its IPersistFile and reads the stored path. State
 * compares that path with the exe path, and Create and Remove act on State. Target and Create each
 * open a ComApartment for their own length.
 */
#include "app/StartupShortcut.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <utility>

#include "framework/Application.h"
#include "framework/Com.h"
#include "framework/Strings.h"
#include "framework/TextRules.h"

namespace lumek {

namespace {

// Returns an empty pointer when the shell link object cannot be made; every caller tests it before
// use.
UniqueComPtr<IShellLinkW> NewShellLink() {
  IShellLinkW* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link)))) {
    return UniqueComPtr<IShellLinkW>();
  }
  return UniqueComPtr<IShellLinkW>(link);
}

UniqueComPtr<IPersistFile> FileOf(IShellLinkW* link) {
  IPersistFile* file = nullptr;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    return UniqueComPtr<IPersistFile>();
  }
  return UniqueComPtr<IPersistFile>(file);
}

bool SamePath(const std::wstring& a, const std::wstring& b) { return FoldedPath(a) == FoldedPath(b); }

}  // namespace

StartupShortcut::StartupShortcut(std::wstring folder, std::wstring exePath)
    : exePath_(std::move(exePath)), path_(std::move(folder) + L"\\Lumek.lnk") {}

std::wstring StartupShortcut::UserStartupFolder() {
  wchar_t* folder = nullptr;
  std::wstring result;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Startup, KF_FLAG_DEFAULT, nullptr, &folder))) result = folder;
  // Freed whether or not the call succeeded, as the shell asks.
  ::CoTaskMemFree(folder);
  return result;
}

std::wstring StartupShortcut::Target() const {
  // With no file, COM is skipped altogether and there is no target.
  if (::GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  ComApartment com;
  UniqueComPtr<IShellLinkW> link = NewShellLink();
  UniqueComPtr<IPersistFile> file = link ? FileOf(link.get()) : UniqueComPtr<IPersistFile>();
  if (!file || FAILED(file.get()->Load(path_.c_str(), STGM_READ))) return {};
  // A long path is kept whole in the shortcut; the buffer takes the longest the system allows.
  std::wstring target(32768, L'\0');
  // SLGP_RAWPATH asks for the stored path as it is; any result but S_OK gives an empty target.
  if (link.get()->GetPath(&target[0], static_cast<int>(target.size()), nullptr, SLGP_RAWPATH) != S_OK) return {};
  // Cuts the buffer back at the first terminator the call wrote.
  target.resize(target.find(L'\0'));
  return target;
}

StartupShortcutState StartupShortcut::State() const {
  if (::GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES) return StartupShortcutState::Missing;
  // An existing shortcut is ThisProgram only when its target and exePath_ agree after FoldedPath;
  // an unreadable one is compared as an empty target.
  return SamePath(Target(), exePath_) ? StartupShortcutState::ThisProgram : StartupShortcutState::OtherCopy;
}

bool StartupShortcut::Create(const ReplaceQuestion& mayReplaceOther) const {
  switch (State()) {
    case StartupShortcutState::ThisProgram:
      return true;
    case StartupShortcutState::OtherCopy:
      // The question is given the other copy's target; a refusal leaves that shortcut in place and
      // returns false.
      if (!mayReplaceOther(Target())) return false;
      break;
    case StartupShortcutState::Missing:
      break;
  }
  {
    // Scoped so the link objects are released and the apartment is closed before the check below,
    // which opens its own.
    ComApartment com;
    UniqueComPtr<IShellLinkW> link = NewShellLink();
    UniqueComPtr<IPersistFile> file = link ? FileOf(link.get()) : UniqueComPtr<IPersistFile>();
    // Started from the Startup folder, Lumek still finds its settings and sounds beside it.
    if (!file || FAILED(link.get()->SetPath(exePath_.c_str())) ||
        FAILED(link.get()->SetWorkingDirectory(ExtractFileDir(exePath_).c_str())) ||
        FAILED(file.get()->Save(path_.c_str(), TRUE))) {
      return false;
    }
  }
  // Reads the saved file back, so success means it now starts this exe rather than only that Save
  // reported success.
  return State() == StartupShortcutState::ThisProgram;
}

bool StartupShortcut::Remove() const {
  // A missing shortcut, or one for another copy, leaves nothing to remove, so the answer is
  // already true.
  if (State() != StartupShortcutState::ThisProgram) return true;
  return ::DeleteFileW(path_.c_str()) != FALSE;
}

bool StartsWithWindows(const std::wstring& exePath) {
  return StartupShortcut(StartupShortcut::UserStartupFolder(), exePath).State() == StartupShortcutState::ThisProgram;
}

bool ChooseStartWithWindows(bool wanted, const std::wstring& exePath) {
  const StartupShortcut shortcut(StartupShortcut::UserStartupFolder(), exePath);
  if (!wanted) return shortcut.Remove();
  return shortcut.Create([](const std::wstring& otherExe) {
    const std::wstring text = FormatMessageId(IDS_STARTUP_OTHER_COPY, otherExe.c_str());
    // MB_DEFBUTTON2 makes No the default, so Enter keeps the other copy's shortcut.
    return Application->ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  });
}

}  // namespace lumek
