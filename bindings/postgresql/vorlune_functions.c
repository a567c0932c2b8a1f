/* The PostgreSQL extension vorlune: vorlune_spell, vorlune_cheque and their _json forms for
 * numeric, text, bigint and double precision.
 *
 *   CREATE EXTENSION vorlune;
 *   SELECT vorlune_spell(amount, currency => true) FROM invoices;
 *
 * A numeric is spelled from its exact decimal text, a text as typed, a double the way the
 * component converts a late-bound double. (money is left out: its scale follows lc_monetary,
 * so its words could not be IMMUTABLE; amount::numeric spells it.) A message box
 * raises an ERROR with the box's text, its title in the DETAIL and an SQLSTATE for its kind;
 * the _json forms return the CLI's JSON object instead. The conversions run in C++ behind
 * conversion_core.h, which never throws: every ereport happens here, in C frames only. */
#include "postgres.h"

#include <math.h>

#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "miscadmin.h"
#include "utils/builtins.h"
#include "utils/numeric.h"

#include "conversion_core.h"

PG_MODULE_MAGIC;

typedef enum number_type { kNumeric, kText, kBigint, kDouble } number_type;

typedef struct function_kind {
  const char* name;
  int cheque;
  int as_json;
} function_kind;

static const function_kind kSpell = {"vorlune_spell", 0, 0};
static const function_kind kSpellJson = {"vorlune_spell_json", 0, 1};
static const function_kind kCheque = {"vorlune_cheque", 1, 0};
static const function_kind kChequeJson = {"vorlune_cheque_json", 1, 1};

/* Text between the database's encoding and the converters' UTF-8. */
static vorlune_pg_bytes Utf8Argument(text* value) {
  const char* data = VARDATA_ANY(value);
  vorlune_pg_bytes bytes = {data, VARSIZE_ANY_EXHDR(value)};
  if (GetDatabaseEncoding() != PG_UTF8) {
    bytes.data = pg_server_to_any(data, (int)bytes.size, PG_UTF8);
    if (bytes.data != data) bytes.size = strlen(bytes.data);
  }
  return bytes;
}

/* `utf8` in the database's encoding, terminated and palloc'd. */
static char* ServerString(vorlune_pg_bytes utf8) {
  char* copy = pnstrdup(utf8.data, utf8.size);
  return GetDatabaseEncoding() == PG_UTF8 ? copy : pg_any_to_server(copy, (int)utf8.size, PG_UTF8);
}

static text* ServerText(vorlune_pg_bytes utf8) {
  if (GetDatabaseEncoding() == PG_UTF8) return cstring_to_text_with_len(utf8.data, (int)utf8.size);
  return cstring_to_text(ServerString(utf8));
}

/* NaN and the infinities have no words, in any form. */
static void RefuseNonFinite(const function_kind* kind, bool is_nan, bool is_infinite) {
  if (is_nan) {
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("%s cannot spell NaN", kind->name),
             errdetail("Only a finite number is an amount.")));
  }
  if (is_infinite) {
    ereport(ERROR, (errcode(ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE),
                    errmsg("%s cannot spell infinity", kind->name),
                    errdetail("Only a finite number is an amount.")));
  }
}

static vorlune_pg_bytes NumericText(const function_kind* kind, Datum value) {
  Numeric number = DatumGetNumeric(value);
  RefuseNonFinite(kind, numeric_is_nan(number), numeric_is_inf(number));
  const char* digits = DatumGetCString(DirectFunctionCall1(numeric_out, NumericGetDatum(number)));
  return (vorlune_pg_bytes){digits, strlen(digits)};
}

