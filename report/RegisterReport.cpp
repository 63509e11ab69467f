/*
 * Puts a key's standing into words for two outputs: registerJson builds an object with English
 * texts, registerLines a list in the local language. Both take each unit's text from
 * unitStandingPhrase, so a change to its wording shows in both.
 */
#include "RegisterReport.h"

using namespace logcheck;

nlohmann::json registerJson(const std::optional<KeyStanding> &standing) {
    if (!standing)
        return nullptr;
    // Made an array explicitly, so that a standing without units gives [] and not null.
    nlohmann::json units = nlohmann::json::array();
    for (const UnitStanding &unit : standing->units) {
        // An empty unit id becomes null, and so does the whole register object when no register is
        // named, rather than one with empty fields.
        units.push_back({{"unitId", unit.unit.empty() ? nlohmann::json(nullptr) : nlohmann::json(unit.unit)},
                         {"standing", standingCode(unit.kind)},
                         {"register", unit.registerName.empty() ? nlohmann::json(nullptr)
                                                                : nlohmann::json({{"name", unit.registerName},
                                                                                  {"sha256", unit.registerSha256}})},
                         {"labels", unit.labels},
                         {"listedKeys", unit.fingerprints},
                         {"notes", unit.notes},
                         {"text", unitStandingPhrase(unit).english()}});
    }
    return {{"standing", standingCode(standing->kind)},
            {"word", standingWord(*standing).english()},
            {"trusted", standing->trusted()},
            {"rowsOutsideValidity", standing->rowsOutsideValidity},
            {"units", std::move(units)}};
}

std::vector<std::string> registerLines(const KeyStanding &standing) {
    std::vector<std::string> lines;
    for (const UnitStanding &unit : standing.units)
        lines.push_back(unitStandingPhrase(unit).local());
    return lines;
}
