/* Activation and registration: the per-user registry of component servers, creating objects
 * from a programmatic identifier or class ID, loading and unloading the server libraries, and
 * the message boxes that objects show. Plain C (C11) and C++. The functions live in the platform
 * library (libvorlune-platform.so).
 *
 * The registry is one file per user: the file named by the environment variable
 * VORLUNE_REGISTRY when it is set and not empty, otherwise $XDG_DATA_HOME/vorlune/registry (with
 * $HOME/.local/share for an unset or relative XDG_DATA_HOME). It is a text file of
 * [key] sections holding name=value lines ("@" is a key's default value), in the layout the
 * component model keeps for in-process servers:
 *
 *   [CLSID\{62DDE8F2-46EF-4C7E-94CF-910426C55410}\InprocServer32]
 *   @=/usr/lib/x86_64-linux-gnu/libvorlune.so.2
 *   ThreadingModel=Apartment
 *
 * After the user's registry, a system-wide one is consulted, written by root for every user:
 * /etc/vorlune/registry (the path is chosen when the platform is built; the environment variable
 * VORLUNE_SYSTEM_REGISTRY, when set and not empty, names another). The same key in the user's
 * registry wins.
 *
 * Whoever can write a registry, or a library it names, decides which code every client loads.
 * So a registry and a library are refused (E_ACCESSDENIED, with a sentence saying which entry is
 * at fault) unless the file, every directory on its path and every symbolic link on the way is
 * owned by the effective user or root, and neither the file nor a directory is writable by its
 * group or others; a directory that others can write passes only with the sticky bit (as /tmp).
 * The file must be a regular file. Libraries are checked when they are registered and again
 * when activation loads them, on the file actually opened. A registry larger than 4 MiB or that
 * cannot be read as one is refused too (REGDB_E_INVALIDVALUE) and never overwritten. Writers
 * hold an exclusive lock on "<file>.lock" for their read-modify-write and put the new registry
 * in place by renaming "<file>.new" over it, so the file is always the old or the new registry,
 * never a mix; a created user registry is readable and writable by its owner only (0600), the
 * system's readable by all (0644). A change that changes nothing creates nothing. When the
 * registry path is a symbolic link, writes go to the file it leads to. Readers take no lock.
 * The environment is ignored in set-user-ID and set-group-ID programs.
 *
 * Every function here that fails leaves a description of the failure for the calling thread,
 * read with VorGetLastErrorText. No function throws.
 */
#ifndef VORLUNE_ACTIVATION_H
#define VORLUNE_ACTIVATION_H

#include "vorlune/automation.h"

/* ---- Describing the failure of the last call. ---- */

/* A UTF-8 sentence describing the most recent failure of a platform function on this thread,
 * e.g. "the registry /home/ana/.local/share/vorlune/registry is writable by other users (mode
 * 0666); refusing to use it, since whoever writes it decides which code clients load". "" when
 * the most recent registry, registration or activation function on this thread succeeded. The
 * pointer stays valid until the next platform call on this thread. Never NULL. */
VORLUNE_PLATFORM_API const char* VorGetLastErrorText(void);

/* ---- Activation. ---- */

#define CLSCTX_INPROC_SERVER ((DWORD)0x1)

/* The class ID that the programmatic identifier `prog_id` (e.g. u"Vorlune.Tallyspeak", any
 * letter case) leads to in the registry. CO_E_CLASSSTRING when no such identifier is registered
 * (or its class ID is not a GUID), E_ACCESSDENIED or REGDB_E_INVALIDVALUE for a refused registry,
 * REGDB_E_READREGDB when it cannot be read, E_INVALIDARG for NULL pointers. */
VORLUNE_PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR prog_id, CLSID* clsid);

