// Spells one amount with each version's C++ API.
#include <cstdio>

#include "vorlune/version1.h"
#include "vorlune/version2.h"

int main() {
  const auto words = vorlune::v2::Tallyspeak().fchange("1234.5", "", vorlune::kTrue);
  const std::string cheque = vorlune::v1::Tallyspeak().fChange("12.5", vorlune::kTrue);
  std::printf("%s\n%s\n", words ? words->c_str() : "(empty)", cheque.c_str());
  return 0;
}
