#pragma once

#include <string>

namespace logcheck {

// The sentence beside the verdicts. A log brings its own key, so until the user has confirmed that key a green
// result proves only that the records are unchanged, not who signed them.
//   not confirmed: "A green result shows only that the records were not changed since a holder of this key signed
//                   them; compare the key with the one on the charger or from its operator."
//   confirmed:     "Key confirmed: the log's key is the one you entered."
std::string integrityNotice(bool confirmed);

} // namespace logcheck
