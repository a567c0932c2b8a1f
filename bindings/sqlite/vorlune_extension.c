/* The SQLite extension vorlune.so: vorlune_spell, vorlune_cheque and their _json forms.
 *
 *   .load /usr/local/lib/sqlite3/vorlune
 *   SELECT vorlune_spell(amount, '', 1) FROM invoices;
 *
 * Deterministic and innocuous, so that indexes and generated columns may use them. A number
 * is read as TEXT exactly, as INTEGER exactly, and as REAL the way the component converts a
 * late-bound double (vorlune_double_text); NULL gives NULL. A message box becomes an SQL error
 * with the box's text on one line (vorlune_message_line), except in the _json forms, which
 * return the CLI's JSON object. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "sqlite3ext.h"
#include "vorlune/vorlune_c.h"

SQLITE_EXTENSION_INIT1

/* An option's bytes, kept to tell whether the next row has the same options. */
typedef struct option_text {
  char* data;
  size_t size;
} option_text;

enum { kLetterCase, kMajor, kMinor, kWordOptions };

/* One registered function (a name and an argument count) with the speller for the options it
 * saw last. A connection runs one function call at a time, so the cache needs no lock. */
typedef struct function_state {
  const char* name;
  int is_cheque;
  int as_json;
  vorlune_speller* speller;
  vorlune_messages* messages;
  option_text words[kWordOptions];
  int flag; /* currency for spell, plain for cheque */
} function_state;

static void FreeFunctionState(void* pointer) {
  function_state* state = pointer;
  if (state == NULL) return;
  vorlune_speller_free(state->speller);
  vorlune_messages_free(state->messages);
  for (int i = 0; i < kWordOptions; ++i) free(state->words[i].data);
  free(state);
}

static void FreeWords(void* words) {
  vorlune_free(words);
}

static void ReportError(sqlite3_context* context, const function_state* state,
                        const char* problem) {
  char* text = sqlite3_mprintf("%s: %s", state->name, problem);
  if (text == NULL) {
    sqlite3_result_error_nomem(context);
    return;
  }
  sqlite3_result_error(context, text, -1);
  sqlite3_free(text);
}

/* A message box as the SQL error, on one line as the command line prints it. */
static void ReportBox(sqlite3_context* context, const vorlune_message* box) {
  vorlune_output line = {0};
  const vorlune_code code = vorlune_message_line(box, &line);
  if (code != VORLUNE_OK) {
    sqlite3_result_error_nomem(context);
    return;
  }
  sqlite3_result_error(context, line.words, (int)line.size);
  vorlune_free(line.words);
}

/* The number text of argument 0 in `digits` or in the value itself; 0 after an error. */
static int ReadNumber(sqlite3_context* context, const function_state* state, sqlite3_value* value,
                      char digits[32], const char** number, size_t* size) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
      const int length = snprintf(digits, 32, "%" PRId64, (int64_t)sqlite3_value_int64(value));
      *number = digits;
      *size = (size_t)length;
      return 1;
    }
    case SQLITE_FLOAT:
      if (vorlune_double_text(sqlite3_value_double(value), digits, 32, size) != VORLUNE_OK) {
        ReportError(context, state, "the number is not finite");
        return 0;
      }
      *number = digits;
      return 1;
    case SQLITE_TEXT:
      *number = (const char*)sqlite3_value_text(value);
      if (*number == NULL) {
        sqlite3_result_error_nomem(context);
        return 0;
      }
      *size = (size_t)sqlite3_value_bytes(value);
      return 1;
    default:
      ReportError(context, state, "the number must be TEXT, INTEGER or REAL");
      return 0;
  }
}

/* Reads the option at argv[index] (absent or NULL: the empty text) and tells whether it
 * differs from what the state holds; 0 with *failed set when out of memory. */
static int TakeWordOption(function_state* state, int slot, int argc, sqlite3_value** argv,
                          int index, int* failed) {
  const char* data = "";
  size_t size = 0;
  if (index < argc && sqlite3_value_type(argv[index]) != SQLITE_NULL) {
    data = (const char*)sqlite3_value_text(argv[index]);
    if (data == NULL) {
      *failed = 1;
      return 0;
    }
    size = (size_t)sqlite3_value_bytes(argv[index]);
  }
  option_text* kept = &state->words[slot];
  if (kept->data != NULL && kept->size == size && memcmp(kept->data, data, size) == 0) return 0;
  char* copy = malloc(size + 1);
  if (copy == NULL) {
    *failed = 1;
    return 0;
  }
  memcpy(copy, data, size);
  copy[size] = '\0';
  free(kept->data);
  kept->data = copy;
  kept->size = size;
  return 1;
}

/* The speller for this row's options, made anew only when they changed; NULL when out of
 * memory. */
