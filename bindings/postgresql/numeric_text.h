/* The decimal text of a PostgreSQL numeric, read straight from its stored form into a
 * caller's buffer, as numeric_out writes it (1234.50 keeps its scale's zeros) but with no
 * allocation. Plain C with no server headers: the stored form is fixed (pg_upgrade keeps
 * it), so it is described here, and the reader can be tested without a server. */
#ifndef VORLUNE_PG_NUMERIC_TEXT_H
#define VORLUNE_PG_NUMERIC_TEXT_H

#include <stddef.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room for the texts the reader writes; a longer one (a huge or very long number) is left to
 * numeric_out. */
#define VORLUNE_PG_NUMERIC_TEXT_ROOM 64

typedef enum vorlune_pg_numeric_kind {
  VORLUNE_PG_NUMERIC_FINITE,   /* the text was written */
  VORLUNE_PG_NUMERIC_NAN,
  VORLUNE_PG_NUMERIC_INFINITE, /* either sign */
  VORLUNE_PG_NUMERIC_OTHER     /* longer than the room, or not a form read here */
} vorlune_pg_numeric_kind;

/* Reads the numeric whose bytes after the varlena header are `payload` (`size` bytes, any
 * alignment) and, when finite and short enough, writes its text to `out` (ASCII, not
 * terminated) and its length to `length`. */
vorlune_pg_numeric_kind vorlune_pg_numeric_text(const unsigned char* payload, size_t size,
                                                char16_t out[VORLUNE_PG_NUMERIC_TEXT_ROOM],
                                                size_t* length);

#ifdef __cplusplus
}
#endif

#endif
