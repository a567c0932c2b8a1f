// DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer, the exports of
// every component library, for the server ThisServer() describes. Each library compiles this
// file in beside its own server file.
#include "component/module_state.h"
#include "component/self_registration.h"
#include "component/server_entry_points.h"

using vorlune::component::ThisServer;

VORLUNE_COMPONENT_EXPORT HRESULT VORLUNE_METHOD DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                  void** object) {
  return vorlune::component::GetServerClassObject(ThisServer().library, ThisServer().create, clsid,
                                                  iid, object);
}

VORLUNE_COMPONENT_EXPORT HRESULT VORLUNE_METHOD DllCanUnloadNow(void) {
  return vorlune::component::CanUnloadModule();
}

VORLUNE_COMPONENT_EXPORT HRESULT VORLUNE_METHOD DllRegisterServer(void) {
  return vorlune::component::RegisterThisServer(ThisServer().library);
}

VORLUNE_COMPONENT_EXPORT HRESULT VORLUNE_METHOD DllUnregisterServer(void) {
  return vorlune::component::UnregisterThisServer(ThisServer().library);
}
