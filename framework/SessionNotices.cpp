/*
 * Tracks a session's lock and connection state from session-change codes, and holds one window's
 * registration for those notices, made through the platform table.
 */
#include "framework/SessionNotices.h"

#include <wtsapi32.h>

#include "framework/Platform.h"

namespace lumek {

SessionPresence AfterSessionChange(SessionPresence presence, WPARAM change) {
  switch (change) {
    case WTS_SESSION_LOCK:
      presence.locked = true;
      break;
    case WTS_SESSION_UNLOCK:
      presence.locked = false;
      break;
    case WTS_CONSOLE_DISCONNECT:
    case WTS_REMOTE_DISCONNECT:
      presence.disconnected = true;
      break;
    case WTS_CONSOLE_CONNECT:
    case WTS_REMOTE_CONNECT:
      presence.disconnected = false;
      break;
    default:
      break;
  }
  return presence;
}

SessionNotices::~SessionNotices() {
  if (registered_) Platform().WTSUnRegisterSessionNotification(window_);
}

bool SessionNotices::Register() {
  // A failed attempt leaves registered_ false, so the next call tries again. Once it holds, calls
  // return true without registering twice, which keeps the destructor's single unregister paired.
  if (!registered_) registered_ = Platform().WTSRegisterSessionNotification(window_, NOTIFY_FOR_THIS_SESSION) != FALSE;
  return registered_;
}

}  // namespace lumek