static const vorlune_speller* SpellerForRow(function_state* state, int argc, sqlite3_value** argv) {
  const int flag_index = state->is_cheque ? 1 : 2;
  /* Nonzero is on, 0.5 too: read as a REAL, which every nonzero INTEGER stays. */
  const int flag = flag_index < argc && sqlite3_value_double(argv[flag_index]) != 0.0;
  int failed = 0;
  int changed = flag != state->flag;
  state->flag = flag;
  if (state->is_cheque) {
    changed |= TakeWordOption(state, kMajor, argc, argv, 2, &failed);
  } else {
    changed |= TakeWordOption(state, kLetterCase, argc, argv, 1, &failed);
    changed |= TakeWordOption(state, kMajor, argc, argv, 3, &failed);
    changed |= TakeWordOption(state, kMinor, argc, argv, 4, &failed);
  }
  if (failed) {
    /* What is kept may now be half this row's options and half the last: the next row makes
     * its speller anew rather than take the last one as matching. */
    vorlune_speller_free(state->speller);
    state->speller = NULL;
    return NULL;
  }
  if (state->speller != NULL && !changed) return state->speller;

  vorlune_speller_free(state->speller);
  const option_text* words = state->words;
  if (state->is_cheque) {
    state->speller = vorlune_speller_new_cheque(flag ? VORLUNE_FALSE : VORLUNE_TRUE,
                                                words[kMajor].data, words[kMajor].size);
  } else {
    state->speller = vorlune_speller_new_spell(
        words[kLetterCase].data, words[kLetterCase].size, flag ? VORLUNE_TRUE : VORLUNE_FALSE,
        words[kMajor].data, words[kMajor].size, words[kMinor].data, words[kMinor].size);
  }
  return state->speller;
}

static void ConvertRow(sqlite3_context* context, int argc, sqlite3_value** argv) {
  function_state* state = sqlite3_user_data(context);
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  char digits[32];
  const char* number = NULL;
  size_t size = 0;
  if (!ReadNumber(context, state, argv[0], digits, &number, &size)) return;
  const vorlune_speller* speller = SpellerForRow(state, argc, argv);
  if (speller == NULL) {
    sqlite3_result_error_nomem(context);
    return;
  }

  vorlune_messages_clear(state->messages);
  vorlune_request request = {.speller = speller,
                             .number_size = size,
                             .as_json = state->as_json,
                             .messages = state->messages};
  const vorlune_code code = vorlune_speller_convert(&request, number);
  vorlune_output output = request.output;
  if (code != VORLUNE_OK) {
    if (code == VORLUNE_OUT_OF_MEMORY) {
      sqlite3_result_error_nomem(context);
    } else {
      ReportError(context, state, "the conversion failed");
    }
    return;
  }
  const vorlune_message* box = vorlune_messages_get(state->messages, 0);
  if (!state->as_json && box != NULL) {
    vorlune_free(output.words);
    ReportBox(context, box);
    return;
  }
  if (output.words == NULL) {
    sqlite3_result_null(context); /* the empty variant */
    return;
  }
  sqlite3_result_text64(context, output.words, output.size, FreeWords, SQLITE_UTF8);
}

/* Registers `name` for 1 to max_args arguments, each with a state of its own. */
static int RegisterFunction(sqlite3* db, const char* name, int is_cheque, int as_json,
                            int max_args) {
  for (int argc = 1; argc <= max_args; ++argc) {
    function_state* state = calloc(1, sizeof *state);
    if (state == NULL) return SQLITE_NOMEM;
    state->name = name;
    state->is_cheque = is_cheque;
    state->as_json = as_json;
    state->flag = -1; /* no options seen yet */
    state->messages = vorlune_messages_new();
    if (state->messages == NULL) {
      FreeFunctionState(state);
      return SQLITE_NOMEM;
    }
    /* On failure SQLite calls the destructor itself. */
    const int rc = sqlite3_create_function_v2(db, name, argc,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              state, ConvertRow, NULL, NULL, FreeFunctionState);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

/* The one symbol the extension exports; SQLite derives its name from the file name. */
__attribute__((visibility("default"))) int sqlite3_vorlune_init(sqlite3* db, char** error_message,
                                                                const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  static const struct {
    const char* name;
    int is_cheque;
    int as_json;
    int max_args;
  } functions[] = {
      {"vorlune_spell", 0, 0, 5},
      {"vorlune_spell_json", 0, 1, 5},
      {"vorlune_cheque", 1, 0, 3},
      {"vorlune_cheque_json", 1, 1, 3},
  };
  for (size_t i = 0; i < sizeof functions / sizeof functions[0]; ++i) {
    const int rc = RegisterFunction(db, functions[i].name, functions[i].is_cheque,
                                    functions[i].as_json, functions[i].max_args);
    if (rc != SQLITE_OK) {
      *error_message = sqlite3_mprintf("vorlune: cannot register %s", functions[i].name);
      return rc;
    }
  }
  return SQLITE_OK;
}
