// Spells one amount with each version's C++ API, after checking that the library linked in is
// the version of the headers.
#include <cstdio>
#include <cstring>

#include "vorlune/version.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

int main() {
  if (std::strcmp(vorlune::Version(), VORLUNE_VERSION_STRING) != 0) return 1;
  const auto words = vorlune::v2::Tallyspeak().fchange("1234.5", "", vorlune::kTrue);
  const std::string cheque = vorlune::v1::Tallyspeak().fChange("12.5", vorlune::kTrue);
  std::printf("%s\n%s\n", words ? words->c_str() : "(empty)", cheque.c_str());
  return 0;
}
