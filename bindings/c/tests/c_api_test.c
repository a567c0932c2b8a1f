/* The C API as a C program uses it: statuses, buffers, bad input, message boxes, JSON, batches.
 * Exits 0 when every check holds; prints each failed check. */
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vorlune/vorlune_c.h"

/* Changed by the main thread alone: the increment is not atomic, so worker threads count their
   mismatches in their own struct. */
static int failures = 0;

/* A failed check is printed and the test goes on. The condition is evaluated exactly once, which
   matters because many checks make the call under test inside it. The do-while makes the macro one
   statement. */
#define CHECK(condition)                                                            \
  do {                                                                              \
    if (!(condition)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                                   \
    }                                                                               \
  } while (0)

/* NULL data fails even against "", so this also tells an empty text from the empty variant. An
   expected text with a NUL inside cannot be checked here, as strlen would stop at it. */
static int SameBytes(const char* data, size_t size, const char* expected) {
  return data != NULL && size == strlen(expected) && memcmp(data, expected, size) == 0;
}

/* Leaves the letter case and minor word empty and passes no callback, so boxes show up only in the
   message count. */
static vorlune_code Spell(const char* number, size_t size, int16_t currency, const char* major,
                          vorlune_output* out) {
  return vorlune_spell(number, size, NULL, 0, currency, major, major ? strlen(major) : 0, NULL, 0,
                       NULL, NULL, out);
}

