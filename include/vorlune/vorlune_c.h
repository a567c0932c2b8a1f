/* Vorlune's C API: both spellers for C and for languages that call C (libvorlune-c.so.1). This
 * header is the C API only; the C++ API is vorlune/version2.h and vorlune/version1.h.
 *
 * Texts go in as UTF-8, each a pointer and a length in bytes (a NULL pointer with length 0 is
 * the empty text; ill-formed sequences read as U+FFFD, so such a number is refused with its
 * message box). The words come out as UTF-8 into the caller's buffer or into one the library
 * allocates. Every function is thread-safe: the library keeps no state of its own, and no
 * pointer it is given is kept after the call returns; a speller may serve every thread at
 * once, a message list or a request block one thread at a time. No function throws or aborts
 * on any input.
 *
 *   vorlune_output out = {0};                       // buffer NULL: the library allocates
 *   vorlune_spell("1234.5", 6, NULL, 0, VORLUNE_TRUE, NULL, 0, NULL, 0, NULL, NULL, &out);
 *   // out.words: "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents"
 *   vorlune_free(out.words);
 *
 * The header goes from the simple calls to the forms for callers that convert many numbers:
 * the version, the basic types, the simple calls, the same calls returning JSON, prepared
 * spellers (options read once, for bindings), and batches (many numbers in one call).
 */
#ifndef VORLUNE_VORLUNE_C_H
#define VORLUNE_VORLUNE_C_H

#include <stddef.h>
#include <stdint.h>

#if defined(VORLUNE_C_BUILDING)
#define VORLUNE_C_EXPORT __attribute__((visibility("default")))
#else
#define VORLUNE_C_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*-**********************************************************************************************
 *  Version
 ************************************************************************************************/

/* The version of the library loaded, "MAJOR.MINOR.PATCH" as VORLUNE_VERSION_STRING of
 * vorlune/version.h was when it was built: compare the two to find a program run against
 * another library than the one it was compiled with. Static storage; never NULL. */
VORLUNE_C_EXPORT const char* vorlune_version(void);

/*-**********************************************************************************************
 *  Basic types: results, outputs, message boxes
 ************************************************************************************************/

/* The 16-bit automation flag of the legacy method: only VORLUNE_TRUE (-1) turns an option
 * on; 1 does not. */
#define VORLUNE_TRUE ((int16_t)-1)
#define VORLUNE_FALSE ((int16_t)0)

/* What a call did. Every function returns VORLUNE_OK unless it says otherwise. */
typedef enum vorlune_code {
  VORLUNE_OK = 0,
  VORLUNE_BUFFER_TOO_SMALL = 1, /* output->size holds the capacity needed, NUL included */
  VORLUNE_INVALID_ARGUMENT = 2, /* a NULL pointer with a nonzero length, or no output */
  VORLUNE_OUT_OF_MEMORY = 3,
  VORLUNE_NOT_FINITE = 4,     /* vorlune_double_text: NaN or an infinity */
  VORLUNE_INTERNAL_ERROR = 5, /* an unexpected failure, caught before it reached you */
  VORLUNE_CALLBACK_FAILED = 6 /* the message callback threw; the words are not delivered */
} vorlune_code;

/* What the conversion produced. */
typedef enum vorlune_status {
  VORLUNE_STATUS_TEXT = 0,   /* words (version 1's may be the empty text) */
  VORLUNE_STATUS_EMPTY = 1,  /* version 2's empty variant: it failed before building any */
  VORLUNE_STATUS_TOO_BIG = 2 /* version 2's "Number to big to calculate" */
} vorlune_status;

/* Where the words go, and what the call reports. Fill in buffer and capacity (or leave both
 * zero); the call sets the rest. */
typedef struct vorlune_output {
  char* buffer;    /* the caller's buffer, or NULL: the library allocates the words */
  size_t capacity; /* its size in bytes */
  /* The words, NUL-terminated: buffer, or the library's allocation (free it with
   * vorlune_free). NULL for the empty variant and when the buffer is too small. */
  char* words;
  /* The words' length in bytes, NUL not counted; after VORLUNE_BUFFER_TOO_SMALL the capacity
   * needed (length + 1). A word may hold a NUL of its own (one in a currency word), so use
   * the size, not strlen. */
  size_t size;
  vorlune_status status;
  size_t message_count; /* message boxes the call showed */
} vorlune_output;

/* One message box: what the legacy component showed the user. UTF-8, NUL-terminated, valid
 * during the callback only; line breaks inside the text are single carriage returns. */
typedef struct vorlune_message {
  const char* text;
  size_t text_size;
  const char* title;
  size_t title_size;
  int icon; /* 16 (critical) for spell, 64 (information) for cheque */
} vorlune_message;

