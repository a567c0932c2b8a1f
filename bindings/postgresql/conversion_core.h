/* The conversions of the PostgreSQL extension, in C++ behind a C interface, so that the
 * server's C side (which may longjmp) and the C++ side (which may throw) never share a frame:
 * nothing here throws or calls into the server. */
#ifndef VORLUNE_PG_CONVERSION_CORE_H
#define VORLUNE_PG_CONVERSION_CORE_H

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* UTF-8 bytes, not terminated. */
typedef struct vorlune_pg_bytes {
  const char* data;
  size_t size;
} vorlune_pg_bytes;

/* UTF-16 units, as the converters read their arguments. */
typedef struct vorlune_pg_units {
  const char16_t* data;
  size_t size;
} vorlune_pg_units;

/* The text options of a call, which a query usually passes the same on every row. */
typedef struct vorlune_pg_options {
  vorlune_pg_units letter_case; /* spell only */
  vorlune_pg_units major;
  vorlune_pg_units minor; /* spell only */
} vorlune_pg_options;

typedef struct vorlune_pg_request {
  int cheque;  /* 0: vorlune_spell (version 2); 1: vorlune_cheque (version 1) */
  int as_json; /* the CLI's JSON object instead of words, and boxes never an error */
  int flag;    /* spell: currency; cheque: plain */
  vorlune_pg_units number;
  const vorlune_pg_options* options;
  /* Text forms: the caller's storage for the words, `capacity` bytes. */
  char* words;
  size_t capacity;
} vorlune_pg_request;

typedef enum vorlune_pg_status {
  VORLUNE_PG_WORDS,      /* text: the words (in the request's storage), or the JSON object */
  VORLUNE_PG_NEEDS_ROOM, /* text.size: the words' length, more than the storage holds */
  VORLUNE_PG_NULL,       /* the empty variant of a text form */
  VORLUNE_PG_BOX,        /* text: the first box's text; detail: its title and the other boxes */
  VORLUNE_PG_NO_MEMORY
} vorlune_pg_status;

/* Why a box was shown, read from the number the converter was given. */
typedef enum vorlune_pg_trouble {
  VORLUNE_PG_UNREADABLE,   /* not a number at all */
  VORLUNE_PG_OUT_OF_RANGE, /* a number the converter's range does not hold */
  VORLUNE_PG_OTHER
} vorlune_pg_trouble;

/* Texts are UTF-8 with no control characters in a box's text or detail (line breaks as
 * "\n"), valid until the next call. */
typedef struct vorlune_pg_result {
  vorlune_pg_status status;
  vorlune_pg_trouble trouble; /* for VORLUNE_PG_BOX */
  vorlune_pg_bytes text;
  vorlune_pg_bytes detail;
} vorlune_pg_result;

/* One conversion; never throws. */
void vorlune_pg_convert(const vorlune_pg_request* request, vorlune_pg_result* result);

/* The words of vorlune_spell for an amount given as its sign and magnitude in ten-thousandths
 * (below 10^16), with the letter case and currency words left empty: what the conversion of
 * its text writes, without reading a text. Written into `words` when they fit its `capacity`
 * bytes; returns their length either way. Never fails. */
size_t vorlune_pg_spell_count(int negative, uint64_t ten_thousandths, int currency, char* words,
                              size_t capacity);

/* `utf8` decoded into `out`, which has room for utf8.size units (never fewer bytes than
 * units); returns the units written, or (size_t)-1 when memory ran out. */
size_t vorlune_pg_utf16(vorlune_pg_bytes utf8, char16_t* out);

/* The number text the component makes of a late-bound double (finite `value`), into `buffer`
 * terminated; returns its length. */
size_t vorlune_pg_double_text(double value, char buffer[32]);

#ifdef __cplusplus
}
#endif

#endif
