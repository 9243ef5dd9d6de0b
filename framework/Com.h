#pragma once
// COM for the calling thread while an object lives, and a move-only owner
// of one interface pointer.
#include <windows.h>
#include <objbase.h>

#include "framework/Handles.h"

namespace lumek {

// The shell's objects want a single-threaded apartment on a thread that
// has windows. A thread already in another apartment keeps it (the objects
// still work there), and only a successful start is balanced.
class ComApartment {
 public:
  ComApartment() : started_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() {
    if (started_) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool started_;
};

template <typename Interface>
struct ComInterfaceTraits {
  using Handle = Interface*;
  static Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle h) noexcept { h->Release(); }
};
template <typename Interface>
using UniqueComPtr = UniqueHandle<ComInterfaceTraits<Interface>>;

}  // namespace lumek