/* Receives each message box as it is shown, in order, on the calling thread; the conversion
 * goes on when it returns. NULL: the boxes are only counted. A C++ callback that throws makes
 * the call return VORLUNE_CALLBACK_FAILED (the exception is caught inside the library). */
typedef void (*vorlune_message_fn)(void* context, const vorlune_message* message);

/* A list of message boxes collected for the caller (see vorlune_messages_new). */
typedef struct vorlune_messages vorlune_messages;

/*-**********************************************************************************************
 *  Simple calls: one number, the words into a buffer
 ************************************************************************************************/

/* Version 2's fchange: the number in words, with place names (Tenths ... Ten Thousandths) or
 * in currency words.
 *   letter_case   "upper" or "lower" in any capitals; anything else leaves the words as built
 *   use_currency  VORLUNE_TRUE for currency words
 *   major, minor  the currency words, singular; empty means "Dollar" and "Cent"
 * Returns VORLUNE_OK (whatever the status), VORLUNE_BUFFER_TOO_SMALL, VORLUNE_INVALID_ARGUMENT,
 * VORLUNE_OUT_OF_MEMORY (also when vorlune_messages_collect could not keep a box),
 * VORLUNE_CALLBACK_FAILED or VORLUNE_INTERNAL_ERROR. */
VORLUNE_C_EXPORT vorlune_code vorlune_spell(const char* number, size_t number_size,
                                            const char* letter_case, size_t letter_case_size,
                                            int16_t use_currency, const char* major,
                                            size_t major_size, const char* minor, size_t minor_size,
                                            vorlune_message_fn on_message, void* context,
                                            vorlune_output* output);

/* Version 1's fChange: a cheque amount (VORLUNE_TRUE: " Twelve Dollars and Fifty Cents only.")
 * or the plain form (" Twelve and Fifty Hundredths."); currency empty means "Dollar". The
 * status is always VORLUNE_STATUS_TEXT. Returns as vorlune_spell. */
VORLUNE_C_EXPORT vorlune_code vorlune_cheque(const char* number, size_t number_size,
                                             int16_t use_for_checks, const char* currency,
                                             size_t currency_size, vorlune_message_fn on_message,
                                             void* context, vorlune_output* output);

/* Frees words the library allocated; NULL is fine. */
VORLUNE_C_EXPORT void vorlune_free(char* words);

/* A double as the number text the component makes of a late-bound double argument: up to 15
 * significant digits, plain below 10^15 ("0.3" for 0.1 + 0.2, "-12.5"), an exponent form
 * beyond ("1E+15", "1E-05"). Writes it NUL-terminated into buffer and its length to *size;
 * 32 bytes always suffice. VORLUNE_NOT_FINITE for NaN and the infinities, which the component
 * refuses as well; VORLUNE_BUFFER_TOO_SMALL with the capacity needed in *size. */
VORLUNE_C_EXPORT vorlune_code vorlune_double_text(double value, char* buffer, size_t capacity,
                                                  size_t* size);

/* Message boxes collected for the caller: pass vorlune_messages_collect as on_message and the
 * list as its context. A list belongs to one thread at a time. */
VORLUNE_C_EXPORT vorlune_messages* vorlune_messages_new(void); /* NULL when out of memory */
VORLUNE_C_EXPORT void vorlune_messages_free(vorlune_messages* messages); /* NULL is fine */
VORLUNE_C_EXPORT void vorlune_messages_clear(vorlune_messages* messages);
VORLUNE_C_EXPORT size_t vorlune_messages_count(const vorlune_messages* messages);
/* The box at index (from 0, in the order shown); NULL past the end. Valid until the list is
 * cleared or freed. */
VORLUNE_C_EXPORT const vorlune_message* vorlune_messages_get(const vorlune_messages* messages,
                                                             size_t index);
/* Appends a copy of the box to the list `context`. */
VORLUNE_C_EXPORT void vorlune_messages_collect(void* context, const vorlune_message* message);

/* The box's text on one line, as the command line prints it: each run of carriage returns as
 * " | ", every other control character as a space. Into output as for vorlune_spell;
 * VORLUNE_INVALID_ARGUMENT for a NULL message or output. */
VORLUNE_C_EXPORT vorlune_code vorlune_message_line(const vorlune_message* message,
                                                   vorlune_output* output);

/*-**********************************************************************************************
 *  JSON forms: the words as the object the command line prints
 ************************************************************************************************/

/* The same conversions with the words replaced by the object `vorlune spell --json` and
 * `vorlune cheque --json` print for the number, without the newline:
 *   {"input": "2.05", "result": "Two Dollars and Five Cents", "messages": [], "status": "ok"}
 * status is "ok", "message" (a box was shown) or "too-big". The boxes still go to on_message
 * too. */
