/*
 * Keeps the chosen key register in memory and only its path in the stored settings, so
 * loadStored() reads the file afresh. The register list holds one entry or none, and standing()
 * passes it on as it is.
 */
#include "KeyRegisterSetting.h"

#include "register/UnitRecords.h"

#include <QSettings>
#include <QString>

using namespace logcheck;

namespace {

const QString registerKey = QStringLiteral("keys/register");

// QSettings cannot be copied; the returned object is built directly in the caller and writes its
// changes out when destroyed at the end of the statement.
QSettings storedSettings() {
    return QSettings(QStringLiteral("sealview"), QStringLiteral("sealview"));
}

} // namespace

void KeyRegisterSetting::loadStored() {
    const QString stored = storedSettings().value(registerKey).toString();
    if (stored.isEmpty())
        return;
    try {
        m_registers = {KeyRegister::read(stored.toStdString())};
        m_path = stored.toStdString();
    } catch (const std::exception &error) {
        m_problem = error.what();
    }
}

void KeyRegisterSetting::choose(const std::string &path) {
    // Read into a local first: if this throws, neither the members nor the stored path have been
    // touched.
    KeyRegister chosen = KeyRegister::read(path);
    m_registers = {std::move(chosen)};
    m_path = path;
    m_problem.clear();
    storedSettings().setValue(registerKey, QString::fromStdString(path));
}

void KeyRegisterSetting::clear() {
    m_registers.clear();
    m_path.reset();
    storedSettings().remove(registerKey);
}

std::optional<KeyStanding> KeyRegisterSetting::standing(const CheckOutcome &outcome) const {
    return registerStanding(outcome, m_registers);
}

std::vector<std::string> registerLineTexts(const std::optional<KeyStanding> &standing) {
    std::vector<std::string> lines;
    if (standing)
        for (const UnitStanding &unit : standing->units)
            lines.push_back(unitStandingPhrase(unit).local());
    return lines;
}
