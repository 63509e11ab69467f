#pragma once

#include "files/ExchangeFolder.h"

#include <optional>
#include <string>

// Where the window keeps in.log and out.log for the whole session, opened once at start. The working folder
// (".") when nobody else can write to it, as a terminal user expects; otherwise, or when privateAsked (as the
// desktop entry starts it), the private folder, sealview under XDG_STATE_HOME or ~/.local/state, made when
// needed with permissions for this user alone. In a folder others may write to, another user could put an
// out.log of theirs in place of the verifier's between its end and its reading, or a pipe before it starts.
// passedOver is set to the working folder when it was passed over for that reason. None, after a message box
// that says why, when no private folder can be had.
std::optional<logcheck::ExchangeFolder> chooseExchangeFolder(bool privateAsked, std::string &passedOver);
