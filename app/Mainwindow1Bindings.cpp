// What the stored description of the main form binds by name: its published
// handlers and its component fields.
#include "app/Mainwindow1.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"
#include "timers/HiTimer.h"
#include "tray/TrayIcon.h"

namespace lumek {

namespace {

// Claims the binding whenever the stored name equals fieldName, even when the component is not a
// T. The dynamic_cast then sets the field to null, and the caller still stops looking.
template <typename T>
bool BindFieldOfType(T*& field, const char* fieldName, const std::string& name, TComponent* component) {
  if (name != fieldName) return false;
  field = dynamic_cast<T*>(component);
  return true;
}

}  // namespace

// Each name here must match the stored description exactly. A handler left out of this table is
// one the description cannot hook up.
std::vector<PublishedMethod> TMainForm1::PublishedMethods() {
  // Wraps a member that takes only the sender into a TNotifyEvent. The lambda captures this, so
  // these handlers must not outlive the form.
  auto notify = [this](void (TMainForm1::*method)(TObject*)) -> PublishedHandler {
    return TNotifyEvent([this, method](TObject* sender) { (this->*method)(sender); });
  };
  // FormClose and the tray icon's handlers take more arguments than a sender, so they get their
  // own event types below instead of notify.
  return {
      {"X1Click", notify(&TMainForm1::X1Click)},
      {"N1Click", notify(&TMainForm1::N1Click)},
      {"N9Click", notify(&TMainForm1::N9Click)},
      {"N8Click", notify(&TMainForm1::N8Click)},
      {"N2Click", notify(&TMainForm1::N2Click)},
      {"N5Click", notify(&TMainForm1::N5Click)},
      {"N6Click", notify(&TMainForm1::N6Click)},
      {"N11Click", notify(&TMainForm1::N11Click)},
      {"N12Click", notify(&TMainForm1::N12Click)},
      {"Timer2Timer", notify(&TMainForm1::Timer2Timer)},
      {"FormClose", TCloseEvent([this](TObject* sender, TCloseAction& action) { FormClose(sender, action); })},
      {"N14Click", notify(&TMainForm1::N14Click)},
      {"N15Click", notify(&TMainForm1::N15Click)},
      {"N16Click", notify(&TMainForm1::N16Click)},
      {"N17Click", notify(&TMainForm1::N17Click)},
      {"FormCreate", notify(&TMainForm1::FormCreate)},
      {"N21Click", notify(&TMainForm1::N21Click)},
      {"N22Click", notify(&TMainForm1::N22Click)},
      {"N19Click", notify(&TMainForm1::N19Click)},
      {"Timer1Timer", notify(&TMainForm1::Timer1Timer)},
      {"Timer3Timer", notify(&TMainForm1::Timer3Timer)},
      {"N24Click", notify(&TMainForm1::N24Click)},
      {"N25Click", notify(&TMainForm1::N25Click)},
      {"TrayIcon1MouseDown",
       TMouseEvent([this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
         TrayIcon1MouseDown(sender, button, shift, x, y);
       })},
      {"TrayIcon1KeySelect",
       TAnchorEvent([this](TObject* sender, int x, int y) { TrayIcon1KeySelect(sender, x, y); })},
      {"TrayIcon1ContextMenu",
       TAnchorEvent([this](TObject* sender, int x, int y) { TrayIcon1ContextMenu(sender, x, y); })},
  };
}

// The form reader calls this once for each named component it creates. A name that matches no
// field is ignored.
void TMainForm1::BindField(const std::string& name, TComponent* component) {
  // A pointer to member lets one loop fill every menu-item field.
  struct ItemField {
    const char* name;
    TMenuItem* TMainForm1::*field;
  };
  // Static, so the table is built once and shared by every call.
  static const ItemField kItems[] = {
      {"N1", &TMainForm1::N1},   {"N7", &TMainForm1::N7},   {"N8", &TMainForm1::N8},   {"N9", &TMainForm1::N9},
      {"N10", &TMainForm1::N10}, {"X1", &TMainForm1::X1},   {"N2", &TMainForm1::N2},   {"N3", &TMainForm1::N3},
      {"N4", &TMainForm1::N4},   {"N5", &TMainForm1::N5},   {"N6", &TMainForm1::N6},   {"N11", &TMainForm1::N11},
      {"N12", &TMainForm1::N12}, {"N13", &TMainForm1::N13}, {"N14", &TMainForm1::N14}, {"N15", &TMainForm1::N15},
      {"N16", &TMainForm1::N16}, {"N17", &TMainForm1::N17}, {"N19", &TMainForm1::N19}, {"N20", &TMainForm1::N20},
      {"N21", &TMainForm1::N21}, {"N22", &TMainForm1::N22}, {"N23", &TMainForm1::N23}, {"N24", &TMainForm1::N24}, {"N25", &TMainForm1::N25},
      {"Close1", &TMainForm1::Close1},
      {"N18", &TMainForm1::N18},
  };
  for (const ItemField& item : kItems) {
    // this->*item.field gives a reference to the form's own member, which BindFieldOfType assigns
    // in place.
    if (BindFieldOfType(this->*item.field, item.name, name, component)) return;
  }
  // The || chain stops at the first name that matches. Its result is thrown away, since a name
  // that matches nothing is not an error.
  BindFieldOfType(TrayIcon1, "TrayIcon1", name, component) ||
      BindFieldOfType(PopupMenu1, "PopupMenu1", name, component) ||
      BindFieldOfType(ColorDialog1, "ColorDialog1", name, component) ||
      BindFieldOfType(Timer1, "Timer1", name, component) || BindFieldOfType(Timer2, "Timer2", name, component) ||
      BindFieldOfType(Timer3, "Timer3", name, component);
}

}  // namespace lumek