VORLUNE_C_EXPORT vorlune_code vorlune_spell_json(const char* number, size_t number_size,
                                                 const char* letter_case, size_t letter_case_size,
                                                 int16_t use_currency, const char* major,
                                                 size_t major_size, const char* minor,
                                                 size_t minor_size, vorlune_message_fn on_message,
                                                 void* context, vorlune_output* output);
VORLUNE_C_EXPORT vorlune_code vorlune_cheque_json(const char* number, size_t number_size,
                                                  int16_t use_for_checks, const char* currency,
                                                  size_t currency_size,
                                                  vorlune_message_fn on_message, void* context,
                                                  vorlune_output* output);

/*-**********************************************************************************************
 *  Prepared spellers: options read once, for callers that convert many numbers
 ************************************************************************************************/

/* A speller with its options read once, for callers that convert many numbers alike (a
 * binding, a database function): immutable, so one may serve every thread at once. */
typedef struct vorlune_speller vorlune_speller;

/* The options of vorlune_spell or vorlune_cheque; NULL when out of memory or when a text
 * argument is a NULL pointer with a nonzero length. */
VORLUNE_C_EXPORT vorlune_speller* vorlune_speller_new_spell(const char* letter_case,
                                                            size_t letter_case_size,
                                                            int16_t use_currency, const char* major,
                                                            size_t major_size, const char* minor,
                                                            size_t minor_size);
VORLUNE_C_EXPORT vorlune_speller* vorlune_speller_new_cheque(int16_t use_for_checks,
                                                             const char* currency,
                                                             size_t currency_size);
VORLUNE_C_EXPORT void vorlune_speller_free(vorlune_speller* speller); /* NULL is fine */

/* One conversion through a speller, its arguments in a block that a caller fills once and
 * reuses, changing only what changes: for bindings whose calls cost by the argument (ctypes).
 * A block belongs to one thread at a time. */
typedef struct vorlune_request {
  const vorlune_speller* speller; /* the options */
  size_t number_size;             /* the number's length in bytes */
  int as_json;                    /* nonzero: the JSON object, as vorlune_spell_json gives it */
  vorlune_messages* messages;     /* where the boxes are collected, or NULL: only counted */
  vorlune_output output;          /* as for vorlune_spell */
} vorlune_request;

/* Converts `number` as vorlune_spell or vorlune_cheque would with the speller's options.
 * Returns as vorlune_spell; VORLUNE_INVALID_ARGUMENT also for a NULL request or speller. */
VORLUNE_C_EXPORT vorlune_code vorlune_speller_convert(vorlune_request* request, const char* number);

/*-**********************************************************************************************
 *  Batches: many numbers in one call
 ************************************************************************************************/

/* Many numbers in one call, with one set of options: for bindings whose calls are costly.
 * The numbers are the byte ranges [ends[i-1], ends[i]) of `numbers` (ends[-1] taken as 0).
 * The results stay in the batch until vorlune_batch_free. */
typedef struct vorlune_batch_entry {
  size_t start; /* the words are words[start, start + size) */
  size_t size;
  vorlune_status status;
  size_t first_message; /* its boxes are messages[first_message, first_message + count) */
  size_t message_count;
} vorlune_batch_entry;

typedef struct vorlune_batch {
  const char* words; /* every entry's words back to back, NUL-terminated as a whole */
  size_t words_size;
  const vorlune_batch_entry* entries;
  size_t count;
  const vorlune_message* messages;
  size_t message_count;
} vorlune_batch;

/* Return VORLUNE_OK with *batch set, or an error code with *batch NULL. Every argument is
 * checked before any is read: VORLUNE_INVALID_ARGUMENT for a NULL batch, ends NULL with a
 * nonzero count, ends that go down, numbers NULL while a range is not empty, or a text
 * option that is a NULL pointer with a nonzero length. */
VORLUNE_C_EXPORT vorlune_code vorlune_spell_batch(const char* numbers, const size_t* ends,
                                                  size_t count, const char* letter_case,
                                                  size_t letter_case_size, int16_t use_currency,
                                                  const char* major, size_t major_size,
                                                  const char* minor, size_t minor_size,
                                                  vorlune_batch** batch);
VORLUNE_C_EXPORT vorlune_code vorlune_cheque_batch(const char* numbers, const size_t* ends,
                                                   size_t count, int16_t use_for_checks,
                                                   const char* currency, size_t currency_size,
                                                   vorlune_batch** batch);
VORLUNE_C_EXPORT void vorlune_batch_free(vorlune_batch* batch); /* NULL is fine */

#ifdef __cplusplus
}
#endif

#endif /* VORLUNE_VORLUNE_C_H */
