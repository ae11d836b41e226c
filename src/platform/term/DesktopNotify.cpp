// Desktop notifications through GDBus, the freedesktop.org Notify call on the session bus.
//
// Only a bus that is already there is used: its address from DBUS_SESSION_BUS_ADDRESS, or
// the per-user socket $XDG_RUNTIME_DIR/bus. GIO would otherwise try to start a bus of its
// own (autolaunch), and a check from cron must never do that.
//
// GIO is opened only when a notice is to be sent and a bus is there to take it. The check
// runs at every login and usually shows its notices on a terminal, or with no desktop at
// all (cron, a console): linked in, or opened only to find no bus, GIO and its ten
// libraries would double the cost of every start. Without GIO on the host the notices go
// to standard output.
#include <dlfcn.h>
#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/term/Notice.h"

namespace plat {

namespace {

constexpr int CallTimeoutMs = 10000;

// The GIO calls used here, taken from the library when it is first needed.
struct GioCalls {
  decltype(&g_dbus_address_escape_value) AddressEscapeValue;
  decltype(&g_free) Free;
  decltype(&g_dbus_connection_new_for_address_sync) ConnectionNewForAddressSync;
  decltype(&g_clear_error) ClearError;
  decltype(&g_variant_builder_init) VariantBuilderInit;
  decltype(&g_variant_builder_add) VariantBuilderAdd;
  decltype(&g_variant_new_byte) VariantNewByte;
  decltype(&g_variant_new_string) VariantNewString;
  decltype(&g_variant_new) VariantNew;
  decltype(&g_variant_type_checked_) VariantTypeChecked;
  decltype(&g_dbus_connection_call_sync) ConnectionCallSync;
  decltype(&g_variant_unref) VariantUnref;
  decltype(&g_dbus_connection_flush_sync) ConnectionFlushSync;
  decltype(&g_dbus_connection_close_sync) ConnectionCloseSync;
  decltype(&g_object_unref) ObjectUnref;
};

template <typename Fn>
bool Take(void* Lib, const char* Name, Fn& Out) {
  Out = reinterpret_cast<Fn>(dlsym(Lib, Name));
  return Out != nullptr;
}

const GioCalls* Gio() {
  static GioCalls Calls{};
  static int State = 0;  // 0 not tried, 1 there, -1 not to be had
  if (State != 0) return State > 0 ? &Calls : nullptr;
  State = -1;
  void* Lib = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (Lib == nullptr) return nullptr;
  bool Ok =
      Take(Lib, "g_dbus_address_escape_value", Calls.AddressEscapeValue) &&
      Take(Lib, "g_free", Calls.Free) &&
      Take(Lib, "g_dbus_connection_new_for_address_sync", Calls.ConnectionNewForAddressSync) &&
      Take(Lib, "g_clear_error", Calls.ClearError) &&
      Take(Lib, "g_variant_builder_init", Calls.VariantBuilderInit) &&
      Take(Lib, "g_variant_builder_add", Calls.VariantBuilderAdd) &&
      Take(Lib, "g_variant_new_byte", Calls.VariantNewByte) &&
      Take(Lib, "g_variant_new_string", Calls.VariantNewString) &&
      Take(Lib, "g_variant_new", Calls.VariantNew) &&
      Take(Lib, "g_variant_type_checked_", Calls.VariantTypeChecked) &&
      Take(Lib, "g_dbus_connection_call_sync", Calls.ConnectionCallSync) &&
      Take(Lib, "g_variant_unref", Calls.VariantUnref) &&
      Take(Lib, "g_dbus_connection_flush_sync", Calls.ConnectionFlushSync) &&
      Take(Lib, "g_dbus_connection_close_sync", Calls.ConnectionCloseSync) &&
      Take(Lib, "g_object_unref", Calls.ObjectUnref);
  if (!Ok) {
    dlclose(Lib);
    return nullptr;
  }
  State = 1;
  return &Calls;
}

// The bus of the session: its address as given, or the per-user socket (Socket set, the
// address still to be made from it). False when there is none, which is known without GIO.
bool FindSessionBus(std::string& Addr, std::string& Socket) {
  const char* Given = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (Given != nullptr && Given[0] != '\0') {
    Addr = Given;
    return true;
  }
  const char* Run = std::getenv("XDG_RUNTIME_DIR");
  if (Run == nullptr || Run[0] != '/') return false;
  Socket = std::string(Run) + "/bus";
  struct stat St {};
  return stat(Socket.c_str(), &St) == 0 && S_ISSOCK(St.st_mode);
}

std::string SocketAddress(const GioCalls& G, const std::string& Socket) {
  gchar* Escaped = G.AddressEscapeValue(Socket.c_str());
  std::string Out = std::string("unix:path=") + Escaped;
  G.Free(Escaped);
  return Out;
}

}  // namespace

bool NotifyDesktop(const std::string& Summary, const std::string& Body) {
  std::string Addr, Socket;
  if (!FindSessionBus(Addr, Socket)) return false;
  const GioCalls* Lib = Gio();
  if (Lib == nullptr) return false;
  const GioCalls& G = *Lib;
  if (Addr.empty()) Addr = SocketAddress(G, Socket);
  GError* Err = nullptr;
  GDBusConnection* Bus = G.ConnectionNewForAddressSync(
      Addr.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &Err);
  if (Bus == nullptr) {
    G.ClearError(&Err);
    return false;
  }
  GVariantBuilder Actions;
  G.VariantBuilderInit(&Actions, G.VariantTypeChecked("as"));
  GVariantBuilder Hints;
  G.VariantBuilderInit(&Hints, G.VariantTypeChecked("a{sv}"));
  G.VariantBuilderAdd(&Hints, "{sv}", "urgency", G.VariantNewByte(1));
  G.VariantBuilderAdd(&Hints, "{sv}", "desktop-entry", G.VariantNewString("tickwell"));
  // A reminder stays until it is dismissed, as its screen waits for a key.
  GVariant* Reply = G.ConnectionCallSync(
      Bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      G.VariantNew("(susssasa{sv}i)", "Tickwell", 0u, "", Summary.c_str(), Body.c_str(), &Actions,
                   &Hints, 0),
      G.VariantTypeChecked("(u)"), G_DBUS_CALL_FLAGS_NONE, CallTimeoutMs, nullptr, &Err);
  bool Shown = Reply != nullptr;
  if (Reply != nullptr) G.VariantUnref(Reply);
  G.ClearError(&Err);
  G.ConnectionFlushSync(Bus, nullptr, nullptr);
  G.ConnectionCloseSync(Bus, nullptr, nullptr);
  G.ObjectUnref(Bus);
  return Shown;
}

}  // namespace plat
