/* A C program built against the installed C API with pkg-config, which checks that the library
 * it loaded is the version of the headers it was compiled with. */
#include <stdio.h>
#include <string.h>

#include <vorlune/version.h>
#include <vorlune/vorlune_c.h>

int main(void) {
  if (strcmp(vorlune_version(), VORLUNE_VERSION_STRING) != 0) return 1;
  vorlune_output out = {0};
  if (vorlune_spell("1234.5", 6, NULL, 0, VORLUNE_TRUE, NULL, 0, NULL, 0, NULL, NULL, &out) !=
      VORLUNE_OK) {
    return 1;
  }
  printf("[%s]\n", out.words);
  vorlune_free(out.words);
  return 0;
}
