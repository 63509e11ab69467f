#pragma once

#include "process/CheckOutcome.h"
#include "register/KeyRegister.h"
#include "register/KeyStanding.h"

#include <optional>
#include <string>
#include <vector>

// The operator's key register the window checks every log's key against: chosen in Settings → "Key register…",
// its path kept between starts and the register read again at the next start. None until one is chosen.
class KeyRegisterSetting {
public:
    // The register the settings name, read; a register that cannot be read any more is left unset, and why is
    // kept for the status line (problem()).
    void loadStored();
    // Reads the register and keeps its path; errors (logcheck::RegisterError) leave the setting as it was.
    void choose(const std::string &path);
    // No register any more.
    void clear();

    const std::optional<std::string> &path() const { return m_path; }
    const std::vector<logcheck::KeyRegister> &registers() const { return m_registers; }
    const std::string &problem() const { return m_problem; }

    // What the register says of a checked log's key, none without a register or a readable key.
    std::optional<logcheck::KeyStanding> standing(const logcheck::CheckOutcome &outcome) const;

private:
    std::optional<std::string> m_path;
    std::vector<logcheck::KeyRegister> m_registers;
    std::string m_problem;
};

// What the evidence report says of the register, one line per unit, in the person's language; none without one.
std::vector<std::string> registerLineTexts(const std::optional<logcheck::KeyStanding> &standing);
