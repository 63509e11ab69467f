#pragma once

#include "SignedLogTemplate.h"

#include <optional>
#include <string>
#include <string_view>

// One input of the property: the template signed into a log file (log.txt in the current folder), the log
// loaded and processed as the window processes it, with the verifier run in-process, and the outcome held
// against what was signed (GreenPromise.h). Works in the current folder: in.log, out.log, log.txt.
struct PropertyOutcome {
    bool refused = false; // the log was refused before the grid (too large), as the window refuses it
    bool green = false;
    int rows = 0;
    std::optional<std::string> broken; // why the green result broke its promise
};

PropertyOutcome runPropertyInput(const LogTemplateSigner &signer, std::string_view logTemplate, bool longLines);
