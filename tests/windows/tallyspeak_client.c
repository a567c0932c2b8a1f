/* tallyspeak-client LIBRARY CASES
 * A C client of one version of the registered Vorlune component, as a Windows program writes
 * one: it creates the object by programmatic identifier and by class ID, calls the method
 * early-bound through the _Tallyspeak table, late-bound by name and through the object's own
 * type description (ITypeInfo::Invoke), from its single-threaded
 * apartment, from a multithreaded one and through an interface handed from one thread to
 * another, and reads back the type library, the version block and the interface-ID resource
 * of LIBRARY (its Windows path). CASES holds the calls: a tab-separated line per call, each
 * parameter as the method receives it (text, or -1 / 0 for a flag) and then the expected
 * result, "<empty>" for the empty variant.
 *
 * Built once per version: VORLUNE_VERSION is 2 or 1; the GUIDs come from the project's
 * vorlune/identities.h. */
#include "test_support.h"

#include <math.h>
#include <stddef.h>

#include "vorlune/identities.h"

#if VORLUNE_VERSION == 2
/* The THIS_ names, METHOD_NAME, kParameters, the two parameter tables and RESULT_TYPE are the
   whole difference between the versions as far as most checks go. A change to one branch usually
   needs its counterpart in the other. */
#define THIS_LIBID LIBID_Vorlune2
#define THIS_CLSID CLSID_Tallyspeak2
#define THIS_IID IID__Tallyspeak2
#define METHOD_NAME L"fchange"
enum { kParameters = 5 };
/* The index in this table is also the column of the parameter in a CASES line, its place in the
   method's signature and its index in kParameterTypes, so the order must change in all of them
   together. */
static const wchar_t* const kParameterNames[kParameters] = {L"sStrNum", L"sCase", L"bUseCurrency",
                                                            L"strCurrencyType", L"strCurrencyUnit"};
static const VARTYPE kParameterTypes[kParameters] = {VT_BSTR, VT_BSTR, VT_BOOL, VT_BSTR, VT_BSTR};
/* The type the result pointer refers to in the type library. Version 2 returns a variant, so it
   can report the empty variant as well as words. */
#define RESULT_TYPE VT_VARIANT
#elif VORLUNE_VERSION == 1
#define THIS_LIBID LIBID_Vorlune1
#define THIS_CLSID CLSID_Tallyspeak1
#define THIS_IID IID__Tallyspeak1
#define METHOD_NAME L"fChange"
enum { kParameters = 3 };
/* These are matched against the type library by CheckParameters and sent to GetIDsOfNames by
   NamedArguments, so they must be spelled as the library declares them. */
static const wchar_t* const kParameterNames[kParameters] = {L"sNumber", L"bUseForChecks",
                                                            L"sCurrency"};
static const VARTYPE kParameterTypes[kParameters] = {VT_BSTR, VT_BOOL, VT_BSTR};
/* Version 1 returns a plain string, which CallEarly wraps in a variant so that both versions share
   ResultText. */
#define RESULT_TYPE VT_BSTR
#else
#error VORLUNE_VERSION must be 2 or 1
#endif

/* Keeps the empty variant apart from an empty string, which ResultText gives as a text of length
   zero. */
#define EMPTY_MARK L"<empty>"

/* _Tallyspeak as an early-bound client sees it: IDispatch's seven slots, then the method. */
typedef struct Speller Speller;
/* The dispatch table must stay the first member: it fills slots 0 to 6, which puts the method in
   slot 7 counted from zero. The layout is what an early-bound call relies on, since nothing checks
   it at run time. */
typedef struct SpellerVtbl {
  IDispatchVtbl dispatch;
#if VORLUNE_VERSION == 2
  /* The parameters and calling convention must match the component's own exactly. A flag passed at
     the wrong place or width would shift the arguments after it without any error from COM. */
  HRESULT(STDMETHODCALLTYPE* method)
  (Speller* self, BSTR sStrNum, BSTR sCase, VARIANT_BOOL bUseCurrency, BSTR strCurrencyType,
   BSTR strCurrencyUnit, VARIANT* result);
#else
  HRESULT(STDMETHODCALLTYPE* method)
  (Speller* self, BSTR sNumber, VARIANT_BOOL bUseForChecks, BSTR sCurrency, BSTR* result);
#endif
} SpellerVtbl;
/* The table pointer is the single member, as COM lays out an interface, so a Speller pointer can
   be cast to IUnknown or IDispatch pointers and back. */
struct Speller {
  const SpellerVtbl* lpVtbl;
};
/* With 8-byte pointers the offset is 56, with 4-byte ones 28. The build stops here if a member
   slips in before the method. */
_Static_assert(offsetof(SpellerVtbl, method) == 7 * sizeof(void*), "method in slot 8");

/* The identities are kept as objects because the COM calls take their addresses, which the macros
   from identities.h do not offer by themselves. */
static const CLSID clsid = THIS_CLSID;
static const IID iid = THIS_IID;
static const GUID libid = THIS_LIBID;
/* Set once by wmain from the command line, before any check reads it. It is compared with the
   registered path and opened for its version block and resource. */
static const wchar_t* library_path;

/* ---- The calls ---- */

enum { kMaxCases = 200 };
/* One line of CASES. The texts are allocated by ReadCases and kept until the process ends, and the
   calls only read them. */
typedef struct Case {
  wchar_t* arguments[kParameters];
  wchar_t* expected;
} Case;
static Case cases[kMaxCases];
static int case_count;

/* Converts `length` bytes of UTF-8 to a new terminated wide string. The first call measures and
   the second converts. For a length of 0 both calls convert nothing, and the zeroed buffer from
   calloc is already the empty string. */
static wchar_t* WideCopy(const char* text, size_t length) {
  int size = MultiByteToWideChar(CP_UTF8, 0, text, (int)length, NULL, 0);
  wchar_t* copy = calloc((size_t)size + 1, sizeof *copy);
  MultiByteToWideChar(CP_UTF8, 0, text, (int)length, copy, size);
  return copy;
}

/* Fills `cases` from the file and stops at kMaxCases. Returns 0 when the file cannot be opened or
   holds no line, so that a run without calls cannot pass for a successful one. */
static int ReadCases(const char* path) {
  FILE* file = fopen(path, "rb");
  char line[4096];
  if (!file) return 0;
  while (case_count < kMaxCases && fgets(line, sizeof line, file)) {
    /* Cuts the line at the first CR or LF, so files with either kind of line ending give the same
       last field. */
    line[strcspn(line, "\r\n")] = 0;
    Case* c = &cases[case_count];
    char* field = line;
    /* Runs one step past the parameters: the last field is the expected result. Version 2 reads
       six fields and version 1 four. */
    for (int i = 0; i <= kParameters; i++) {
      size_t length = strcspn(field, "\t");
      wchar_t* text = WideCopy(field, length);
      if (i < kParameters)
        c->arguments[i] = text;
      else
        c->expected = text;
      /* Steps over the tab if there is one. At the end of the line the pointer stays on the
         terminating zero, so each field the line lacks becomes an empty text. */
      field += length + (field[length] == '\t');
    }
    case_count++;
  }
  fclose(file);
  return case_count > 0;
}

