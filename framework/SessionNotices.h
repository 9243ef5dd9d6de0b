#pragma once
// The session's changes (locked, unlocked, connected, disconnected) told to a
// window as WM_WTSSESSION_CHANGE, and the state they leave the session in.
#include <windows.h>

namespace lumek {

// Whether anyone can be at the desk: a locked or disconnected session shows
// nothing of the user's desktop and hears nothing of it.
struct SessionPresence {
  bool locked = false;
  bool disconnected = false;
  bool Away() const { return locked || disconnected; }
  bool operator==(const SessionPresence& other) const {
    return locked == other.locked && disconnected == other.disconnected;
  }
};

// The presence after a WM_WTSSESSION_CHANGE with `change` (its wParam); any
// other change (a logon, a remote control) leaves it as it was.
SessionPresence AfterSessionChange(SessionPresence presence, WPARAM change);

// The registration of one window for its session's notices. At logon the
// session's services may not have started yet, and the registration fails
// (RPC_S_INVALID_BINDING): the owner calls Register again until it holds.
class SessionNotices {
 public:
  explicit SessionNotices(HWND window) : window_(window) {}
  // Unregisters a registration that held: each one is paired.
  ~SessionNotices();
  SessionNotices(const SessionNotices&) = delete;
  SessionNotices& operator=(const SessionNotices&) = delete;

  // Registers when not registered yet; true once registered.
  bool Register();
  bool Registered() const { return registered_; }

 private:
  HWND window_;
  bool registered_ = false;
};

}  // namespace lumek
