/* A client written in plain C that includes only the public component header and links only
 * the platform library: it registers both libraries, creates objects by identifier and by class
 * ID, calls them late-bound and early-bound, and frees everything.
 * Usage: c_client_test LIBVORLUNE_SO_2 LIBVORLUNE_SO_1 (VORLUNE_REGISTRY names the registry). */
#include <stdio.h>
#include <string.h>

#include "vorlune/component.h"

/* Checks run one after another and a failed one is only printed and counted, so one run can report
   several mismatches. Both libraries are registered before the first call, and they are
   unregistered only after CallVersion2 and CallVersion1 have released their objects. The
   late-bound and early-bound calls of version 2 must give the same expected text. The shared count
   decides the exit code: 0 for no failure, 1 for some, and 2 for wrong usage. */
static int failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "c_client_test: %s failed (%s)\n", what, VorGetLastErrorText());
    ++failures;
  }
}

static int SameText(BSTR text, const char16_t* expected) {
  size_t length = 0;
  while (expected[length] != 0) ++length;
  /* The lengths are compared first, so memcmp stays inside both texts. SysStringLen gives the
     length stored with the BSTR, and 0 for a NULL one. */
  return SysStringLen(text) == length && memcmp(text, expected, length * sizeof(OLECHAR)) == 0;
}

static void CallVersion2(void) {
  CLSID clsid;
  Check(CLSIDFromProgID(VORLUNE_PROG_ID, &clsid) == S_OK, "CLSIDFromProgID");
  Check(IsEqualCLSID(&clsid, &CLSID_Tallyspeak2), "identifier leads to version 2");

  IDispatch* object = NULL;
  Check(
      CoCreateInstance(&clsid, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&object) == S_OK,
      "CoCreateInstance");
  /* Without an object there is nothing to call or release, and the check above has already counted
     the failure. */
  if (object == NULL) return;

  /* LPOLESTR points at writable characters, so the name is a local array and not a literal. */
  OLECHAR name[] = u"FChange";
  LPOLESTR names[] = {name};
  DISPID member = 0;
  Check(object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member) ==
            S_OK,
        "GetIDsOfNames");
  Check(member == VORLUNE_DISPID_METHOD, "dispatch ID");

  const char16_t* expected = u"One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents";
  BSTR number = SysAllocString(u"1234.5");
  /* fchange("1234.5", <left out>, True), last argument first. */
  VARIANT arguments[3];
  VariantInit(&arguments[0]);
  arguments[0].vt = VT_BOOL;
  arguments[0].boolVal = VARIANT_TRUE;
  VariantInit(&arguments[1]);
  /* VT_ERROR with DISP_E_PARAMNOTFOUND marks an omitted argument while the arguments around it
     keep their positions. */
  arguments[1].vt = VT_ERROR;
  arguments[1].scode = DISP_E_PARAMNOTFOUND;
  VariantInit(&arguments[2]);
  arguments[2].vt = VT_BSTR;
  /* The variant only borrows number. The same BSTR serves the early-bound call below and is freed
     once at the end, so this array must not be cleared. */
  arguments[2].bstrVal = number;
  DISPPARAMS params = {arguments, NULL, 3, 0};
  VARIANT late;
  VariantInit(&late);
  UINT argument_error = 0;
  Check(object->lpVtbl->Invoke(object, member, &IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                               &params, &late, NULL, &argument_error) == S_OK,
        "Invoke");
  Check(late.vt == VT_BSTR && SameText(late.bstrVal, expected), "late-bound result");
  VariantClear(&late);

  _Tallyspeak2* early = NULL;
  Check(object->lpVtbl->QueryInterface(object, &IID__Tallyspeak2, (void**)&early) == S_OK,
        "QueryInterface");
  if (early != NULL) {
    VARIANT result;
    VariantInit(&result);
    Check(early->lpVtbl->fchange(early, number, NULL, VARIANT_TRUE, NULL, NULL, &result) == S_OK,
          "fchange");
    Check(result.vt == VT_BSTR && SameText(result.bstrVal, expected), "early-bound result");
    VariantClear(&result);
    early->lpVtbl->Release(early);
  }
  SysFreeString(number);
  object->lpVtbl->Release(object);
}

static void CallVersion1(void) {
  _Tallyspeak1* object = NULL;
  Check(CoCreateInstance(&CLSID_Tallyspeak1, NULL, CLSCTX_INPROC_SERVER, &IID__Tallyspeak1,
                         (void**)&object) == S_OK,
        "CoCreateInstance of version 1");
  if (object == NULL) return;
  BSTR number = SysAllocString(u"12.5");
  BSTR result = NULL;
  Check(object->lpVtbl->fChange(object, number, VARIANT_TRUE, NULL, &result) == S_OK, "fChange");
  Check(SameText(result, u" Twelve Dollars and Fifty Cents only."), "version 1 result");
  SysFreeString(result);
  SysFreeString(number);
  object->lpVtbl->Release(object);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: c_client_test LIBVORLUNE_SO_2 LIBVORLUNE_SO_1\n", stderr);
    return 2;
  }
  Check(VorRegisterLibrary(argv[2]) == S_OK, "registering version 1");
  /* Version 2 is registered last, the reverse of the command line order, and CallVersion2 expects
     VORLUNE_PROG_ID to lead to its class ID. */
  Check(VorRegisterLibrary(argv[1]) == S_OK, "registering version 2");
  CallVersion2();
  CallVersion1();
  Check(VorUnregisterLibrary(argv[1]) == S_OK, "unregistering version 2");
  Check(VorUnregisterLibrary(argv[2]) == S_OK, "unregistering version 1");
  CoFreeUnusedLibraries();
  if (failures == 0) puts("c_client_test: all calls agree");
  return failures == 0 ? 0 : 1;
}
