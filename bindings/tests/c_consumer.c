/* A C program built against the installed C API with pkg-config. */
#include <stdio.h>

#include <vorlune/vorlune.h>

int main(void) {
  vorlune_output out = {0};
  if (vorlune_spell("1234.5", 6, NULL, 0, VORLUNE_TRUE, NULL, 0, NULL, 0, NULL, NULL, &out) !=
      VORLUNE_OK) {
    return 1;
  }
  printf("[%s]\n", out.words);
  vorlune_free(out.words);
  return 0;
}
