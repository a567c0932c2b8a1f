// The procedures' path of fchange on its own, so that the tests and the fuzz target can check
// it against the value's path that fchange takes wherever the reading succeeded.
#pragma once

#include "vorlune/message.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail {

// fchange as if every group came from the digit strings of DoNumber and DoDecimal through
// NumberToWord: the same arguments, result, boxes and outcome.
Variant FchangeByProcedures(const MessageSink& sink, TextView sStrNum, TextView sCase,
                            Flag bUseCurrency, TextView strCurrencyType, TextView strCurrencyUnit,
                            Outcome* outcome) noexcept;

}  // namespace vorlune::v2::detail
