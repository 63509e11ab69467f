/*
 * Picks one of two fixed sentences; N_ only marks them for the catalogue, so the result is English
 * and the caller translates it.
 */
#include "keyinfo/IntegrityNotice.h"

#include "language/Language.h"

namespace logcheck {

std::string integrityNotice(bool confirmed) {
    if (confirmed)
        return N_("Key confirmed: the log's key is the one you entered.");
    return N_("A green result shows only that the records were not changed since a holder of this key signed them; "
              "compare the key with the one on the charger or from its operator.");
}

} // namespace logcheck
