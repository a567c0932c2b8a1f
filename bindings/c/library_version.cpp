// vorlune_version: which library was loaded, for a program to compare with its headers.
#include "vorlune/version.h"
#include "vorlune/vorlune_c.h"

extern "C" const char* vorlune_version(void) {
  return vorlune::Version();
}