/* Every status, in the library's allocation. */
static void TestStatuses(void) {
  /* Words are compared byte for byte, so doubled and trailing spaces, as in "Twenty  ", are part
     of what these rows hold fixed. */
  static const struct {
    const char* number;
    int16_t currency;
    vorlune_status status;
    const char* words; /* NULL: the empty variant */
    size_t boxes;
  } cases[] = {
      {"1234.5", VORLUNE_TRUE, VORLUNE_STATUS_TEXT,
       "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents", 0},
      {"20", VORLUNE_FALSE, VORLUNE_STATUS_TEXT, "Twenty  ", 0},
      {"abc", VORLUNE_FALSE, VORLUNE_STATUS_EMPTY, NULL, 1},
      {"", VORLUNE_TRUE, VORLUNE_STATUS_EMPTY, NULL, 1},
      {"922337203685477", VORLUNE_FALSE, VORLUNE_STATUS_TOO_BIG, "Number to big to calculate", 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    /* A zeroed output has no buffer, which makes the library allocate the words. */
    vorlune_output out = {0};
    CHECK(Spell(cases[i].number, strlen(cases[i].number), cases[i].currency, NULL, &out) ==
          VORLUNE_OK);
    CHECK(out.status == cases[i].status);
    CHECK(out.message_count == cases[i].boxes);
    if (cases[i].words == NULL) {
      CHECK(out.words == NULL && out.size == 0);
    } else {
      CHECK(SameBytes(out.words, out.size, cases[i].words));
      /* The terminator lies just past the words and is not counted in the size. */
      CHECK(out.words != NULL && out.words[out.size] == '\0');
    }
    vorlune_free(out.words);
  }

  /* One output serves the calls below: its buffer stays NULL and each call resets the rest, so the
     words only have to be freed before the next call. */
  vorlune_output out = {0};
  CHECK(vorlune_cheque("12.5", 4, VORLUNE_TRUE, NULL, 0, NULL, NULL, &out) == VORLUNE_OK);
  CHECK(out.status == VORLUNE_STATUS_TEXT && out.message_count == 0);
  CHECK(SameBytes(out.words, out.size, " Twelve Dollars and Fifty Cents only."));
  vorlune_free(out.words);
  /* The flag is 1 here, not VORLUNE_TRUE, and the two are not interchangeable: with 1 the currency
     word is left out and the fraction is given in hundredths, while VORLUNE_TRUE gives the
     currency form. */
  CHECK(vorlune_cheque("12.5", 4, 1, "Euro", 4, NULL, NULL, &out) == VORLUNE_OK);
  CHECK(SameBytes(out.words, out.size, " Twelve and Fifty Hundredths."));
  vorlune_free(out.words);
  /* Version 1 gives the empty text (not an empty variant) for an empty number. */
  CHECK(vorlune_cheque(NULL, 0, VORLUNE_TRUE, NULL, 0, NULL, NULL, &out) == VORLUNE_OK);
  /* SameBytes refuses NULL, so this also shows that the empty text comes with a real pointer. */
  CHECK(out.status == VORLUNE_STATUS_TEXT && SameBytes(out.words, out.size, ""));
  vorlune_free(out.words);
  vorlune_free(NULL);
}

/* The caller's buffer: exactly large enough, one byte short, and none at all. */
static void TestCallerBuffer(void) {
  const char* words = "One Dollar and Twenty Five Cents";
  const size_t length = strlen(words);
  char buffer[64];
  /* The filler makes a write visible: the first byte must still be 'x' after the call that finds
     too little room. */
  memset(buffer, 'x', sizeof buffer);

  vorlune_output out = {.buffer = buffer,
                        .capacity = length}; /* room for the words but not their NUL */
  CHECK(Spell("1.25", 4, VORLUNE_TRUE, NULL, &out) == VORLUNE_BUFFER_TOO_SMALL);
  /* The words take 32 bytes, so a capacity of 32 is one short and the size reported is 33,
     terminator included. */
  CHECK(out.size == length + 1 && out.words == NULL);
  CHECK(buffer[0] == 'x'); /* nothing written */

  /* The reported size can be used as the next capacity unchanged. On success the size drops back
     to 32, without the terminator. */
  out.capacity = out.size;
  CHECK(Spell("1.25", 4, VORLUNE_TRUE, NULL, &out) == VORLUNE_OK);
  CHECK(out.words == buffer && SameBytes(buffer, out.size, words) && buffer[length] == '\0');

  vorlune_output none = {.buffer = NULL};
  CHECK(vorlune_cheque("1", 1, VORLUNE_TRUE, NULL, 0, NULL, NULL, &none) == VORLUNE_OK);
  CHECK(SameBytes(none.words, none.size, " One Dollar only."));
  vorlune_free(none.words);
}

/* A NUL inside the number and invalid UTF-8 are refused with their box, never read past. */
static void TestBadInput(void) {
  /* Sizes are given by hand because strlen would stop at an inner NUL. The literal "1\0" is split
     from "2" because "\02" would be read as a single octal escape. */
  static const struct {
    const char* bytes;
    size_t size;
  } numbers[] = {{"1\0"
                  "2",
                  3},
                 {"5\0", 2},
                 {"\0", 1},
                 {"\xff", 1},
                 {"5\xc0", 2},
                 {"1\xe2\x82", 3}};
  for (size_t i = 0; i < sizeof numbers / sizeof numbers[0]; ++i) {
    vorlune_output out = {0};
    CHECK(Spell(numbers[i].bytes, numbers[i].size, VORLUNE_FALSE, NULL, &out) == VORLUNE_OK);
    CHECK(out.status == VORLUNE_STATUS_EMPTY && out.message_count == 1 && out.words == NULL);
    /* Nothing has to be freed between the two calls, since the spelling call leaves no words for
       the empty variant. Version 1 answers the same bytes with an empty text, which is freed
       below. */
    CHECK(vorlune_cheque(numbers[i].bytes, numbers[i].size, VORLUNE_TRUE, NULL, 0, NULL, NULL,
                         &out) == VORLUNE_OK);
    CHECK(out.message_count == 1 && SameBytes(out.words, out.size, ""));
    vorlune_free(out.words);
  }

  /* A currency word with a bad byte keeps U+FFFD in its place; one with a NUL keeps the NUL. */
  vorlune_output out = {0};
  CHECK(Spell("1", 1, VORLUNE_TRUE, "Eu\xffro", &out) == VORLUNE_OK);
  /* The one bad byte grows to three, EF BF BD, the UTF-8 form of U+FFFD. */
  CHECK(SameBytes(out.words, out.size, "One Eu\xef\xbf\xbdro "));
  vorlune_free(out.words);
  CHECK(vorlune_cheque("2", 1, VORLUNE_TRUE, "A\0B", 3, NULL, NULL, &out) == VORLUNE_OK);
  /* The expected size is 6 + 2 + 7 = 15 bytes, where the 2 stands for the NUL and the "B" that
     strlen cannot count. */
  CHECK(out.size == strlen(" Two A") + 2 + strlen("s only.") &&
        memcmp(out.words, " Two A\0Bs only.", out.size) == 0);
  vorlune_free(out.words);

  CHECK(Spell(NULL, 3, VORLUNE_FALSE, NULL, &out) == VORLUNE_INVALID_ARGUMENT);
  /* The output still held the pointer freed above, so NULL here proves that a refused call resets
     it. */
  CHECK(out.words == NULL);
  /* This NULL text is an option, so it is refused while the options are read, later than the
     number in the check before. */
  CHECK(vorlune_spell("1", 1, NULL, 2, 0, NULL, 0, NULL, 0, NULL, NULL, &out) ==
        VORLUNE_INVALID_ARGUMENT);
  CHECK(vorlune_cheque("1", 1, 0, NULL, 0, NULL, NULL, NULL) == VORLUNE_INVALID_ARGUMENT);
}

/* Room for four boxes. The count runs on past that, so surplus boxes fail a check on the count
   instead of writing past the array. */
struct recorded {
  char lines[4][256];
  size_t count;
};

/* Copies the box into the record, because the relay reuses its strings for the next box and the
   pointers hold good only during the callback. A line longer than 255 characters is cut. */
static void Record(void* context, const vorlune_message* message) {
  struct recorded* boxes = context;
  if (boxes->count < 4) {
    snprintf(boxes->lines[boxes->count], sizeof boxes->lines[0], "%d [%s] %s", message->icon,
             message->title, message->text);
  }
  ++boxes->count;
}

/* Boxes go to the callback given with the call, in order, or into a list for the caller. */
static void TestMessages(void) {
  struct recorded boxes = {{{0}}, 0};
  vorlune_output out = {0};
  /* One number can show several boxes: this one overflows and gives three, which have to arrive in
     the order they were shown. */
  CHECK(vorlune_spell("-1e300", 6, NULL, 0, 0, NULL, 0, NULL, 0, Record, &boxes, &out) ==
        VORLUNE_OK);
  CHECK(out.status == VORLUNE_STATUS_EMPTY && out.message_count == 3 && boxes.count == 3);
  CHECK(strcmp(boxes.lines[0],
               "16 [Unknown Error] An unknown error occured in Function "
               "DoNumber.\r\rThe error number is: 6\rDescription: Overflow") == 0);
  /* Only the first 64 characters are compared, which end with the function's name; the rest of the
     text is left open. */
  CHECK(strncmp(boxes.lines[2], "16 [Unknown Error.] An unknown error occured in Function fchange.",
                64) == 0);

  vorlune_messages* list = vorlune_messages_new();
  CHECK(list != NULL);
  /* A call adds to the list without clearing it, so the boxes of this call and the next one are
     counted together. */
  CHECK(vorlune_cheque("abc", 3, VORLUNE_TRUE, NULL, 0, vorlune_messages_collect, list, &out) ==
        VORLUNE_OK);
  vorlune_free(out.words);
  CHECK(vorlune_spell("12,34", 5, NULL, 0, 0, NULL, 0, NULL, 0, vorlune_messages_collect, list,
                      &out) == VORLUNE_OK);
  CHECK(vorlune_messages_count(list) == 2);
  /* The view points into an entry the list owns. It stays valid while more boxes are added,
     because each entry has its own allocation, but not after the list is cleared or freed. */
  const vorlune_message* sorry = vorlune_messages_get(list, 0);
  CHECK(sorry != NULL && SameBytes(sorry->text, sorry->text_size, "Unable to evaluate Number") &&
        SameBytes(sorry->title, sorry->title_size, "Sorry.") && sorry->icon == 64);
  const vorlune_message* error = vorlune_messages_get(list, 1);
  CHECK(error != NULL && SameBytes(error->title, error->title_size, "Error.") && error->icon == 16);
  /* The index equal to the count is already out of range. */
  CHECK(vorlune_messages_get(list, 2) == NULL);

  /* A box the list could not keep (here one of a size no string holds) is lost, and the call
   * that lost it reports it; later calls, with boxes or without, report only losses of their
   * own. */
  const vorlune_message unkeepable = {"x", (size_t)-1, "", 0, 16};
  /* The string refuses this length before it reads the text, and the collector catches the
     exception and counts one loss, so the list keeps its two boxes. */
  vorlune_messages_collect(list, &unkeepable);
  CHECK(vorlune_messages_count(list) == 2);
  /* The list enters this call with one loss, which the relay takes as its starting point. One loss
     before and one after make no difference, so the call succeeds. */
  CHECK(vorlune_spell("5", 1, NULL, 0, 0, NULL, 0, NULL, 0, vorlune_messages_collect, list, &out) ==
        VORLUNE_OK);
  vorlune_free(out.words);
  CHECK(vorlune_cheque("abc", 3, VORLUNE_TRUE, NULL, 0, vorlune_messages_collect, list, &out) ==
        VORLUNE_OK);
  vorlune_free(out.words);
  CHECK(vorlune_messages_count(list) == 3);
  vorlune_messages_clear(list);
  CHECK(vorlune_messages_count(list) == 0);
  vorlune_messages_free(list);
  vorlune_messages_free(NULL);
}

static void TestJson(void) {
  vorlune_output out = {0};
  /* No callback is given in these calls; the boxes are still written into the object. */
  CHECK(vorlune_spell_json("2.05", 4, NULL, 0, VORLUNE_TRUE, NULL, 0, NULL, 0, NULL, NULL, &out) ==
        VORLUNE_OK);
  CHECK(SameBytes(out.words, out.size,
                  "{\"input\": \"2.05\", \"result\": \"Two Dollars and Five Cents\", "
                  "\"messages\": [], \"status\": \"ok\"}"));
  vorlune_free(out.words);
  /* The input is three bytes, and its quote comes back escaped. The result is "" and not null,
     because version 1 gives an empty text here. */
  CHECK(vorlune_cheque_json("a\"b", 3, VORLUNE_TRUE, NULL, 0, NULL, NULL, &out) == VORLUNE_OK);
  CHECK(SameBytes(out.words, out.size,
                  "{\"input\": \"a\\\"b\", \"result\": \"\", \"messages\": [{\"text\": "
                  "\"Unable to evaluate Number\", \"title\": \"Sorry.\", \"icon\": 64}], "
                  "\"status\": \"message\"}"));
  vorlune_free(out.words);
  /* No box is shown for a number that is too big, so the status word is "too-big" and not
     "message". */
  CHECK(vorlune_spell_json("1e20", 4, NULL, 0, 0, NULL, 0, NULL, 0, NULL, NULL, &out) ==
        VORLUNE_OK);
  CHECK(out.status == VORLUNE_STATUS_TOO_BIG);
  CHECK(SameBytes(out.words, out.size,
                  "{\"input\": \"1e20\", \"result\": \"Number to big to calculate\", "
                  "\"messages\": [], \"status\": \"too-big\"}"));
  vorlune_free(out.words);
}

static void TestDoubleText(void) {
  /* The sum 0.1 + 0.2 is not exactly 0.3 in binary, so the first row needs the text to be rounded;
     negative zero must lose its sign. */
  static const struct {
    double value;
    const char* text;
  } cases[] = {{0.1 + 0.2, "0.3"}, {-12.5, "-12.5"}, {1e15, "1E+15"},
               {0.00001, "1E-05"}, {-0.0, "0"},      {123456789012.25, "123456789012.25"}};
  char buffer[32];
  size_t size = 0;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    CHECK(vorlune_double_text(cases[i].value, buffer, sizeof buffer, &size) == VORLUNE_OK);
    CHECK(SameBytes(buffer, size, cases[i].text));
  }
  CHECK(vorlune_double_text(INFINITY, buffer, sizeof buffer, &size) == VORLUNE_NOT_FINITE);
  CHECK(vorlune_double_text(NAN, buffer, sizeof buffer, &size) == VORLUNE_NOT_FINITE);
  /* "-12.5" has five characters, so a capacity of 5 leaves no room for the terminator and the size
     asked for is 6. */
  CHECK(vorlune_double_text(-12.5, buffer, 5, &size) == VORLUNE_BUFFER_TOO_SMALL && size == 6);
}