/* The number text of argument 0. */
static vorlune_pg_bytes NumberText(FunctionCallInfo fcinfo, const function_kind* kind,
                                   number_type type) {
  switch (type) {
    case kNumeric:
      return NumericText(kind, PG_GETARG_DATUM(0));
    case kText:
      return Utf8Argument(PG_GETARG_TEXT_PP(0));
    case kBigint: {
      char* digits = palloc(MAXINT8LEN + 1);
      const int size = pg_lltoa(PG_GETARG_INT64(0), digits);
      return (vorlune_pg_bytes){digits, (size_t)size};
    }
    case kDouble: {
      const double value = PG_GETARG_FLOAT8(0);
      RefuseNonFinite(kind, isnan(value), isinf(value));
      char* digits = palloc(32);
      const size_t size = vorlune_pg_double_text(value, digits);
      return (vorlune_pg_bytes){digits, size};
    }
  }
  pg_unreachable();
}

static int BoxState(vorlune_pg_trouble trouble) {
  switch (trouble) {
    case VORLUNE_PG_UNREADABLE:
      return ERRCODE_INVALID_TEXT_REPRESENTATION;
    case VORLUNE_PG_OUT_OF_RANGE:
      return ERRCODE_NUMERIC_VALUE_OUT_OF_RANGE;
    case VORLUNE_PG_OTHER:
      break;
  }
  return ERRCODE_INVALID_PARAMETER_VALUE;
}

static Datum Convert(FunctionCallInfo fcinfo, const function_kind* kind, number_type type) {
  /* A long batch stops here when the query is cancelled. */
  CHECK_FOR_INTERRUPTS();
  vorlune_pg_request request = {.cheque = kind->cheque, .as_json = kind->as_json};
  request.number = NumberText(fcinfo, kind, type);
  if (kind->cheque) {
    request.flag = PG_GETARG_BOOL(1);
    request.major = Utf8Argument(PG_GETARG_TEXT_PP(2));
  } else {
    request.letter_case = Utf8Argument(PG_GETARG_TEXT_PP(1));
    request.flag = PG_GETARG_BOOL(2);
    request.major = Utf8Argument(PG_GETARG_TEXT_PP(3));
    request.minor = Utf8Argument(PG_GETARG_TEXT_PP(4));
  }

  vorlune_pg_result result;
  vorlune_pg_convert(&request, &result);
  switch (result.status) {
    case VORLUNE_PG_WORDS:
      if (kind->as_json)
        return DirectFunctionCall1(jsonb_in, CStringGetDatum(ServerString(result.text)));
      PG_RETURN_TEXT_P(ServerText(result.text));
    case VORLUNE_PG_NULL:
      PG_RETURN_NULL();
    case VORLUNE_PG_BOX:
      ereport(ERROR, (errcode(BoxState(result.trouble)), errmsg("%s", ServerString(result.text)),
                      errdetail("%s", ServerString(result.detail))));
      break;
    case VORLUNE_PG_NO_MEMORY:
      break;
  }
  ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                  errdetail("%s could not finish its conversion.", kind->name)));
  PG_RETURN_NULL();
}

/* One entry point a function and argument type, named as vorlune--0.1.0.sql names them. */
#define VORLUNE_ENTRY(symbol, kind, type) \
  PG_FUNCTION_INFO_V1(symbol);            \
  Datum symbol(PG_FUNCTION_ARGS) {        \
    return Convert(fcinfo, &kind, type);  \
  }

#define VORLUNE_ENTRIES(prefix, kind)             \
  VORLUNE_ENTRY(prefix##_numeric, kind, kNumeric) \
  VORLUNE_ENTRY(prefix##_text, kind, kText)       \
  VORLUNE_ENTRY(prefix##_bigint, kind, kBigint)   \
  VORLUNE_ENTRY(prefix##_double, kind, kDouble)

VORLUNE_ENTRIES(vorlune_spell, kSpell)
VORLUNE_ENTRIES(vorlune_spell_json, kSpellJson)
VORLUNE_ENTRIES(vorlune_cheque, kCheque)
VORLUNE_ENTRIES(vorlune_cheque_json, kChequeJson)
