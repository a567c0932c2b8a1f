/*
 * Defines the two notices as constants joined from adjacent literals at compile time, which is why
 * both macros must expand to string literals.
 */
#include "tool_support/tool_notices.h"

namespace vorlune::tool_support {

const std::string_view kLegalNotice =
    "Copyright (C) 2026 The Vorlune authors\n"
    "This is free software under the MIT licence; see the LICENSE file.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

const std::string_view kContactNotice =
    "\n"
    "Report bugs to: " VORLUNE_BUG_REPORT_ADDRESS
    "\n"
    "Vorlune home page: <" VORLUNE_HOME_PAGE ">\n";

}  // namespace vorlune::tool_support