static void TestBatch(void) {
  /* Each end is the offset just past a number, and the next number starts there: 1, 4, 4, 8 cut
     the text into "1", "abc", "" and "2.05". Two equal ends make an empty number. */
  const char numbers[] = "1abc2.05";
  const size_t ends[] = {1, 4, 4, 8};
  vorlune_batch* batch = NULL;
  CHECK(vorlune_spell_batch(numbers, ends, 4, "upper", 5, VORLUNE_TRUE, NULL, 0, NULL, 0, &batch) ==
        VORLUNE_OK);
  CHECK(batch != NULL && batch->count == 4 && batch->message_count == 2);
  /* Guards the reads below, so that a failed batch is reported by the check above and not by a
     crash. */
  if (batch != NULL && batch->count == 4) {
    const vorlune_batch_entry* e = batch->entries;
    CHECK(SameBytes(batch->words + e[0].start, e[0].size, "ONE DOLLAR "));
    CHECK(e[1].status == VORLUNE_STATUS_EMPTY && e[1].size == 0 && e[1].message_count == 1);
    /* The boxes of the whole batch lie in one array: "abc" owns box 0, so the empty number's box
       is at index 1. */
    CHECK(e[2].status == VORLUNE_STATUS_EMPTY && e[2].first_message == 1);
    CHECK(SameBytes(batch->words + e[3].start, e[3].size, "TWO DOLLARS AND FIVE CENTS"));
    CHECK(SameBytes(batch->messages[1].title, batch->messages[1].title_size, "Error."));
  }
  vorlune_batch_free(batch);

  CHECK(vorlune_cheque_batch(numbers, ends, 2, 0, NULL, 0, &batch) == VORLUNE_OK);
  CHECK(batch != NULL && batch->count == 2 &&
        SameBytes(batch->words, batch->entries[0].size, " One "));
  vorlune_batch_free(batch);
  vorlune_batch_free(NULL);
  /* Ends may repeat but not go down. The variable still holds the batch freed above, so the NULL
     check after the call shows that a refusal overwrites it. */
  const size_t backwards[] = {4, 2};
  CHECK(vorlune_cheque_batch(numbers, backwards, 2, 0, NULL, 0, &batch) ==
        VORLUNE_INVALID_ARGUMENT);
  CHECK(batch == NULL);
}

