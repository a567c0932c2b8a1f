/* A PostgreSQL numeric read straight from its stored form, with no allocation: into the
 * decimal text numeric_out writes (1234.50 keeps its scale's zeros), or, for an amount of at
 * most four decimal places, into its count of ten-thousandths. Plain C with no server headers:
 * the stored form is fixed (pg_upgrade keeps it), so it is described here, and the reader can
 * be tested without a server. */
#ifndef VORLUNE_PG_NUMERIC_TEXT_H
#define VORLUNE_PG_NUMERIC_TEXT_H

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room for the texts the reader writes; a longer one (a huge or very long number) is left to
 * numeric_out. */
#define VORLUNE_PG_NUMERIC_TEXT_ROOM 64

typedef enum vorlune_pg_numeric_kind {
  VORLUNE_PG_NUMERIC_FINITE, /* read: its text fits the room */
  VORLUNE_PG_NUMERIC_NAN,
  VORLUNE_PG_NUMERIC_INFINITE, /* either sign */
  VORLUNE_PG_NUMERIC_OTHER     /* longer than the room, or not a form read here */
} vorlune_pg_numeric_kind;

/* The fields of a stored numeric; its digits stay in the stored bytes. */
typedef struct vorlune_pg_numeric {
  int negative;
  int scale;                   /* the display scale: the decimal places its text shows */
  int weight;                  /* the first digit weighs 10000^weight */
  const unsigned char* digits; /* base-10000 digits, int16 in the machine's order */
  int count;
} vorlune_pg_numeric;

/* Reads the numeric whose bytes after the varlena header are `payload` (`size` bytes, any
 * alignment); `n` is set for FINITE. */
vorlune_pg_numeric_kind vorlune_pg_numeric_read(const unsigned char* payload, size_t size,
                                                vorlune_pg_numeric* n);

/* The text of a FINITE numeric into `out` (ASCII, not terminated), its length in `length`;
 * false for a damaged digit. */
int vorlune_pg_numeric_text(const vorlune_pg_numeric* n, char16_t out[VORLUNE_PG_NUMERIC_TEXT_ROOM],
                            size_t* length);

/* The magnitude of a FINITE numeric in ten-thousandths, exactly the value its text shows,
 * when that text has at most four decimal places and the value lies below 10^12; false
 * otherwise. */
int vorlune_pg_numeric_count(const vorlune_pg_numeric* n, uint64_t* ten_thousandths);

#ifdef __cplusplus
}
#endif

#endif
