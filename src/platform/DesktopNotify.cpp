// Desktop notifications through GDBus, the freedesktop.org Notify call on the session bus.
//
// Only a bus that is already there is used: its address from DBUS_SESSION_BUS_ADDRESS, or
// the per-user socket $XDG_RUNTIME_DIR/bus. GIO would otherwise try to start a bus of its
// own (autolaunch), and a check from cron must never do that.
#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/Notice.h"

namespace plat {

namespace {

constexpr int CallTimeoutMs = 10000;

std::string SessionBusAddress() {
  const char* Addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (Addr != nullptr && Addr[0] != '\0') return Addr;
  const char* Run = std::getenv("XDG_RUNTIME_DIR");
  if (Run == nullptr || Run[0] != '/') return "";
  std::string Socket = std::string(Run) + "/bus";
  struct stat St {};
  if (stat(Socket.c_str(), &St) != 0 || !S_ISSOCK(St.st_mode)) return "";
  gchar* Escaped = g_dbus_address_escape_value(Socket.c_str());
  std::string Out = std::string("unix:path=") + Escaped;
  g_free(Escaped);
  return Out;
}

}  // namespace

bool NotifyDesktop(const std::string& Summary, const std::string& Body) {
  std::string Addr = SessionBusAddress();
  if (Addr.empty()) return false;
  GError* Err = nullptr;
  GDBusConnection* Bus = g_dbus_connection_new_for_address_sync(
      Addr.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &Err);
  if (Bus == nullptr) {
    g_clear_error(&Err);
    return false;
  }
  GVariantBuilder Actions;
  g_variant_builder_init(&Actions, G_VARIANT_TYPE("as"));
  GVariantBuilder Hints;
  g_variant_builder_init(&Hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&Hints, "{sv}", "urgency", g_variant_new_byte(1));
  g_variant_builder_add(&Hints, "{sv}", "desktop-entry", g_variant_new_string("tickwell"));
  // A reminder stays until it is dismissed, as its screen waits for a key.
  GVariant* Reply = g_dbus_connection_call_sync(
      Bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", "Tickwell", 0u, "", Summary.c_str(), Body.c_str(),
                    &Actions, &Hints, 0),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, CallTimeoutMs, nullptr, &Err);
  bool Shown = Reply != nullptr;
  if (Reply != nullptr) g_variant_unref(Reply);
  g_clear_error(&Err);
  g_dbus_connection_flush_sync(Bus, nullptr, nullptr);
  g_dbus_connection_close_sync(Bus, nullptr, nullptr);
  g_object_unref(Bus);
  return Shown;
}

}  // namespace plat