/* A batch gives each number what a call of its own gives, words, status and boxes, also when
 * the caller's currency words make words far longer than the common ones. */
static void TestBatchMatchesCalls(void) {
  static const char* const numbers[] = {"2", "abc", "1234567.89", "1e20", "-0.5", "12,34", "7.01"};
  enum { kCount = sizeof numbers / sizeof numbers[0] };
  /* Holds 700 letters and a NUL, for words far longer than the usual ones. */
  char major[701];
  memset(major, 'M', sizeof major - 1);
  major[sizeof major - 1] = '\0';
  const char* const majors[] = {"", "Z\xC5\x82oty", major};
  /* The seven numbers take 31 bytes together, so 64 leave ample room for strcat and its
     terminator. */
  char joined[64] = "";
  size_t ends[kCount];
  for (size_t i = 0; i < kCount; ++i) {
    strcat(joined, numbers[i]);
    /* The length so far is the end of the number just added: 1, 4, 14, 18 and so on up to 31. */
    ends[i] = strlen(joined);
  }
  for (size_t m = 0; m < sizeof majors / sizeof majors[0]; ++m) {
    const size_t major_size = strlen(majors[m]);
    vorlune_batch* batch = NULL;
    CHECK(vorlune_spell_batch(joined, ends, kCount, NULL, 0, VORLUNE_TRUE, majors[m], major_size,
                              NULL, 0, &batch) == VORLUNE_OK);
    if (batch == NULL || batch->count != kCount) {
      /* Records the failure and moves on to the next currency word, since the loop below would
         index entries that do not exist. */
      CHECK(0);
      vorlune_batch_free(batch);
      continue;
    }
    size_t boxes = 0;
    for (size_t i = 0; i < kCount; ++i) {
      vorlune_output out = {0};
      CHECK(Spell(numbers[i], strlen(numbers[i]), VORLUNE_TRUE, majors[m], &out) == VORLUNE_OK);
      const vorlune_batch_entry* e = &batch->entries[i];
      CHECK(e->status == out.status && e->message_count == out.message_count);
      /* The first box index equals the number of boxes shown before this number, also when the
         number has no box of its own. */
      CHECK(e->first_message == boxes);
      boxes += e->message_count;
      /* The comparison is skipped for size 0, where the single call's words may be NULL. */
      CHECK(e->size == out.size &&
            (out.size == 0 || memcmp(batch->words + e->start, out.words, out.size) == 0));
      vorlune_free(out.words);
    }
    /* Only the whole block of words is checked for a terminator; a single entry is delimited by
       its start and size. */
    CHECK(batch->message_count == boxes && batch->words[batch->words_size] == '\0');
    vorlune_batch_free(batch);
  }
}

