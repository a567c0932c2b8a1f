/*
 * Resolves a possibly abbreviated option in one pass over the table, and builds the message for a
 * caller that got several candidates back.
 */
#include "tool_support/long_options.h"

namespace vorlune::tool_support {

LongOptionMatch MatchLongOption(std::string_view given, std::span<const std::string_view> names) {
  LongOptionMatch match;
  if (given.size() <= 2 || !given.starts_with("--")) return match;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == given) {
      match.kind = LongOptionMatch::Kind::kFound;
      match.index = i;
      // Longer names that start with `given` may already be collected, so they are dropped:
      // "--max" found after "--max-line-length" leaves no candidates.
      match.candidates.clear();
      return match;
    }
    if (names[i].starts_with(given)) {
      // Keeps the first prefix match's index, which is the answer when no second one follows.
      if (match.candidates.empty()) match.index = i;
      match.candidates.push_back(names[i]);
    }
  }
  if (match.candidates.size() == 1) {
    match.kind = LongOptionMatch::Kind::kFound;
  } else if (match.candidates.size() > 1) {
    match.kind = LongOptionMatch::Kind::kAmbiguous;
  }
  return match;
}

std::string AmbiguousOptionProblem(std::string_view quoted_given,
                                   const std::vector<std::string_view>& candidates) {
  std::string problem = "option ";
  problem += quoted_given;
  problem += " is ambiguous; possibilities:";
  for (std::string_view candidate : candidates) {
    problem += " '";
    problem += candidate;
    problem += "'";
  }
  return problem;
}

}  // namespace vorlune::tool_support