/* The class object (class factory) of class `clsid`, asked for interface `iid`, in *object.
 * Looks the class up in the registry, loads its library (once per process; later calls reuse
 * it) and calls its DllGetClassObject. No lock is held while the library's code runs, so its
 * DllGetClassObject (or its constructors) may activate other classes. `context` must include
 * CLSCTX_INPROC_SERVER and `reserved` must be NULL. REGDB_E_CLASSNOTREG  the class is not
 * registered, has no InprocServer32 path, or the context asks for no in-process server
 *   CO_E_DLLNOTFOUND     the library file is missing or cannot be loaded (the path must be
 *                        absolute: a relative one would load whatever the current directory
 *                        holds)
 *   CO_E_ERRORINDLL      the library lacks DllGetClassObject or DllCanUnloadNow
 *   E_ACCESSDENIED       the library, a directory or a link on its path is not trusted (see
 *                        the top), or the registry is not
 *   REGDB_E_INVALIDVALUE, REGDB_E_READREGDB  the registry, as for CLSIDFromProgID
 *   anything DllGetClassObject returns (CLASS_E_CLASSNOTAVAILABLE, E_NOINTERFACE ...)
 * *object is NULL after every failure. */
VORLUNE_PLATFORM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved,
                                              REFIID iid, void** object);

/* A new object of class `clsid`, its interface `iid` in *object: CoGetClassObject for
 * IID_IClassFactory, then CreateInstance(outer, iid). Fails as those do (E_NOINTERFACE when the
 * object lacks `iid`, CLASS_E_NOAGGREGATION for a non-NULL `outer`). The object belongs to the
 * calling thread: its methods answer RPC_E_WRONG_THREAD on every other thread. */
VORLUNE_PLATFORM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context,
                                              REFIID iid, void** object);

/* Unloads the libraries loaded by activation that nothing uses any more, in two steps, so that
 * no thread can still be running a library's code when it goes: a library whose
 * DllCanUnloadNow answers S_OK (no object, class object or lock of it is alive) is marked; it
 * is unloaded by a later call when it still answers S_OK, no class object was asked of it in
 * between, and at least `unload_delay` milliseconds have passed since it was marked (time
 * enough for the thread that released its last object to return from that Release).
 * `reserved` must be 0. Thread-safe; any thread may call it at any time. */
VORLUNE_PLATFORM_API void CoFreeUnusedLibrariesEx(DWORD unload_delay, DWORD reserved);

/* The delay CoFreeUnusedLibraries uses: ten minutes, as long as the platform's own component
 * model waits. A delay of 0 is for a caller that knows no other thread uses the libraries. */
#define VOR_DEFAULT_UNLOAD_DELAY ((DWORD)600000)

/* CoFreeUnusedLibrariesEx(VOR_DEFAULT_UNLOAD_DELAY, 0). */
VORLUNE_PLATFORM_API void CoFreeUnusedLibraries(void);

/* ---- Registration, as a component library's DllRegisterServer performs it. ---- */

/* What a component server library registers: one creatable class with its default interface and
 * the type library describing them. All texts are UTF-8 without control characters. */
typedef struct VorServerDescription {
  const char* server_path; /* absolute path of the library file */
  REFCLSID clsid;
  const char* class_name;      /* "Tallyspeak" */
  const char* class_version;   /* "1.0" */
  const char* prog_id;         /* "Vorlune.Tallyspeak" */
  const char* threading_model; /* "Apartment" */
  REFIID iid;
  const char* interface_name; /* "_Tallyspeak" */
  REFGUID libid;
  const char* library_name; /* "Vorlune" */
  WORD library_major;       /* 2 */
  WORD library_minor;       /* 0 */
  LCID library_locale;      /* 0x0409 */
} VorServerDescription;

/* Writes the registry keys of `server`:
 *   CLSID\{clsid}                 @=class_name
 *   CLSID\{clsid}\InprocServer32  @=server_path, ThreadingModel=threading_model
 *   CLSID\{clsid}\ProgID          @=prog_id
 *   CLSID\{clsid}\TypeLib         @={libid}
 *   CLSID\{clsid}\Version         @=class_version
 *   prog_id                       @=class_name
 *   prog_id\CLSID                 @={clsid}        (the identifier now leads to this class)
 *   Interface\{iid}               @=interface_name
 *   Interface\{iid}\TypeLib       @={libid}, Version=major.minor
 *   TypeLib\{libid}\major.minor   @=library_name
 *   TypeLib\{libid}\major.minor\<locale in hex>\linux  @=server_path
 * Other entries are kept as they are. Writing what is already there leaves the file untouched.
 * E_INVALIDARG for a missing field, a relative path or a text with a control character;
 * E_ACCESSDENIED, REGDB_E_INVALIDVALUE as described at the top; REGDB_E_WRITEREGDB when the
 * file cannot be locked, read, written or renamed (the old registry then stays). */
