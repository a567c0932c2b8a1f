/* Rows after a failed allocation: SQLite's hard heap limit makes each allocation of one row
 * fail in turn (the limit raised a little each time); that row then either gives its words or
 * SQLITE_NOMEM, and the same row again, without the limit, gives its words, never those of
 * the options of the row before.
 * Usage: heap_limit_test EXTENSION */
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>

/* The row's words, "" for NULL, or NULL with *rc set when it failed. */
static const char* Step(sqlite3* db, sqlite3_stmt* statement, int* rc, char* words, size_t size) {
  (void)db;
  *rc = sqlite3_step(statement);
  if (*rc != SQLITE_ROW) return NULL;
  const unsigned char* text = sqlite3_column_text(statement, 0);
  snprintf(words, size, "%s", text != NULL ? (const char*)text : "");
  *rc = SQLITE_OK;
  return words;
}

/* Runs `sql` (prepared without the limit) under a heap limit `slack` bytes above what is in
 * use now, or without one for a negative slack. */
static const char* Run(sqlite3* db, const char* sql, sqlite3_int64 slack, int* rc, char* words,
                       size_t size) {
  sqlite3_stmt* statement = NULL;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, NULL) != SQLITE_OK) {
    fprintf(stderr, "cannot prepare %s: %s\n", sql, sqlite3_errmsg(db));
    *rc = SQLITE_ERROR;
    return NULL;
  }
  if (slack >= 0) sqlite3_hard_heap_limit64(sqlite3_memory_used() + slack);
  const char* got = Step(db, statement, rc, words, size);
  sqlite3_hard_heap_limit64(0);
  sqlite3_finalize(statement);
  return got;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  sqlite3* db = NULL;
  char* error = NULL;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
      sqlite3_db_config(db, SQLITE_DBCONFIG_LOOKASIDE, NULL, 0, 0) != SQLITE_OK ||
      sqlite3_enable_load_extension(db, 1) != SQLITE_OK ||
      sqlite3_load_extension(db, argv[1], NULL, &error) != SQLITE_OK) {
    fprintf(stderr, "cannot load %s: %s\n", argv[1], error != NULL ? error : sqlite3_errmsg(db));
    return 1;
  }
  /* The letter case is an INTEGER, so reading it as text allocates; only the flag differs. */
  const char* before = "SELECT vorlune_spell(2, 7, 0, '42')";
  const char* row = "SELECT vorlune_spell(2, 7, 1, '42')";
  const char* expected = "Two 42s ";
  int failed = 0, wrong = 0;
  for (sqlite3_int64 slack = 0; slack < (1 << 16); slack += 8) {
    char words[64];
    int rc = SQLITE_OK;
    const char* got = Run(db, before, -1, &rc, words, sizeof words);
    if (got == NULL || strcmp(got, "Two ") != 0) {
      fprintf(stderr, "the row before gave %s\n", got != NULL ? got : sqlite3_errstr(rc));
      return 1;
    }
    got = Run(db, row, slack, &rc, words, sizeof words);
    if (got == NULL && rc == SQLITE_NOMEM) {
      ++failed;
    } else if (got == NULL || strcmp(got, expected) != 0) {
      fprintf(stderr, "slack %lld: '%s' (%s)\n", (long long)slack, got ? got : "",
              sqlite3_errstr(rc));
      ++wrong;
    }
    const int succeeded = got != NULL;
    got = Run(db, row, -1, &rc, words, sizeof words);
    if (got == NULL || strcmp(got, expected) != 0) {
      fprintf(stderr, "slack %lld, the row again: '%s' (%s)\n", (long long)slack, got ? got : "",
              sqlite3_errstr(rc));
      ++wrong;
    }
    if (succeeded) break;
  }
  sqlite3_close(db);
  printf("%d rows failed for want of memory, %d gave other words\n", failed, wrong);
  return wrong == 0 && failed > 0 ? 0 : 1;
}
