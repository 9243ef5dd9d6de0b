#pragma once
// Start with Windows: Lumek's shortcut in the user's Startup folder, whose
// shortcuts the shell starts at every sign-in. Nothing is written to the
// registry. Each operation brings COM up on the calling thread (the
// user-interface thread) for its own length.
#include <functional>
#include <string>

namespace lumek {

enum class StartupShortcutState {
  Missing,      // no Lumek.lnk
  ThisProgram,  // Lumek.lnk starts this exe
  OtherCopy,    // Lumek.lnk starts another exe (another copy of Lumek, or one that was moved)
};

class StartupShortcut {
 public:
  // `folder`: the Startup folder; `exePath`: the running exe's full path.
  StartupShortcut(std::wstring folder, std::wstring exePath);

  // The user's Startup folder, empty when the shell cannot tell it.
  static std::wstring UserStartupFolder();

  // The shortcut's full path: the folder and "Lumek.lnk".
  const std::wstring& Path() const { return path_; }
  StartupShortcutState State() const;
  // The exe the shortcut starts; empty when there is none or it cannot be read.
  std::wstring Target() const;

  // Asked with the other exe's path before a shortcut to it is replaced; true replaces it.
  using ReplaceQuestion = std::function<bool(const std::wstring& otherExe)>;
  // Makes the shortcut start this exe in its own folder. True when it does afterwards.
  bool Create(const ReplaceQuestion& mayReplaceOther) const;
  // Removes a shortcut that starts this exe; another copy's stays. True when
  // none starts this exe afterwards.
  bool Remove() const;

 private:
  std::wstring exePath_;
  std::wstring path_;
};

// The options dialog's "Start with Windows" box: checked when the user's
// Startup folder holds a shortcut to this exe.
bool StartsWithWindows(const std::wstring& exePath);

// The box changed to `wanted`: the shortcut is made or removed. A shortcut to
// another copy is replaced only when the user agrees in a box over the
// application that names that copy. True when the box now tells the truth.
bool ChooseStartWithWindows(bool wanted, const std::wstring& exePath);

}  // namespace lumek