/* A prepared speller gives what the plain calls give, in both forms and for both versions. */
static void TestSpeller(void) {
  vorlune_speller* pounds =
      vorlune_speller_new_spell("LOWER", 5, VORLUNE_TRUE, "Pound", 5, "Penny", 5);
  vorlune_speller* euros = vorlune_speller_new_cheque(VORLUNE_TRUE, "Euro", 4);
  CHECK(pounds != NULL && euros != NULL);
  /* The length travels in the request while the number's pointer is passed to the call, so both
     must be changed together. */
  vorlune_request request = {.speller = pounds, .number_size = 4};
  CHECK(vorlune_speller_convert(&request, "2.05") == VORLUNE_OK);
  /* The plural is the caller's own word with an "s" added, hence "pennys". */
  CHECK(SameBytes(request.output.words, request.output.size, "two pounds and five pennys"));
  vorlune_free(request.output.words);
  /* The compound literal zeroes each field it does not name, which also drops the pointer to the
     words just freed. */
  request = (vorlune_request){.speller = euros, .number_size = 3, .as_json = 1};
  CHECK(vorlune_speller_convert(&request, "1.5") == VORLUNE_OK);
  CHECK(SameBytes(request.output.words, request.output.size,
                  "{\"input\": \"1.5\", \"result\": \" One Euro and Fifty Cents only.\", "
                  "\"messages\": [], \"status\": \"ok\"}"));
  vorlune_free(request.output.words);
  CHECK(vorlune_speller_convert(NULL, "1") == VORLUNE_INVALID_ARGUMENT);
  request = (vorlune_request){.speller = NULL, .number_size = 1};
  CHECK(vorlune_speller_convert(&request, "1") == VORLUNE_INVALID_ARGUMENT);
  CHECK(vorlune_speller_new_cheque(0, NULL, 1) == NULL);
  /* The block is reused: only the number changes. */
  vorlune_messages* list = vorlune_messages_new();
  request = (vorlune_request){.speller = euros, .number_size = 1, .messages = list};
  CHECK(vorlune_speller_convert(&request, "x") == VORLUNE_OK);
  CHECK(request.output.message_count == 1 && vorlune_messages_count(list) == 1);
  vorlune_free(request.output.words);
  /* The output keeps its values until the next call resets them, so the box count must go from 1
     back to 0. The words had to be freed first, or that reset would lose their only pointer. */
  request.number_size = 2;
  CHECK(vorlune_speller_convert(&request, "12") == VORLUNE_OK);
  CHECK(request.output.message_count == 0 &&
        SameBytes(request.output.words, request.output.size, " Twelve Euros only."));
  vorlune_free(request.output.words);
  vorlune_messages_free(list);
  vorlune_speller_free(pounds);
  vorlune_speller_free(euros);
  vorlune_speller_free(NULL);
}

