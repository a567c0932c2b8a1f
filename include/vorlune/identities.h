/* The fixed identities of the Vorlune component libraries: the programmatic identifier, the
 * method's dispatch ID, the type library locale and each version's library, class and interface
 * IDs. Plain C (C11) and C++. It needs GUID, DISPID, LCID and VORLUNE_HEADER_CONSTANT: the
 * Windows build defines them first with the platform's own headers; included on its own, the
 * header takes them from vorlune/automation.h. The Windows build's type libraries and resources
 * take their GUIDs from this file too, so both builds name the same classes.
 */
#ifndef VORLUNE_HEADER_CONSTANT
#include "vorlune/automation.h"
#endif

#ifndef VORLUNE_IDENTITIES_H
#define VORLUNE_IDENTITIES_H

/* The programmatic identifier of both versions' class: as UTF-16 for CLSIDFromProgID, and as
 * bytes for what registration writes. */
#define VORLUNE_PROG_ID_BYTES "Vorlune.Tallyspeak"
#define VORLUNE_PROG_ID u"" VORLUNE_PROG_ID_BYTES

/* The dispatch ID of each version's one method. */
#define VORLUNE_DISPID_METHOD ((DISPID)0x60030000)

/* Type library locale of both versions (US English). */
#define VORLUNE_TYPELIB_LOCALE ((LCID)0x0409)

/* ---- Version 2: type library Vorlune 2.0, method fchange. The IDs are fixed forever. ---- */

/* {D7323BB3-C891-471D-9F9E-DACD6C56426B} */
VORLUNE_HEADER_CONSTANT GUID LIBID_Vorlune2 = {
    0xD7323BB3, 0xC891, 0x471D, {0x9F, 0x9E, 0xDA, 0xCD, 0x6C, 0x56, 0x42, 0x6B}};
/* {62DDE8F2-46EF-4C7E-94CF-910426C55410} */
VORLUNE_HEADER_CONSTANT CLSID CLSID_Tallyspeak2 = {
    0x62DDE8F2, 0x46EF, 0x4C7E, {0x94, 0xCF, 0x91, 0x04, 0x26, 0xC5, 0x54, 0x10}};
/* {5455149D-F419-443D-ACD7-84E872EFB68C} */
VORLUNE_HEADER_CONSTANT IID IID__Tallyspeak2 = {
    0x5455149D, 0xF419, 0x443D, {0xAC, 0xD7, 0x84, 0xE8, 0x72, 0xEF, 0xB6, 0x8C}};

/* ---- Version 1: type library Vorlune 1.0, method fChange. The IDs are fixed forever. ---- */

/* {50CF64CC-1A06-4EC9-86FD-91A77DCB432A} */
VORLUNE_HEADER_CONSTANT GUID LIBID_Vorlune1 = {
    0x50CF64CC, 0x1A06, 0x4EC9, {0x86, 0xFD, 0x91, 0xA7, 0x7D, 0xCB, 0x43, 0x2A}};
/* {8A5CAC76-26BD-497C-B892-0E01A5C7CE3E} */
VORLUNE_HEADER_CONSTANT CLSID CLSID_Tallyspeak1 = {
    0x8A5CAC76, 0x26BD, 0x497C, {0xB8, 0x92, 0x0E, 0x01, 0xA5, 0xC7, 0xCE, 0x3E}};
/* {1593B137-183A-4527-8CB6-F5B728C68A19} */
VORLUNE_HEADER_CONSTANT IID IID__Tallyspeak1 = {
    0x1593B137, 0x183A, 0x4527, {0x8C, 0xB6, 0xF5, 0xB7, 0x28, 0xC6, 0x8A, 0x19}};

#endif /* VORLUNE_IDENTITIES_H */
