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
#include "nodes/pg_list.h"
#include "nodes/primnodes.h"
#include "utils/builtins.h"

#include "conversion_core.h"
#include "numeric_text.h"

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

static void NoMemory(const function_kind* kind) {
  ereport(ERROR, (errcode(ERRCODE_OUT_OF_MEMORY), errmsg("out of memory"),
                  errdetail("%s could not finish its conversion.", kind->name)));
}

/* A text argument as the converters' UTF-16, palloc'd. */
static vorlune_pg_units Utf16Argument(const function_kind* kind, text* value) {
  const vorlune_pg_bytes utf8 = Utf8Argument(value);
  char16_t* units = palloc((utf8.size + 1) * sizeof(char16_t));
  const size_t size = vorlune_pg_utf16(utf8, units);
  if (size == (size_t)-1) NoMemory(kind);
  return (vorlune_pg_units){units, size};
}

/* `utf8` in the database's encoding, terminated and palloc'd. */
static char* ServerString(vorlune_pg_bytes utf8) {
  char* copy = pnstrdup(utf8.data, utf8.size);
  return GetDatabaseEncoding() == PG_UTF8 ? copy : pg_any_to_server(copy, (int)utf8.size, PG_UTF8);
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

/* ASCII digits widened into `units`. */
static vorlune_pg_units Widened(const char* digits, size_t size, char16_t* units) {
  for (size_t i = 0; i < size; ++i) units[i] = (unsigned char)digits[i];
  return (vorlune_pg_units){units, size};
}

/* A numeric argument's stored form, detoasted first when it is compressed or out of line
 * (a short header is read in place); NaN and the infinities refused. */
static vorlune_pg_numeric_kind ReadNumeric(const function_kind* kind, Datum value,
                                           vorlune_pg_numeric* n) {
  struct varlena* stored = (struct varlena*)DatumGetPointer(value);
  if (VARATT_IS_EXTERNAL(stored) || VARATT_IS_COMPRESSED(stored))
    stored = pg_detoast_datum_packed(stored);
  const vorlune_pg_numeric_kind read = vorlune_pg_numeric_read(
      (const unsigned char*)VARDATA_ANY(stored), VARSIZE_ANY_EXHDR(stored), n);
  RefuseNonFinite(kind, read == VORLUNE_PG_NUMERIC_NAN, read == VORLUNE_PG_NUMERIC_INFINITE);
  return read;
}

/* The numeric argument, read once a call. */
typedef struct numeric_argument {
  vorlune_pg_numeric_kind read;
  vorlune_pg_numeric fields; /* for VORLUNE_PG_NUMERIC_FINITE */
} numeric_argument;

/* A numeric's text: written from its stored form into `room`, or by numeric_out for the
 * numbers too long for it. */
static vorlune_pg_units NumericUnits(Datum value, const numeric_argument* numeric,
                                     char16_t room[VORLUNE_PG_NUMERIC_TEXT_ROOM]) {
  size_t size = 0;
  if (numeric->read == VORLUNE_PG_NUMERIC_FINITE &&
      vorlune_pg_numeric_text(&numeric->fields, room, &size))
    return (vorlune_pg_units){room, size};
  /* NaN and the infinities were refused when the argument was read. */
  const char* digits = DatumGetCString(DirectFunctionCall1(numeric_out, value));
  size = strlen(digits);
  return Widened(digits, size, palloc(size * sizeof(char16_t) + 1));
}

/* The number text of argument 0, in `room` or palloc'd. */
static vorlune_pg_units NumberUnits(FunctionCallInfo fcinfo, const function_kind* kind,
                                    number_type type, const numeric_argument* numeric,
                                    char16_t room[VORLUNE_PG_NUMERIC_TEXT_ROOM]) {
  switch (type) {
    case kNumeric:
      return NumericUnits(PG_GETARG_DATUM(0), numeric, room);
    case kText:
      return Utf16Argument(kind, PG_GETARG_TEXT_PP(0));
    case kBigint: {
      char digits[MAXINT8LEN + 1];
      const int size = pg_lltoa(PG_GETARG_INT64(0), digits);
      return Widened(digits, (size_t)size, room);
    }
    case kDouble: {
      const double value = PG_GETARG_FLOAT8(0);
      RefuseNonFinite(kind, isnan(value), isinf(value));
      char digits[32];
      return Widened(digits, vorlune_pg_double_text(value, digits), room);
    }
  }
  pg_unreachable();
}

static void ReadOptions(FunctionCallInfo fcinfo, const function_kind* kind,
                        vorlune_pg_options* options) {
  if (kind->cheque) {
    options->letter_case = options->minor = (vorlune_pg_units){NULL, 0};
    options->major = Utf16Argument(kind, PG_GETARG_TEXT_PP(2));
  } else {
    options->letter_case = Utf16Argument(kind, PG_GETARG_TEXT_PP(1));
    options->major = Utf16Argument(kind, PG_GETARG_TEXT_PP(3));
    options->minor = Utf16Argument(kind, PG_GETARG_TEXT_PP(4));
  }
}

/* Whether argument `index` is a constant of the call site. (A query parameter is not taken
 * for one: PL/pgSQL evaluates an expression again with new values of its variables.) */
static bool ConstantArgument(FmgrInfo* info, int index) {
  if (info->fn_expr == NULL || !IsA(info->fn_expr, FuncExpr)) return false;
  const List* arguments = ((const FuncExpr*)info->fn_expr)->args;
  return index < list_length(arguments) && IsA(list_nth(arguments, index), Const);
}

/* Whether every text option is a constant (the defaults are), so that the options are read
 * once for the call site. */
static bool OptionsConstant(FunctionCallInfo fcinfo, const function_kind* kind) {
  FmgrInfo* info = fcinfo->flinfo;
  if (kind->cheque) return ConstantArgument(info, 2);
  return ConstantArgument(info, 1) && ConstantArgument(info, 3) && ConstantArgument(info, 4);
}

/* The options: the call site's, read on its first row, when they are constants; else read
 * into `row`. */
static const vorlune_pg_options* Options(FunctionCallInfo fcinfo, const function_kind* kind,
                                         vorlune_pg_options* row) {
  FmgrInfo* info = fcinfo->flinfo;
  if (info != NULL && info->fn_extra != NULL) return info->fn_extra;
  /* A direct call from C has no call site to keep them in. */
  if (info == NULL || !OptionsConstant(fcinfo, kind)) {
    ReadOptions(fcinfo, kind, row);
    return row;
  }
  MemoryContext caller = MemoryContextSwitchTo(info->fn_mcxt);
  vorlune_pg_options* cached = palloc(sizeof(vorlune_pg_options));
  ReadOptions(fcinfo, kind, cached);
  MemoryContextSwitchTo(caller);
  info->fn_extra = cached;
  return cached;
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

/* Room for the words of nearly every call, so that they are written once, straight into the
 * result; longer words are written again into a text of their size. */
enum { kWordsRoom = 384 };

/* The words in `storage`, which has room for VARHDRSZ + capacity bytes, as the result. */
static Datum WordsResult(text* storage, vorlune_pg_bytes words) {
  if (GetDatabaseEncoding() == PG_UTF8) {
    SET_VARSIZE(storage, VARHDRSZ + words.size);
    PG_RETURN_TEXT_P(storage);
  }
  PG_RETURN_TEXT_P(cstring_to_text(ServerString(words)));
}

static bool NoOptions(const vorlune_pg_options* options) {
  return options->letter_case.size == 0 && options->major.size == 0 && options->minor.size == 0;
}

/* The words of vorlune_spell(numeric) with no letter case or currency words, the query's
 * usual call, from the amount's value when the numeric has one of at most four places: the
 * words of its text, without writing a text for the converter to read again. Null otherwise. */
static text* SpelledAmount(FunctionCallInfo fcinfo, const function_kind* kind,
                           const vorlune_pg_options* options, const numeric_argument* numeric) {
  uint64_t ten_thousandths;
  if (kind != &kSpell || !NoOptions(options) || numeric->read != VORLUNE_PG_NUMERIC_FINITE ||
      !vorlune_pg_numeric_count(&numeric->fields, &ten_thousandths))
    return NULL;
  const int negative = numeric->fields.negative;
  const int currency = PG_GETARG_BOOL(2);
  text* words = palloc(VARHDRSZ + kWordsRoom);
  size_t size =
      vorlune_pg_spell_count(negative, ten_thousandths, currency, VARDATA(words), kWordsRoom);
  if (size > kWordsRoom) {
    words = palloc(VARHDRSZ + size);
    size = vorlune_pg_spell_count(negative, ten_thousandths, currency, VARDATA(words), size);
  }
  /* The words are ASCII, the same bytes in every server encoding. */
  SET_VARSIZE(words, VARHDRSZ + size);
  return words;
}

/* The conversion of the number's text by the converters, and what they report. */
static Datum ConvertText(FunctionCallInfo fcinfo, const function_kind* kind, number_type type,
                         const vorlune_pg_options* options, const numeric_argument* numeric) {
  char16_t room[VORLUNE_PG_NUMERIC_TEXT_ROOM];
  /* Set member by member: a zero fill first costs more than the conversion's own reading. */
  vorlune_pg_request request;
  request.cheque = kind->cheque;
  request.as_json = kind->as_json;
  request.flag = PG_GETARG_BOOL(kind->cheque ? 1 : 2);
  request.number = NumberUnits(fcinfo, kind, type, numeric, room);
  request.options = options;
  text* storage = NULL;
  request.words = NULL;
  request.capacity = 0;
  if (!kind->as_json) {
    storage = palloc(VARHDRSZ + kWordsRoom);
    request.words = VARDATA(storage);
    request.capacity = kWordsRoom;
  }

  vorlune_pg_result result;
  vorlune_pg_convert(&request, &result);
  if (result.status == VORLUNE_PG_NEEDS_ROOM) {
    storage = palloc(VARHDRSZ + result.text.size);
    request.words = VARDATA(storage);
    request.capacity = result.text.size;
    vorlune_pg_convert(&request, &result);
  }
  switch (result.status) {
    case VORLUNE_PG_WORDS:
      if (kind->as_json)
        return DirectFunctionCall1(jsonb_in, CStringGetDatum(ServerString(result.text)));
      return WordsResult(storage, result.text);
    case VORLUNE_PG_NULL:
      PG_RETURN_NULL();
    case VORLUNE_PG_BOX:
      ereport(ERROR, (errcode(BoxState(result.trouble)), errmsg("%s", ServerString(result.text)),
                      errdetail("%s", ServerString(result.detail))));
      break;
    case VORLUNE_PG_NEEDS_ROOM:
    case VORLUNE_PG_NO_MEMORY:
      break;
  }
  NoMemory(kind);
  PG_RETURN_NULL();
}

static Datum Convert(FunctionCallInfo fcinfo, const function_kind* kind, number_type type) {
  /* A long batch stops here when the query is cancelled. */
  CHECK_FOR_INTERRUPTS();
  vorlune_pg_options row_options;
  const vorlune_pg_options* options = Options(fcinfo, kind, &row_options);
  numeric_argument numeric;
  numeric.read = VORLUNE_PG_NUMERIC_OTHER; /* its fields are read only when FINITE */
  if (type == kNumeric) {
    numeric.read = ReadNumeric(kind, PG_GETARG_DATUM(0), &numeric.fields);
    text* words = SpelledAmount(fcinfo, kind, options, &numeric);
    if (words != NULL) PG_RETURN_TEXT_P(words);
  }
  return ConvertText(fcinfo, kind, type, options, &numeric);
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