/* One speller and the plain calls from several threads at once: each gets its own results. */
struct worker {
  /* Shared by all the workers and only read. */
  const vorlune_speller* speller;
  int mismatches;
};

static void* ConvertMany(void* argument) {
  struct worker* worker = argument;
  static const char* const numbers[] = {"1.25", "abc", "1000.01", "922337203685477"};
  static const char* const words[] = {"One Dollar and Twenty Five Cents", NULL,
                                      "One Thousand  Dollars and One Cent",
                                      "Number to big to calculate"};
  vorlune_messages* list = vorlune_messages_new();
  for (int round = 0; round < 2000; ++round) {
    /* Cycles through the four numbers, while odd rounds use the shared speller and even rounds the
       plain call. */
    const size_t i = (size_t)round % 4;
    char buffer[128];
    vorlune_request request = {.speller = worker->speller,
                               .number_size = strlen(numbers[i]),
                               .messages = list,
                               .output = {.buffer = buffer, .capacity = sizeof buffer}};
    vorlune_output* out = &request.output;
    /* Emptied each round, so that the count below covers this round's boxes only. */
    vorlune_messages_clear(list);
    const vorlune_code code =
        round % 2 ? vorlune_speller_convert(&request, numbers[i])
                  : vorlune_spell(numbers[i], strlen(numbers[i]), NULL, 0, VORLUNE_TRUE, NULL, 0,
                                  NULL, 0, vorlune_messages_collect, list, out);
    /* For "abc" the words must be NULL with exactly one box in this thread's own list; a box from
       another thread would make the count differ. Other words land in the stack buffer, so nothing
       is freed. */
    const int expected = words[i] == NULL ? out->words == NULL && vorlune_messages_count(list) == 1
                                          : SameBytes(out->words, out->size, words[i]);
    if (code != VORLUNE_OK || !expected) ++worker->mismatches;
  }
  vorlune_messages_free(list);
  return NULL;
}

static void TestThreads(void) {
  vorlune_speller* speller = vorlune_speller_new_spell(NULL, 0, VORLUNE_TRUE, NULL, 0, NULL, 0);
  struct worker workers[4];
  pthread_t threads[4];
  for (int i = 0; i < 4; ++i) {
    workers[i] = (struct worker){speller, 0};
    CHECK(pthread_create(&threads[i], NULL, ConvertMany, &workers[i]) == 0);
  }
  for (int i = 0; i < 4; ++i) {
    CHECK(pthread_join(threads[i], NULL) == 0);
    /* Read only after the join, when the thread can no longer write to it. */
    CHECK(workers[i].mismatches == 0);
  }
  /* Freed after all the joins, as a running worker would still be reading its options. */
  vorlune_speller_free(speller);
}

int main(void) {
  TestStatuses();
  TestCallerBuffer();
  TestBadInput();
  TestMessages();
  TestJson();
  TestDoubleText();
  TestBatch();
  TestBatchMatchesCalls();
  TestSpeller();
  TestThreads();
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    /* Returns 1 whatever the count, because POSIX keeps only the low eight bits and 256 failures
       would look like success. */
    return 1;
  }
  puts("all checks passed");
  return 0;
}
