/* The conversions of the PostgreSQL extension, in C++ behind a C interface, so that the
 * server's C side (which may longjmp) and the C++ side (which may throw) never share a frame:
 * nothing here throws or calls into the server. */
#ifndef VORLUNE_PG_CONVERSION_CORE_H
#define VORLUNE_PG_CONVERSION_CORE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* UTF-8 bytes, not terminated. */
typedef struct vorlune_pg_bytes {
  const char* data;
  size_t size;
} vorlune_pg_bytes;

typedef struct vorlune_pg_request {
  int cheque;  /* 0: vorlune_spell (version 2); 1: vorlune_cheque (version 1) */
  int as_json; /* the CLI's JSON object instead of words, and boxes never an error */
  vorlune_pg_bytes number;
  vorlune_pg_bytes letter_case; /* spell only */
  int flag;                     /* spell: currency; cheque: plain */
  vorlune_pg_bytes major;
  vorlune_pg_bytes minor; /* spell only */
} vorlune_pg_request;

typedef enum vorlune_pg_status {
  VORLUNE_PG_WORDS, /* text: the words, or the JSON object */
  VORLUNE_PG_NULL,  /* the empty variant of a text form */
  VORLUNE_PG_BOX,   /* text: the first box's text; detail: its title and the other boxes */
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

/* The number text the component makes of a late-bound double (finite `value`), into `buffer`
 * terminated; returns its length. */
size_t vorlune_pg_double_text(double value, char buffer[32]);

#ifdef __cplusplus
}
#endif

#endif