/* Tells how a column of CASES is to be read: as -1 or 0 for a flag, as text otherwise. The callers
   use it to stay free of version-specific indexes. */
static int IsFlag(int parameter) {
  return kParameterTypes[parameter] == VT_BOOL;
}
static VARIANT_BOOL FlagOf(const wchar_t* text) {
  /* Only the exact text "-1" turns the flag on, so "0" and the empty text both mean off.
     EarlyWords relies on the latter. */
  return wcscmp(text, L"-1") ? 0 : VARIANT_TRUE;
}

/* The result as text: the words, EMPTY_MARK for the empty variant, "<type N>" otherwise.
 * Frees the result. */
static wchar_t* ResultText(VARIANT* result) {
  wchar_t* text;
  if (V_VT(result) == VT_EMPTY) {
    text = _wcsdup(EMPTY_MARK);
  } else if (V_VT(result) == VT_BSTR) {
    /* A NULL BSTR stands for the empty string by COM convention, so it must compare equal to one,
       and _wcsdup could not take it. */
    text = _wcsdup(V_BSTR(result) ? V_BSTR(result) : L"");
  } else {
    text = malloc(32 * sizeof *text);
    swprintf(text, 32, L"<type %d>", V_VT(result));
  }
  /* Comes after the copy, since clearing frees the string the copy is made from. It also leaves
     the variant as VT_EMPTY, so a second clear by a caller does no harm. */
  VariantClear(result);
  return text;
}

/* Early-bound: every parameter passed, an empty text as NULL (as a left-out argument is). */
static HRESULT CallEarly(Speller* speller, const Case* c, wchar_t** text) {
  /* Slots that stay NULL are the empty texts and the flags. The flags are read from the case
     directly in the call below. */
  BSTR texts[kParameters] = {0};
  for (int i = 0; i < kParameters; i++) {
    if (!IsFlag(i) && *c->arguments[i]) texts[i] = SysAllocString(c->arguments[i]);
  }
  VARIANT result;
  VariantInit(&result);
#if VORLUNE_VERSION == 2
  /* The arguments are spelled out because a C call through the table has no names or types to go
     by at run time: indexes 0, 1, 3 and 4 are texts and 2 is the flag. */
  HRESULT hr = speller->lpVtbl->method(speller, texts[0], texts[1], FlagOf(c->arguments[2]),
                                       texts[3], texts[4], &result);
#else
  BSTR words = NULL;
  HRESULT hr =
      speller->lpVtbl->method(speller, texts[0], FlagOf(c->arguments[1]), texts[2], &words);
  /* Hands the returned string over to the variant, which then owns it, so ResultText frees it and
     `words` must not be freed here. */
  V_VT(&result) = VT_BSTR;
  V_BSTR(&result) = words;
#endif
  /* The caller keeps ownership of input strings, so they are freed after the call whatever it
     returned. SysFreeString accepts the NULL ones. */
  for (int i = 0; i < kParameters; i++) SysFreeString(texts[i]);
  *text = ResultText(&result);
  return hr;
}

/* How a call reaches the method. */
typedef enum Way {
  /* Each value takes its own path in RunCases or CallLate, while the cases and the expected
     results stay the same for all four. */
  kEarly,        /* the _Tallyspeak slot */
  kByName,       /* IDispatch::GetIDsOfNames and IDispatch::Invoke */
  kNamed,        /* the same with the first argument by position and the others given by
                  * their names, last first */
  kThroughTypes, /* ITypeInfo::Invoke on the _Tallyspeak interface, as dispatch wrappers
                  * built on the type library call: with the object's own description
                  * (IDispatch::GetTypeInfo(0)), or for a proxy, whose type description
                  * cannot invoke, with the registered type library's */
} Way;

/* Gives a new reference in *info that the caller releases. `proxied` says which description can be
   used; it has to match how the object was reached, as nothing here finds that out. */
static HRESULT TypeDescriptionFor(IDispatch* dispatch, int proxied, ITypeInfo** info) {
  if (!proxied) return IDispatch_GetTypeInfo(dispatch, 0, LOCALE_USER_DEFAULT, info);
  ITypeLib* library = NULL;
  /* The component's version is the major version of its type library, with minor version 0 and the
     US English locale identifier 0x0409. */
  HRESULT hr = LoadRegTypeLib(&libid, VORLUNE_VERSION, 0, 0x0409, &library);
  if (FAILED(hr)) return hr;
  hr = ITypeLib_GetTypeInfoOfGuid(library, &iid, info);
  /* The type description keeps its containing library alive by itself, so the library can be let
     go before *info is used. */
  ITypeLib_Release(library);
  return hr;
}

/* The arguments of `c` but the first, each given by its name (rgdispidNamedArgs), the last
 * parameter first; a text left empty and a flag left off are not given. Then the first one by
 * position. Returns the count, of which *named are named. */
static UINT NamedArguments(IDispatch* dispatch, const Case* c, VARIANT* arguments,
                           DISPID* named_ids, UINT* named) {
  /* GetIDsOfNames wants the method's name first and then parameter names of that method, which is
     why both arrays have one entry more than there are parameters. */
  LPOLESTR names[kParameters + 1] = {METHOD_NAME};
  DISPID ids[kParameters + 1];
  for (int i = 0; i < kParameters; i++) names[i + 1] = (LPOLESTR)kParameterNames[i];
  *named = 0;
  /* No variant has been filled at this point, so a count of 0 with *named at 0 keeps the caller
     from clearing uninitialised ones. */
  if (FAILED(IDispatch_GetIDsOfNames(dispatch, &IID_NULL, names, kParameters + 1,
                                     LOCALE_USER_DEFAULT, ids))) {
    return 0;
  }
  /* The named arguments must come first in the array, each at the same index as its ID in
     named_ids. In version 2, a case with sCase empty, the flag on, a currency type and no unit
     gives index 0 strCurrencyType, 1 bUseCurrency and 2 sStrNum: it returns 3 with *named 2. */
  for (int i = kParameters - 1; i > 0; i--) {
    VARIANT* argument = &arguments[*named];
    /* Skips before *named moves on, so an argument not given leaves no hole in either array. */
    if (IsFlag(i) ? !FlagOf(c->arguments[i]) : !*c->arguments[i]) continue;
    if (IsFlag(i)) {
      V_VT(argument) = VT_BOOL;
      V_BOOL(argument) = VARIANT_TRUE;
    } else {
      V_VT(argument) = VT_BSTR;
      V_BSTR(argument) = SysAllocString(c->arguments[i]);
    }
    /* ids[0] belongs to the method, so parameter i is found at i + 1. */
    named_ids[(*named)++] = ids[i + 1];
  }
  /* The number goes in after the last named one and has no entry in named_ids, which is what marks
     it as positional. It is passed even when its text is empty. */
  V_VT(&arguments[*named]) = VT_BSTR;
  V_BSTR(&arguments[*named]) = SysAllocString(c->arguments[0]);
  return *named + 1;
}

/* The arguments of `c` by position: trailing empty ones left off, an empty one before a given
 * one passed as "missing" (VT_ERROR DISP_E_PARAMNOTFOUND), as script hosts do. Returns the
 * count. */