VORLUNE_PLATFORM_API HRESULT VorRegisterServer(const VorServerDescription* server);

/* Removes the values VorRegisterServer wrote for `server` and every key of them left without
 * values or subkeys: the class's values only while its InprocServer32 names server_path (or
 * nothing), the type library's only while its path does. A registration that now names another
 * library (a copy registered since from elsewhere) is left as it is, and the call returns
 * S_FALSE with VorGetLastErrorText saying so. The programmatic identifier is removed only while it
 * leads to this class; when it does and another registered class still names the same
 * identifier under its ProgID key, the identifier is pointed at that class (the last one in the
 * file) instead, so it keeps leading to a server that is still there. Removing what is not there
 * is S_OK and leaves the file (or its absence) untouched; a registry left with no key and no
 * comment of its own is removed, so registering and then unregistering leaves the file as it
 * was, or absent when it was absent. Failures as for VorRegisterServer. */
VORLUNE_PLATFORM_API HRESULT VorUnregisterServer(const VorServerDescription* server);

/* Loads the component library at `library_path` (RTLD_NOW | RTLD_LOCAL), calls its
 * DllRegisterServer (or DllUnregisterServer for VorUnregisterLibrary) and unloads it again;
 * returns that function's result. E_ACCESSDENIED when the library is not trusted (see the top;
 * nothing of it runs then), CO_E_DLLNOTFOUND when it cannot be loaded, CO_E_ERRORINDLL when it
 * lacks the function, E_INVALIDARG for NULL. */
VORLUNE_PLATFORM_API HRESULT VorRegisterLibrary(const char* library_path);
VORLUNE_PLATFORM_API HRESULT VorUnregisterLibrary(const char* library_path);

/* The same with `flags`: 0 for the user's registry, VOR_REGISTER_SYSTEM for the system's (which
 * only root can write in its usual place). E_INVALIDARG for other flags. */
#define VOR_REGISTER_SYSTEM ((DWORD)0x1)
VORLUNE_PLATFORM_API HRESULT VorRegisterLibraryEx(const char* library_path, DWORD flags);
VORLUNE_PLATFORM_API HRESULT VorUnregisterLibraryEx(const char* library_path, DWORD flags);

/* ---- Message boxes. ---- */

/* One message box as an object shows it. The texts are UTF-16 with the given lengths, valid only
 * during the sink call; line breaks are single carriage returns (U+000D). `icon` is 16
 * (critical, version 2) or 64 (information, version 1). */
typedef struct VorMessage {
  const OLECHAR* text;
  UINT text_length;
  const OLECHAR* title;
  UINT title_length;
  INT icon;
} VorMessage;

typedef void (*VorMessageSink)(void* context, const VorMessage* message);

/* Makes `sink` receive every message box that objects of the component libraries show, in this
 * process, on the thread that made the call that shows it, with `context` passed through; the
 * call goes on when the sink returns. A NULL `sink` restores the default: each box written to
 * standard error as one line. Thread-safe; the sink must be safe to call from every thread that
 * uses objects. When VorSetMessageSink returns, no call of the sink it replaced is running or
 * will start, so the old sink's context may be freed: it waits for the calls under way. A sink
 * may call VorSetMessageSink itself: on the thread of a sink call it cannot wait for that call,
 * so it replaces the sink and returns at once. */
VORLUNE_PLATFORM_API void VorSetMessageSink(VorMessageSink sink, void* context);

/* The sink set with VorSetMessageSink, or NULL (and NULL in *context) for the default. */
VORLUNE_PLATFORM_API VorMessageSink VorGetMessageSink(void** context);

/* Shows `message` on the sink set with VorSetMessageSink, on the calling thread: S_OK. S_FALSE
 * when no sink is set (the caller shows it itself, as a component library writes it to
 * standard error); E_INVALIDARG for NULL. What component libraries call for each box. */
VORLUNE_PLATFORM_API HRESULT VorShowMessage(const VorMessage* message);

#endif /* VORLUNE_ACTIVATION_H */
