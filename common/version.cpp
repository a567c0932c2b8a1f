/*
 * Returns the version text fixed when this file was compiled.
 */
#include "vorlune/version.h"

namespace vorlune {

const char* Version() noexcept {
  return VORLUNE_VERSION_STRING;
}

}  // namespace vorlune