static UINT PositionalArguments(const Case* c, VARIANT* arguments) {
  int count = kParameters;
  /* Stops at 1, so the number is passed in any case. In version 1, "12", "0", "" shrinks to one
     argument, while "12", "0" and a currency keep all three. */
  while (count > 1 &&
         (IsFlag(count - 1) ? !FlagOf(c->arguments[count - 1]) : !*c->arguments[count - 1])) {
    count--;
  }
  for (int i = 0; i < count; i++) {
    /* For three arguments parameter 0 lands at index 2 and parameter 2 at index 0. */
    VARIANT* argument = &arguments[count - 1 - i]; /* rgvarg runs from the last argument */
    if (IsFlag(i)) {
      V_VT(argument) = VT_BOOL;
      /* A flag that is off but stands before a given argument goes as a false VT_BOOL. Only empty
         texts are sent as missing. */
      V_BOOL(argument) = FlagOf(c->arguments[i]);
    } else if (*c->arguments[i] || i == 0) {
      /* The first parameter is required, so an empty number is passed as an empty string and not
         as missing. */
      V_VT(argument) = VT_BSTR;
      V_BSTR(argument) = SysAllocString(c->arguments[i]);
    } else {
      V_VT(argument) = VT_ERROR;
      V_ERROR(argument) = DISP_E_PARAMNOTFOUND;
    }
  }
  return (UINT)count;
}

/* Resolves the name, builds the arguments, invokes and turns the result into text. *text stays
   NULL when the name cannot be resolved, and the caller frees it otherwise. `speller` and
   `dispatch` must be interfaces of the same object. */
