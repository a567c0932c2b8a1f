/* both-versions LAST V2_LIBRARY V1_LIBRARY V2_WORDS V1_WORDS
 * With both versions of the Vorlune component registered (LAST, 2 or 1, the one registered
 * last), checks that the programmatic identifier names LAST's class, that objects of both
 * versions work side by side in this process, created by class ID (V2_WORDS is what
 * fchange("12.5") returns, V1_WORDS what fChange("12.5", True) returns), that neither answers
 * for the other's interface, and that each library's DllCanUnloadNow follows its own objects,
 * class objects and server locks, whatever the other library holds. The libraries are given
 * by their Windows paths. */
#include "test_support.h"

#include "vorlune/identities.h"

typedef struct Version {
  int number;
  const CLSID* clsid;
  const IID* iid;
  const wchar_t* method;
  const wchar_t* library;
  const wchar_t* words;
} Version;

static IDispatch* Create(const Version* version) {
  IDispatch* object = NULL;
  CoCreateInstance(version->clsid, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch, (void**)&object);
  return object;
}

/* Calls the method by name on "12.5", version 1 with bUseForChecks true. */
static int GivesItsWords(IDispatch* object, const Version* version) {
  LPOLESTR name = (LPOLESTR)version->method;
  DISPID id;
  if (FAILED(IDispatch_GetIDsOfNames(object, &IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) {
    return 0;
  }
  VARIANT arguments[2]; /* in reverse order: the flag, then the number text */
  V_VT(&arguments[0]) = VT_BOOL;
  V_BOOL(&arguments[0]) = VARIANT_TRUE;
  V_VT(&arguments[1]) = VT_BSTR;
  V_BSTR(&arguments[1]) = SysAllocString(L"12.5");
  DISPPARAMS parameters = {version->number == 1 ? arguments : &arguments[1], NULL,
                           version->number == 1 ? 2 : 1, 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = IDispatch_Invoke(object, id, &IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                &parameters, &result, NULL, NULL);
  int right = hr == S_OK && V_VT(&result) == VT_BSTR && !wcscmp(V_BSTR(&result), version->words);
  if (!right) {
    printf("#   hr 0x%08lx, [%s]\n", (unsigned long)hr,
           V_VT(&result) == VT_BSTR ? Utf8(V_BSTR(&result)) : "not a text");
  }
  VariantClear(&arguments[1]);
  VariantClear(&result);
  return right;
}

typedef HRESULT(STDAPICALLTYPE* CanUnloadNow)(void);

static HRESULT CanUnload(const Version* version) {
  HMODULE module = GetModuleHandleW(version->library); /* the copy activation loaded */
  CanUnloadNow entry =
      module ? (CanUnloadNow)(void*)GetProcAddress(module, "DllCanUnloadNow") : NULL;
  return entry ? entry() : E_FAIL;
}

static void CheckUnloading(const Version* version, const Version* other) {
  char what[160];
  IDispatch* others_object = Create(other);
  IDispatch* object = Create(version);
  snprintf(what, sizeof what, "version %d: DllCanUnloadNow says S_FALSE while an object lives",
           version->number);
  Check(object && CanUnload(version) == S_FALSE, what, "");
  if (object) IDispatch_Release(object);
  snprintf(what, sizeof what,
           "version %d: S_OK once it is released, while version %d's object lives", version->number,
           other->number);
  Check(CanUnload(version) == S_OK, what, "");

  IClassFactory* factory = NULL;
  CoGetClassObject(version->clsid, CLSCTX_INPROC_SERVER, NULL, &IID_IClassFactory,
                   (void**)&factory);
  snprintf(what, sizeof what, "version %d: S_FALSE while a class object lives", version->number);
  Check(factory && CanUnload(version) == S_FALSE, what, "");
  if (factory) {
    IClassFactory_LockServer(factory, TRUE);
    IClassFactory_Release(factory);
  }
  snprintf(what, sizeof what, "version %d: S_FALSE while LockServer(TRUE) holds it",
           version->number);
  Check(CanUnload(version) == S_FALSE, what, "");
  factory = NULL;
  CoGetClassObject(version->clsid, CLSCTX_INPROC_SERVER, NULL, &IID_IClassFactory,
                   (void**)&factory);
  if (factory) {
    IClassFactory_LockServer(factory, FALSE);
    IClassFactory_Release(factory);
  }
  snprintf(what, sizeof what, "version %d: S_OK after LockServer(FALSE)", version->number);
  Check(factory && CanUnload(version) == S_OK, what, "");
  if (others_object) IDispatch_Release(others_object);
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 6 || (wcscmp(argv[1], L"2") && wcscmp(argv[1], L"1"))) {
    fputs("usage: both-versions LAST V2_LIBRARY V1_LIBRARY V2_WORDS V1_WORDS\n", stderr);
    return 2;
  }
  const Version two = {2, &CLSID_Tallyspeak2, &IID__Tallyspeak2, L"fchange", argv[2], argv[4]};
  const Version one = {1, &CLSID_Tallyspeak1, &IID__Tallyspeak1, L"fChange", argv[3], argv[5]};
  const Version* last = argv[1][0] == L'2' ? &two : &one;
  CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);

  CLSID named;
  char what[160];
  snprintf(what, sizeof what, "Vorlune.Tallyspeak names version %d's class, registered last",
           last->number);
  Check(SUCCEEDED(CLSIDFromProgID(L"Vorlune.Tallyspeak", &named)) &&
            IsEqualCLSID(&named, last->clsid),
        what, "%s", GuidText(&named));

  IDispatch* objects[2] = {Create(&two), Create(&one)};
  Check(objects[0] && objects[1] && GetModuleHandleW(two.library) &&
            GetModuleHandleW(one.library) &&
            GetModuleHandleW(two.library) != GetModuleHandleW(one.library),
        "both versions' objects in one process, each from its own library", "");
  if (objects[0] && objects[1]) {
    Check(GivesItsWords(objects[0], &two) && GivesItsWords(objects[1], &one) &&
              GivesItsWords(objects[0], &two),
          "each object spells with its own version's method, in turn", "");
    void* wrong[2] = {NULL, NULL};
    Check(IDispatch_QueryInterface(objects[0], one.iid, &wrong[0]) == E_NOINTERFACE &&
              IDispatch_QueryInterface(objects[1], two.iid, &wrong[1]) == E_NOINTERFACE,
          "neither answers for the other version's _Tallyspeak", "");
    for (int i = 0; i < 2; i++) {
      if (wrong[i]) IUnknown_Release((IUnknown*)wrong[i]);
    }
  }
  for (int i = 0; i < 2; i++) {
    if (objects[i]) IDispatch_Release(objects[i]);
  }
  CheckUnloading(&two, &one);
  CheckUnloading(&one, &two);
  CoUninitialize();
  return failed_checks ? 1 : 0;
}
