/* Registers the installed version-2 library, activates it by identifier, calls fchange
 * late-bound, prints the result and unregisters again. VORLUNE_REGISTRY names the registry. */
#include <stdio.h>

#include "vorlune/component.h"

int main(void) {
  if (VorRegisterLibrary(VORLUNE_SERVER_V2) != S_OK) {
    fprintf(stderr, "consumer_c: %s\n", VorGetLastErrorText());
    return 1;
  }
  CLSID clsid;
  IDispatch* object = NULL;
  int status = 1;
  if (CLSIDFromProgID(VORLUNE_PROG_ID, &clsid) == S_OK &&
      CoCreateInstance(&clsid, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&object) ==
          S_OK) {
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_BSTR;
    argument.bstrVal = SysAllocString(u"1234.5");
    DISPPARAMS params = {&argument, NULL, 1, 0};
    VARIANT result;
    VariantInit(&result);
    if (object->lpVtbl->Invoke(object, VORLUNE_DISPID_METHOD, &IID_NULL, 0, DISPATCH_METHOD,
                               &params, &result, NULL, NULL) == S_OK &&
        result.vt == VT_BSTR) {
      /* The words are ASCII: each unit is one character. */
      for (UINT i = 0; i < SysStringLen(result.bstrVal); ++i) putchar((char)result.bstrVal[i]);
      putchar('\n');
      status = 0;
    }
    VariantClear(&result);
    VariantClear(&argument);
    object->lpVtbl->Release(object);
  } else {
    fprintf(stderr, "consumer_c: %s\n", VorGetLastErrorText());
  }
  if (VorUnregisterLibrary(VORLUNE_SERVER_V2) != S_OK) status = 1;
  CoFreeUnusedLibraries();
  return status;
}