static HRESULT CallLate(Way way, int proxied, Speller* speller, IDispatch* dispatch, const Case* c,
                        wchar_t** text) {
  LPOLESTR name = METHOD_NAME;
  DISPID id = DISPID_UNKNOWN;
  ITypeInfo* info = NULL;
  HRESULT hr;
  *text = NULL;
  if (way == kThroughTypes) {
    hr = TypeDescriptionFor(dispatch, proxied, &info);
    /* Asks the description itself and not the object, so the names in the type library are tested
       along with its Invoke. */
    if (SUCCEEDED(hr)) hr = ITypeInfo_GetIDsOfNames(info, &name, 1, &id);
  } else {
    hr = IDispatch_GetIDsOfNames(dispatch, &IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
  }
  /* A name that resolves to another ID is turned into a failure here, so a wrong dispatch ID shows
     up in the list of differing calls and is not invoked. */
  if (SUCCEEDED(hr) && id != VORLUNE_DISPID_METHOD) hr = E_UNEXPECTED;
  if (FAILED(hr)) {
    if (info) ITypeInfo_Release(info);
    return hr;
  }
  VARIANT arguments[kParameters];
  DISPID named_ids[kParameters];
  /* The members are the argument array, the IDs of the named ones, the count of all and the count
     of the named. Both counts start at 0, and the positional ways leave the second one there. */
  DISPPARAMS parameters = {arguments, named_ids, 0, 0};
  parameters.cArgs = way == kNamed
                         ? NamedArguments(dispatch, c, arguments, named_ids, &parameters.cNamedArgs)
                         : PositionalArguments(c, arguments);
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception = {0};
  UINT argument_error = 0;
  if (way == kThroughTypes) {
    /* Takes the _Tallyspeak pointer and not the IDispatch one: the type description calls straight
       through the table of the interface it describes, so the pointer must have the method's slot. */
    hr = ITypeInfo_Invoke(info, speller, id, DISPATCH_METHOD, &parameters, &result, &exception,
                          &argument_error);
    ITypeInfo_Release(info);
  } else {
    hr = IDispatch_Invoke(dispatch, id, &IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                          &parameters, &result, &exception, &argument_error);
  }
  /* The caller owns the arguments, so their strings are freed here. Clearing a flag or a "missing"
     entry frees nothing. */
  for (UINT i = 0; i < parameters.cArgs; i++) VariantClear(&arguments[i]);
  *text = ResultText(&result);
  return hr;
}

/* Makes every call one way and reports them as one check, listing the calls that differ. */
static void RunCases(const char* how, Way way, int proxied, Speller* speller, IDispatch* dispatch) {
  char what[200];
  int wrong = 0;
  snprintf(what, sizeof what, "%s: %d calls give what the vorlune command gives", how, case_count);
  for (int i = 0; i < case_count; i++) {
    wchar_t* text = NULL;
    HRESULT hr = way == kEarly ? CallEarly(speller, &cases[i], &text)
                               : CallLate(way, proxied, speller, dispatch, &cases[i], &text);
    /* The result code must be exactly S_OK: another success code counts as a difference too. The
       text is NULL if the call never got as far as Invoke. */
    if (hr != S_OK || !text || wcscmp(text, cases[i].expected)) {
      /* The failed check is reported once, at the first difference, so that the detail lines of
         all differing calls follow it. */
      if (!wrong++) Check(0, what, "");
      printf("#   %s(\"%s\"...): hr 0x%08lx, [%s], expected [%s]\n", Utf8(METHOD_NAME),
             Utf8(cases[i].arguments[0]), (unsigned long)hr, Utf8(text), Utf8(cases[i].expected));
    }
    free(text);
  }
  /* The passing report waits until every call has been compared, so exactly one check comes out of
     the loop either way. */
  if (!wrong) Check(1, what, "");
}

/* Every way of calling on one object reached through `object`, a proxy or not. */
static void RunEveryWay(const char* where, int proxied, IUnknown* object) {
  char how[160];
  Speller* speller = NULL;
  IDispatch* dispatch = NULL;
  /* Through a proxy this query also needs the interface to be marshalable, so its failure is
     reported as a check of its own and ends the run for this object. */
  if (FAILED(IUnknown_QueryInterface(object, &iid, (void**)&speller))) {
    Check(0, where, "no _Tallyspeak interface");
    return;
  }
  snprintf(how, sizeof how, "%s, early-bound through the _Tallyspeak slot", where);
  /* No IDispatch has been obtained yet, and this way does not need one. */
  RunCases(how, kEarly, proxied, speller, NULL);
  if (SUCCEEDED(IUnknown_QueryInterface(object, &IID_IDispatch, (void**)&dispatch))) {
    snprintf(how, sizeof how, "%s, late-bound by name", where);
    RunCases(how, kByName, proxied, speller, dispatch);
    snprintf(how, sizeof how, "%s, late-bound with named arguments", where);
    RunCases(how, kNamed, proxied, speller, dispatch);
    snprintf(how, sizeof how, "%s, through its type description (ITypeInfo::Invoke)", where);
    RunCases(how, kThroughTypes, proxied, speller, dispatch);
    IDispatch_Release(dispatch);
  }
  IUnknown_Release((IUnknown*)speller);
}

/* ---- Activation and apartments ---- */

static void CheckConversions(IDispatch* dispatch, Speller* speller);

/* Creates an object in the calling thread's apartment or gives a proxy to it, depending on the
   apartment. Returns a reference the caller releases, or NULL. The pointer is of the requested
   interface, and is used as IUnknown, which every COM interface begins with. */
static IUnknown* Create(REFIID requested) {
  IUnknown* object = NULL;
  HRESULT hr = CoCreateInstance(&clsid, NULL, CLSCTX_INPROC_SERVER, requested, (void**)&object);
  return SUCCEEDED(hr) ? object : NULL;
}

static void CheckActivation(void) {
  CLSID from_prog_id;
  HRESULT hr = CLSIDFromProgID(L"Vorlune.Tallyspeak", &from_prog_id);
  Check(SUCCEEDED(hr) && IsEqualCLSID(&from_prog_id, &clsid),
        "Vorlune.Tallyspeak names this version's class", "hr 0x%08lx, %s", (unsigned long)hr,
        GuidText(&from_prog_id));
  LPOLESTR prog_id = NULL;
  /* The opposite direction of the lookup above. Both have to agree for a program that stores one
     form and later uses the other. */
  hr = ProgIDFromCLSID(&clsid, &prog_id);
  Check(SUCCEEDED(hr) && !wcscmp(prog_id, L"Vorlune.Tallyspeak"),
        "the class names Vorlune.Tallyspeak", "hr 0x%08lx, %s", (unsigned long)hr, Utf8(prog_id));
  /* The string comes from COM's task allocator, so free() would not do. A NULL pointer is
     accepted. */
  CoTaskMemFree(prog_id);

  IDispatch* by_prog_id = NULL;
  hr = CoCreateInstance(&from_prog_id, NULL, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                        (void**)&by_prog_id);
  Check(SUCCEEDED(hr), "created by programmatic identifier, as IDispatch", "hr 0x%08lx",
        (unsigned long)hr);
  IUnknown* by_class_id = Create(&iid);
  Check(by_class_id != NULL, "created by class ID, as _Tallyspeak", "");
  if (by_prog_id && by_class_id) {
    /* COM guarantees that asking one object for IUnknown gives the same pointer each time, so
       these pointers can be compared as identities, which pointers of other interfaces cannot. */
    IUnknown *identity_a = NULL, *identity_b = NULL;
    Speller* speller = NULL;
    IDispatch_QueryInterface(by_prog_id, &IID_IUnknown, (void**)&identity_a);
    IUnknown_QueryInterface(by_class_id, &IID_IUnknown, (void**)&identity_b);
    IUnknown_QueryInterface(identity_a, &iid, (void**)&speller);
    IUnknown* speller_identity = NULL;
    if (speller)
      IUnknown_QueryInterface((IUnknown*)speller, &IID_IUnknown, (void**)&speller_identity);
    /* Different identities show that each creation made a new object. The equal pair shows that
       going to _Tallyspeak and back to IUnknown ends at the same object. */
    Check(identity_a && identity_b && identity_a != identity_b && speller_identity == identity_a,
          "two objects, each with one identity", "");
    if (speller_identity) IUnknown_Release(speller_identity);
    if (speller) IUnknown_Release((IUnknown*)speller);
    if (identity_a) IUnknown_Release(identity_a);
    if (identity_b) IUnknown_Release(identity_b);
  }
  if (by_prog_id) RunEveryWay("single-threaded apartment", 0, (IUnknown*)by_prog_id);
  Speller* speller = NULL;
  if (by_prog_id && SUCCEEDED(IDispatch_QueryInterface(by_prog_id, &iid, (void**)&speller))) {
    /* Needs both interfaces of one object: the dispatch one receives the converted arguments and
       the table one supplies the words to compare with. */
    CheckConversions(by_prog_id, speller);
    IUnknown_Release((IUnknown*)speller);
  }
  if (by_prog_id) IDispatch_Release(by_prog_id);
  if (by_class_id) IUnknown_Release(by_class_id);
}

/* Thread body for CheckApartments. It enters its own apartment, and everything it obtains is
   released before CoUninitialize leaves that apartment. */
static DWORD WINAPI MultithreadedClient(void* unused) {
  (void)unused;
  CoInitializeEx(NULL, COINIT_MULTITHREADED);
  IUnknown* object = Create(&IID_IUnknown);
  if (Check(object != NULL, "created from a multithreaded apartment", "")) {
    /* An apartment-threaded object lives in an apartment of its own; this one gets a proxy. */
    IClientSecurity* security = NULL;
    /* IClientSecurity is supplied by COM's proxies, so getting it shows the pointer is not a
       direct one. Without this, the calls below could pass without crossing an apartment border. */
    Check(SUCCEEDED(IUnknown_QueryInterface(object, &IID_IClientSecurity, (void**)&security)),
          "the multithreaded apartment holds a proxy", "");
    if (security) IClientSecurity_Release(security);
    RunEveryWay("multithreaded apartment, through the proxy", 1, object);
    IUnknown_Release(object);
  }
  CoUninitialize();
  return 0;
}

/* Thread body that receives an interface marshaled by CheckApartments. The argument is the stream,
   whose ownership passes to this thread. */
static DWORD WINAPI ReceivingThread(void* stream) {
  CoInitializeEx(NULL, COINIT_MULTITHREADED);
  Speller* speller = NULL;
  /* Releases the stream as well, so it must be neither released nor used again here or in the
     thread that made it. */
  HRESULT hr = CoGetInterfaceAndReleaseStream(stream, &iid, (void**)&speller);
  if (Check(SUCCEEDED(hr), "an interface handed to another thread unmarshals", "hr 0x%08lx",
            (unsigned long)hr)) {
    /* The object stays in the main thread's apartment, so this thread holds a proxy, and its calls
       are carried out only while WaitServing runs there. */
    RunEveryWay("handed to another thread", 1, (IUnknown*)speller);
    IUnknown_Release((IUnknown*)speller);
  }
  CoUninitialize();
  return 0;
}

/* Waits for a thread while serving the calls that arrive for this apartment's objects, in
 * short slices: under Wine one long wait of an apartment serving callers from another one
 * hung now and then, a loop of short ones never did. Gives up after a minute. */
static void WaitServing(HANDLE thread) {
  DWORD index;
  /* Starts as pending so that the loop is entered. From then on it holds the outcome of the latest
     slice. */
  HRESULT hr = RPC_S_CALLPENDING;
  /* 600 slices of 100 milliseconds make the 60 seconds. The loop also ends on any code but
     "pending", be it S_OK for a finished thread or an error. */
  for (int slice = 0; slice < 600 && hr == RPC_S_CALLPENDING; slice++) {
    /* In a single-threaded apartment this wait dispatches incoming COM calls while it blocks. A
       plain WaitForSingleObject would leave the other thread's calls unanswered, and both threads
       would wait for each other. */
    hr = CoWaitForMultipleHandles(0, 100, 1, &thread, &index);
  }
  Check(hr == S_OK, "the other thread's calls end within a minute", "hr 0x%08lx",
        (unsigned long)hr);
  /* The handle is consumed here, so callers can pass the result of CreateThread directly. Closing
     it does not end a thread that is still running. */
  CloseHandle(thread);
}

/* Must run on the single-threaded main apartment. It covers two routes to a proxy: creating the
   object from another apartment, and handing over one created here. */
static void CheckApartments(void) {
  WaitServing(CreateThread(NULL, 0, MultithreadedClient, NULL, 0, NULL));

  IUnknown* object = Create(&iid);
  IStream* stream = NULL;
  if (!object) return;
  /* Writes what another apartment needs to build a proxy into a stream. Passing the raw pointer
     instead would break the apartment rule that an object is called on its own thread. */
  HRESULT hr = CoMarshalInterThreadInterfaceInStream(&iid, object, &stream);
  if (Check(SUCCEEDED(hr), "an interface marshals for another thread", "hr 0x%08lx",
            (unsigned long)hr)) {
    WaitServing(CreateThread(NULL, 0, ReceivingThread, stream, 0, NULL));
  }
  /* Held until the other thread has been waited for, so the object outlives the calls made on it
     through the proxy. */
  IUnknown_Release(object);
}

/* ---- Argument conversions ---- */

/* The words of an early-bound call with the number text `number` and every option left out. */
static wchar_t* EarlyWords(Speller* speller, const wchar_t* number) {
  Case c = {{0}, NULL};
  wchar_t* text = NULL;
  /* Empty texts become NULL strings in CallEarly and an empty flag reads as off, so one value
     serves parameters of both kinds. */
  for (int i = 0; i < kParameters; i++) c.arguments[i] = L"";
  c.arguments[0] = (wchar_t*)number;
  return SUCCEEDED(CallEarly(speller, &c, &text)) ? text : NULL;
}

/* Invoke with `first` as the only argument, in the German locale, where the platform writes
 * 12.345 as "12,345"; the result's text in *text (NULL when there is none). */
static HRESULT InvokeGerman(IDispatch* dispatch, VARIANT* first, VARIANT* result_at,
                            wchar_t** text) {
  /* One positional argument, none named. The others are left out altogether and not marked as
     missing. */
  DISPPARAMS parameters = {first, NULL, 1, 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT hr =
      IDispatch_Invoke(dispatch, VORLUNE_DISPID_METHOD, &IID_NULL,
                       MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT),
                       DISPATCH_METHOD, &parameters, result_at ? result_at : &result, NULL, NULL);
  *text = SUCCEEDED(hr) ? ResultText(result_at ? result_at : &result) : NULL;
  /* Has nothing to free after ResultText, which has cleared the variant already, and covers the
     paths where it was not called. */
  VariantClear(&result);
  return hr;
}

/* Numbers passed as numbers give the words of their text on every locale; NaN, infinities and
 * references to references are refused as on Linux; a result in place of the argument is read
 * as the argument first. */
static void CheckConversions(IDispatch* dispatch, Speller* speller) {
  double real = 12.345;
  DECIMAL decimal;
  /* Hides the file's `cases` within this function. None of these variants owns memory, so none
     needs clearing at the end. */
  VARIANT cases[7];
  for (int i = 0; i < 7; i++) VariantInit(&cases[i]);
  V_VT(&cases[0]) = VT_R8;
  V_R8(&cases[0]) = 12.345;
  V_VT(&cases[1]) = VT_R4;
  /* As a double this value is about 12.34500027. The expected words are still those of "12.345",
     so the conversion has to work at single precision and not widen the number first. */
  V_R4(&cases[1]) = 12.345f;
  V_VT(&cases[2]) = VT_CY;
  /* Currency is an integer scaled by 10,000, so 123450 is 12.345. */
  V_CY(&cases[2]).int64 = 123450;
  VarDecFromR8(12.345, &decimal);
  /* The order matters: a DECIMAL lies over the whole variant, its reserved first word over the
     type field. Setting the type before this assignment would lose it. */
  V_DECIMAL(&cases[3]) = decimal;
  V_VT(&cases[3]) = VT_DECIMAL;
  V_VT(&cases[4]) = VT_BYREF | VT_R8;
  V_R8REF(&cases[4]) = &real;
  V_VT(&cases[5]) = VT_BYREF | VT_VARIANT;
  /* One level of reference, to a variant holding a plain double, which is accepted. A second level
     is among the refused ones below. */
  V_VARIANTREF(&cases[5]) = &cases[0];
  V_VT(&cases[6]) = VT_I4;
  V_I4(&cases[6]) = -12345;
  const wchar_t* const texts[7] = {L"12.345", L"12.345", L"12.345", L"12.345",
                                   L"12.345", L"12.345", L"-12345"};
  int wrong = 0;
  for (int i = 0; i < 7; i++) {
    /* Asked for anew per case through the table, where the number is a text and no conversion
       takes place. */
    wchar_t* expected = EarlyWords(speller, texts[i]);
    wchar_t* text = NULL;
    HRESULT hr = InvokeGerman(dispatch, &cases[i], NULL, &text);
    if (hr != S_OK || !text || !expected || wcscmp(text, expected)) {
      if (!wrong++)
        Check(0, "numbers passed as numbers: the words of their text, in German too", "");
      printf("#   type %d: hr 0x%08lx, [%s], expected [%s]\n", V_VT(&cases[i]), (unsigned long)hr,
             Utf8(text), Utf8(expected));
    }
    free(expected);
    free(text);
  }
  if (!wrong) Check(1, "numbers passed as numbers: the words of their text, in German too", "");

  /* Values that have no number text or cannot be followed to one. They own no memory, so they are
     not cleared. */
  VARIANT refused[5];
  V_VT(&refused[0]) = VT_R8;
  V_R8(&refused[0]) = NAN;
  V_VT(&refused[1]) = VT_R8;
  V_R8(&refused[1]) = -INFINITY;
  V_VT(&refused[2]) = VT_R4;
  V_R4(&refused[2]) = INFINITY;
  V_VT(&refused[3]) = VT_BYREF | VT_VARIANT; /* to a reference */
  /* The target is itself a reference to a variant, which makes two levels. */
  V_VARIANTREF(&refused[3]) = &cases[5];
  V_VT(&refused[4]) = VT_BYREF | VT_BSTR; /* a NULL reference */
  V_BSTRREF(&refused[4]) = NULL;
  wrong = 0;
  for (int i = 0; i < 5; i++) {
    wchar_t* text = NULL;
    HRESULT hr = InvokeGerman(dispatch, &refused[i], NULL, &text);
    /* Only the type mismatch counts as a refusal. Success and any other error are both listed as
       wrong. */
    if (hr != DISP_E_TYPEMISMATCH) {
      wrong++;
      printf("#   case %d: hr 0x%08lx, [%s]\n", i, (unsigned long)hr, Utf8(text));
    }
    free(text);
  }
  Check(!wrong, "NaN, infinities, a reference to a reference, a NULL reference: type mismatch", "");

  VARIANT in_place;
  /* Argument and result share one variant. A method that prepared its result before reading the
     argument would lose the "12.5" and give other words or an error. */
  V_VT(&in_place) = VT_BSTR;
  V_BSTR(&in_place) = SysAllocString(L"12.5"); /* handed over: the call releases it */
  wchar_t* expected = EarlyWords(speller, L"12.5");
  wchar_t* text = NULL;
  /* On success ResultText clears the shared variant after copying the words, so no clearing
     follows here. */
  HRESULT hr = InvokeGerman(dispatch, &in_place, &in_place, &text);
  Check(hr == S_OK && text && expected && !wcscmp(text, expected),
        "a result in place of the argument: the argument read first", "hr 0x%08lx, [%s]",
        (unsigned long)hr, Utf8(text));
  free(expected);
  free(text);
}

/* ---- Type library ---- */

static int HasName(ITypeInfo* info, MEMBERID member, const wchar_t* expected) {
  BSTR name = NULL;
  int same = SUCCEEDED(ITypeInfo_GetDocumentation(info, member, &name, NULL, NULL, NULL)) && name &&
             !wcscmp(name, expected);
  SysFreeString(name);
  return same;
}

/* Follows a reference from one type description to another, possibly in another library. Returns a
   reference the caller releases, or NULL. */
static ITypeInfo* Referenced(ITypeInfo* info, HREFTYPE reference) {
  ITypeInfo* target = NULL;
  ITypeInfo_GetRefTypeInfo(info, reference, &target);
  return target;
}

/* Each step depends on the one before, and a failed one leaves its pointer NULL, so a single check
   at the end covers the whole chain. */
static void CheckBaseIsStdoleIdispatch(ITypeInfo* dispatch_half) {
  HREFTYPE reference;
  ITypeInfo* base = NULL;
  ITypeLib* base_library = NULL;
  TLIBATTR* attributes = NULL;
  UINT index;
  /* For the dispatch half, index 0 is the inherited interface. Index -1, used by
     CheckInterfaceHalf, leads to the table half instead. */
  if (SUCCEEDED(ITypeInfo_GetRefTypeOfImplType(dispatch_half, 0, &reference))) {
    base = Referenced(dispatch_half, reference);
  }
  if (base) ITypeInfo_GetContainingTypeLib(base, &base_library, &index);
  if (base_library) ITypeLib_GetLibAttr(base_library, &attributes);
  static const GUID stdole = {0x00020430, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  /* The library's GUID is compared as well as the name, since a type named IDispatch could also be
     declared in the component's own library. */
  Check(base && HasName(base, MEMBERID_NIL, L"IDispatch") && attributes &&
            IsEqualGUID(&attributes->guid, &stdole),
        "_Tallyspeak derives from IDispatch, imported from stdole", "");
  /* The attributes are memory of the library they came from, so they go back before it is
     released. */
  if (attributes) ITypeLib_ReleaseTLibAttr(base_library, attributes);
  if (base_library) ITypeLib_Release(base_library);
  if (base) ITypeInfo_Release(base);
}

/* The dispatch half carries what the declaration says but for oleautomation, which belongs
 * to the table half: automation types only, so the universal marshaler can carry it. */
static const WORD kDispatchFlags = TYPEFLAG_FDUAL | TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE;
/* The table half must carry the same flags and the automation one in addition. */
static const WORD kInterfaceFlags = kDispatchFlags | TYPEFLAG_FOLEAUTOMATION;

static void CheckDispatchHalf(ITypeInfo* info) {
  TYPEATTR* attributes = NULL;
  ITypeInfo_GetTypeAttr(info, &attributes);
  /* The flags are masked before comparing, so further flags on the type do not fail the check. */
  Check(attributes->typekind == TKIND_DISPATCH &&
            (attributes->wTypeFlags & kDispatchFlags) == kDispatchFlags &&
            attributes->wMajorVerNum == 1 && attributes->wMinorVerNum == 0 &&
            HasName(info, MEMBERID_NIL, L"_Tallyspeak"),
        "_Tallyspeak: a dual, hidden, non-extensible interface, version 1.0",
        "kind %d, flags 0x%x, version %d.%d", attributes->typekind, attributes->wTypeFlags,
        attributes->wMajorVerNum, attributes->wMinorVerNum);
  /* Besides what IUnknown and IDispatch bring, exactly the one method. */
  int own = 0, ours = 0;
  /* The dispatch half of a dual interface lists the inherited functions too, so its function count
     alone says nothing about the component's own methods. */
  for (UINT i = 0; i < attributes->cFuncs; i++) {
    FUNCDESC* function = NULL;
    if (FAILED(ITypeInfo_GetFuncDesc(info, i, &function))) continue;
    /* Inherited members have IDs starting at 0x60000000 for IUnknown and 0x60010000 for IDispatch.
       The mask drops the lowest bit of the upper half, so both give 0x60000000. The method's
       0x60030000 gives 0x60020000 and is counted. */
    if ((function->memid & 0xFFFE0000) != 0x60000000) {
      own++;
      ours +=
          function->memid == VORLUNE_DISPID_METHOD && HasName(info, function->memid, METHOD_NAME);
    }
    ITypeInfo_ReleaseFuncDesc(info, function);
  }
  Check(own == 1 && ours == 1,
        "exactly one method of its own, dispatch ID 0x60030000, named as the version's",
        "%d own members, %d of them the method", own, ours);
  ITypeInfo_ReleaseTypeAttr(info, attributes);
  CheckBaseIsStdoleIdispatch(info);
}

/* An optional parameter's default is the empty text or false: what the method takes for an
 * argument left out, and what ITypeInfo::Invoke passes for one. */
static int IsEmptyDefault(const ELEMDESC* parameter) {
  const PARAMDESCEX* described = parameter->paramdesc.pparamdescex;
  if (!described) return 0;
  VARIANT value;
  VariantInit(&value);
  /* Converts into a separate variant, since the default belongs to the type description and must
     stay as it is. A false VT_BOOL becomes "0" and a true one "-1". The type is compared too, or
     an integer 0 would pass for false. */
  int empty =
      SUCCEEDED(VariantChangeType(&value, (VARIANT*)&described->varDefaultValue, 0, VT_BSTR)) &&
      V_VT(&described->varDefaultValue) == parameter->tdesc.vt &&
      (parameter->tdesc.vt == VT_BSTR ? SysStringLen(V_BSTR(&value)) == 0
                                      : !wcscmp(V_BSTR(&value), L"0"));
  VariantClear(&value);
  return empty;
}

static void CheckParameters(ITypeInfo* info, FUNCDESC* function) {
  /* Index 0 receives the method's own name, so parameter i is at i + 1. The last entry leaves room
     for a name of the result parameter. */
  BSTR names[kParameters + 2] = {0};
  UINT name_count = 0;
  ITypeInfo_GetNames(info, function->memid, names, kParameters + 2, &name_count);
  /* In the table half the result counts as a parameter: 6 in version 2, 4 in version 1. Its name
     is not required, hence "at least" for the names. */
  int right = function->cParams == kParameters + 1 && name_count >= kParameters + 1;
  /* Stops at the first parameter that differs, so one detail line is printed and names beyond the
     ones received are not touched. */
  for (int i = 0; right && i < kParameters; i++) {
    ELEMDESC* parameter = &function->lprgelemdescParam[i];
    USHORT flags = parameter->paramdesc.wParamFlags;
    int optional = i > 0;
    /* The terms run from left to right and stop at the first failure: the default is looked at
       last, after the flags have shown that there is one. */
    right =
        !wcscmp(names[i + 1], kParameterNames[i]) && parameter->tdesc.vt == kParameterTypes[i] &&
        (flags & (PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FRETVAL | PARAMFLAG_FHASDEFAULT)) ==
            (optional ? PARAMFLAG_FIN | PARAMFLAG_FHASDEFAULT : PARAMFLAG_FIN) &&
        !!(flags & PARAMFLAG_FOPT) == optional && (!optional || IsEmptyDefault(parameter));
    if (!right) {
      printf("#   parameter %d: %s, type %d, flags 0x%x\n", i, Utf8(names[i + 1]),
             parameter->tdesc.vt, flags);
    }
  }
  if (right) {
    ELEMDESC* result = &function->lprgelemdescParam[kParameters];
    /* The pointer type is tested before lptdesc is followed, because that member is filled for
       pointers only. */
    right = result->tdesc.vt == VT_PTR && result->tdesc.lptdesc->vt == RESULT_TYPE &&
            (result->paramdesc.wParamFlags & (PARAMFLAG_FOUT | PARAMFLAG_FRETVAL)) ==
                (PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
  }
  Check(right,
        "parameters: names, types, in and optional flags, the empty text or false as the "
        "optional ones' default, and the result last as out/retval",
        "%u parameters, %u names", function->cParams, name_count);
  /* The names are copies owned by the caller, unlike the parameter descriptions, which go with the
     FUNCDESC. */
  for (UINT i = 0; i < name_count; i++) SysFreeString(names[i]);
}

/* Checks the side of the dual interface that early-bound compilers read: the slot, the calling
   convention and the true signature with HRESULT and the result parameter. */
static void CheckInterfaceHalf(ITypeInfo* dispatch_half) {
  HREFTYPE reference;
  ITypeInfo* info = NULL;
  /* Index -1 is the platform's way to ask a dual interface for its other half. It fails for a
     plain dispatch interface, which the check below reports. */
  if (SUCCEEDED(ITypeInfo_GetRefTypeOfImplType(dispatch_half, -1, &reference))) {
    info = Referenced(dispatch_half, reference);
  }
  if (!Check(info != NULL, "_Tallyspeak has its table half (a dual interface)", "")) return;
  TYPEATTR* attributes = NULL;
  FUNCDESC* function = NULL;
  ITypeInfo_GetTypeAttr(info, &attributes);
  /* Here the count covers the interface's own functions only, so it is 1 and not 8. `one` also
     records that `function` was filled in, and every later use of it depends on that. */
  int one = attributes->typekind == TKIND_INTERFACE && attributes->cFuncs == 1 &&
            SUCCEEDED(ITypeInfo_GetFuncDesc(info, 0, &function));
  Check(attributes->typekind == TKIND_INTERFACE &&
            (attributes->wTypeFlags & kInterfaceFlags) == kInterfaceFlags &&
            attributes->wMajorVerNum == 1 && attributes->wMinorVerNum == 0,
        "its table half: dual, hidden, non-extensible, automation-compatible, version 1.0",
        "kind %d, flags 0x%x, version %d.%d", attributes->typekind, attributes->wTypeFlags,
        attributes->wMajorVerNum, attributes->wMinorVerNum);
  /* oVft is a byte offset in the table, 56 with 8-byte pointers. It is the library's statement of
     what the _Static_assert above says for this client. */
  Check(one && function->memid == VORLUNE_DISPID_METHOD && function->oVft == 7 * sizeof(void*) &&
            function->callconv == CC_STDCALL && function->funckind == FUNC_PUREVIRTUAL &&
            function->invkind == INVOKE_FUNC && function->elemdescFunc.tdesc.vt == VT_HRESULT,
        "the table half: one stdcall method returning HRESULT in the slot after IDispatch's seven",
        "kind %d, %d functions, memid 0x%lx, offset %d", attributes->typekind, attributes->cFuncs,
        one ? (unsigned long)function->memid : 0ul, one ? function->oVft : -1);
  if (one) {
    CheckParameters(info, function);
    ITypeInfo_ReleaseFuncDesc(info, function);
  }
  ITypeInfo_ReleaseTypeAttr(info, attributes);
  ITypeInfo_Release(info);
}

static void CheckClass(ITypeLib* library) {
  ITypeInfo* info = NULL;
  if (!Check(SUCCEEDED(ITypeLib_GetTypeInfoOfGuid(library, &clsid, &info)),
             "the type library describes the class", "")) {
    return;
  }
  TYPEATTR* attributes = NULL;
  ITypeInfo_GetTypeAttr(info, &attributes);
  /* -1 marks flags that were never read, which no valid combination equals. */
  int implementation_flags = -1;
  ITypeInfo* default_interface = NULL;
  HREFTYPE reference;
  if (attributes->cImplTypes == 1) {
    ITypeInfo_GetImplTypeFlags(info, 0, &implementation_flags);
    if (SUCCEEDED(ITypeInfo_GetRefTypeOfImplType(info, 0, &reference))) {
      default_interface = Referenced(info, reference);
    }
  }
  TYPEATTR* interface_attributes = NULL;
  if (default_interface) ITypeInfo_GetTypeAttr(default_interface, &interface_attributes);
  Check(attributes->typekind == TKIND_COCLASS && (attributes->wTypeFlags & TYPEFLAG_FCANCREATE) &&
            attributes->wMajorVerNum == 1 && attributes->wMinorVerNum == 0 &&
            HasName(info, MEMBERID_NIL, L"Tallyspeak"),
        "class Tallyspeak: creatable, version 1.0", "kind %d, flags 0x%x, version %d.%d",
        attributes->typekind, attributes->wTypeFlags, attributes->wMajorVerNum,
        attributes->wMinorVerNum);
  /* An equality and not a mask: an event interface would carry the source flag too. Together with
     the count of 1 this rules out any other interface. */
  Check(implementation_flags == IMPLTYPEFLAG_FDEFAULT && interface_attributes &&
            IsEqualIID(&interface_attributes->guid, &iid),
        "its one interface is _Tallyspeak, the default, and there is no event interface",
        "%d interfaces, flags %d", attributes->cImplTypes, implementation_flags);
  if (interface_attributes) ITypeInfo_ReleaseTypeAttr(default_interface, interface_attributes);
  if (default_interface) ITypeInfo_Release(default_interface);
  ITypeInfo_ReleaseTypeAttr(info, attributes);
  ITypeInfo_Release(info);
}

/* Starts from the registry, so it tests the registration as well as the content. It needs COM, and
   wmain calls it before CoUninitialize. */
static void CheckTypeLibrary(void) {
  ITypeLib* library = NULL;
  HRESULT hr = LoadRegTypeLib(&libid, VORLUNE_VERSION, 0, 0x0409, &library);
  if (!Check(SUCCEEDED(hr), "the registered type library loads", "hr 0x%08lx", (unsigned long)hr)) {
    return;
  }
  BSTR path = NULL;
  QueryPathOfRegTypeLib(&libid, VORLUNE_VERSION, 0, 0x0409, &path);
  /* Windows paths are compared without regard to case, as registration may have written the path
     in other letters than the command line. */
  Check(path && !_wcsicmp(path, library_path), "the type library is registered at the library",
        "%s", Utf8(path));
  SysFreeString(path);

  TLIBATTR* attributes = NULL;
  BSTR name = NULL;
  ITypeLib_GetLibAttr(library, &attributes);
  /* Index -1 stands for the library itself and not for one of its types. */
  ITypeLib_GetDocumentation(library, -1, &name, NULL, NULL, NULL);
  Check(IsEqualGUID(&attributes->guid, &libid) && attributes->lcid == 0x0409 &&
            attributes->wMajorVerNum == VORLUNE_VERSION && attributes->wMinorVerNum == 0 && name &&
            !wcscmp(name, L"Vorlune"),
        "library Vorlune, this version's number .0, locale 0x0409", "%s %s %d.%d lcid 0x%lx",
        Utf8(name), GuidText(&attributes->guid), attributes->wMajorVerNum, attributes->wMinorVerNum,
        (unsigned long)attributes->lcid);
  SysFreeString(name);
  ITypeLib_ReleaseTLibAttr(library, attributes);
  /* A dual interface counts once even though it has two halves, so the interface and the class
     make 2. */
  Check(ITypeLib_GetTypeInfoCount(library) == 2, "it describes the interface and the class only",
        "%u type infos", ITypeLib_GetTypeInfoCount(library));

  ITypeInfo* dispatch_half = NULL;
  if (Check(SUCCEEDED(ITypeLib_GetTypeInfoOfGuid(library, &iid, &dispatch_half)),
            "the type library describes _Tallyspeak", "")) {
    CheckDispatchHalf(dispatch_half);
    CheckInterfaceHalf(dispatch_half);
    ITypeInfo_Release(dispatch_half);
  }
  CheckClass(library);
  ITypeLib_Release(library);
}

/* ---- Version block and the interface-ID resource ---- */

static const wchar_t* VersionString(void* block, const wchar_t* key, UINT* length) {
  wchar_t path[100];
  wchar_t* value = NULL;
  swprintf(path, 100, L"\\StringFileInfo\\040904B0\\%ls", key);
  *length = 0;
  return VerQueryValueW(block, path, (void**)&value, length) ? value : NULL;
}

/* Reads the resource from the file, without COM and without loading the library as code. */
static void CheckVersionBlock(void) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(library_path, &handle);
  void* block = size ? malloc(size) : NULL;
  /* A size of 0 leaves the block NULL, which fails here before the second call is made. */
  if (!Check(block && GetFileVersionInfoW(library_path, 0, size, block), "a version block",
             "error %lu", GetLastError())) {
    free(block);
    return;
  }
  WORD* translation = NULL;
  UINT length = 0;
  VerQueryValueW(block, L"\\VarFileInfo\\Translation", (void**)&translation, &length);
  /* The length is in bytes, and one pair of two WORDs takes 4, so both entries may be read. */
  Check(translation && length >= 4 && translation[0] == 0x0409 && translation[1] == 0x04B0,
        "translation 0x0409 / 0x04B0", "");
  static const wchar_t* const kStrings[][2] = {
      {L"FileVersion", L"1.00"},     {L"ProductVersion", L"1.00"},
      {L"InternalName", L"Vorlune"}, {L"OriginalFilename", L"Vorlune.dll"},
      {L"OLESelfRegister", L""},
  };
  for (size_t i = 0; i < sizeof kStrings / sizeof kStrings[0]; i++) {
    const wchar_t* value = VersionString(block, kStrings[i][0], &length);
    char what[100];
    snprintf(what, sizeof what, "version string %s is \"%s\"", Utf8(kStrings[i][0]),
             Utf8(kStrings[i][1]));
    Check(value && !wcscmp(value, kStrings[i][1]), what, "%s", value ? Utf8(value) : "(absent)");
  }
  VS_FIXEDFILEINFO* fixed = NULL;
  /* The path "\" names the fixed part, which is binary and stored apart from the strings, so the
     two can disagree and are checked separately. */
  VerQueryValueW(block, L"\\", (void**)&fixed, &length);
  /* Each version is split into 16-bit halves: 0x00010000 is 1 in the high word and 0 in the low
     one, and the second DWORD holds the last two numbers. */
  Check(fixed && fixed->dwSignature == VS_FFI_SIGNATURE && fixed->dwFileVersionMS == 0x00010000 &&
            fixed->dwFileVersionLS == 0 && fixed->dwProductVersionMS == 0x00010000 &&
            fixed->dwProductVersionLS == 0 && fixed->dwFileType == VFT_DLL &&
            fixed->dwFileOS == VOS__WINDOWS32,
        "fixed part: file and product version 1.0.0.0, a DLL for 32-bit Windows",
        "file %lx.%lx product %lx.%lx type %lu os 0x%lx", fixed ? fixed->dwFileVersionMS : 0ul,
        fixed ? fixed->dwFileVersionLS : 0ul, fixed ? fixed->dwProductVersionMS : 0ul,
        fixed ? fixed->dwProductVersionLS : 0ul, fixed ? fixed->dwFileType : 0ul,
        fixed ? fixed->dwFileOS : 0ul);
  free(block);
}

static void CheckInterfaceIdResource(void) {
  /* Mapped as data, so none of the library's code runs and its resources can still be found. */
  HMODULE module = LoadLibraryExW(library_path, NULL, LOAD_LIBRARY_AS_DATAFILE);
  /* The resource's name is the integer 1, and the text is its type. */
  HRSRC resource = module ? FindResourceW(module, MAKEINTRESOURCEW(1), L"_IID_TALLYSPEAK") : NULL;
  /* The pointer leads into the mapped module, so all comparisons come before FreeLibrary. */
  const BYTE* data = resource ? LockResource(LoadResource(module, resource)) : NULL;
  DWORD size = resource ? SizeofResource(module, resource) : 0;
  static const BYTE kCount[4] = {16, 0, 0, 0};
  /* 4 bytes of count, low byte first, and 16 bytes of GUID make the 20. The GUID is compared in
     its memory layout and not in the order of its printed form. */
  Check(data && size == 20 && !memcmp(data, kCount, 4) && !memcmp(data + 4, &iid, 16),
        "resource _IID_TALLYSPEAK 1: the count 16, then the interface ID", "%lu bytes",
        (unsigned long)size);
  if (module) FreeLibrary(module);
}

/* Exit codes: 0 when every check passed, 1 when one failed or no cases were read, 2 for a wrong
   command line. */
int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    fputs("usage: tallyspeak-client LIBRARY CASES\n", stderr);
    return 2;
  }
  library_path = argv[1];
  char cases_path[MAX_PATH];
  /* ReadCases opens the file with fopen, which takes a narrow path, so the wide argument is
     converted to the system's ANSI code page. */
  WideCharToMultiByte(CP_ACP, 0, argv[2], -1, cases_path, MAX_PATH, NULL, NULL);
  if (!Check(ReadCases(cases_path), "the cases read", "%s", cases_path)) return 1;

  /* The main thread has to be single-threaded: CheckActivation expects direct pointers here, and
     CheckApartments expects proxies in the other threads. */
  CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  CheckActivation();
  CheckApartments();
  CheckTypeLibrary();
  CoUninitialize();
  /* The last two checks read the file alone, so they can follow CoUninitialize. */
  CheckVersionBlock();
  CheckInterfaceIdResource();
  return failed_checks ? 1 : 0;
}
