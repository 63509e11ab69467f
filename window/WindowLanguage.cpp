/*
 * The person's choice of language is read from and written to the settings, and the environment
 * decides where none is stored. A German window also gets Qt's own texts and number format, while
 * English leaves Qt as it is.
 */
#include "WindowLanguage.h"

#include "ui/StoredSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

using namespace logcheck;

namespace {

// Reading, storing and removing share this key; under a new name, earlier choices would no longer
// be found.
const QString languageKey = QStringLiteral("window/language");

} // namespace

std::optional<Language> storedWindowLanguage() {
    const QString name = storedSettings().value(languageKey).toString();
    if (name == QLatin1String("de"))
        return Language::German;
    if (name == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

// These names must stay the ones storedWindowLanguage() compares with, or a stored choice reads
// back as none.
QString storedLanguageName(std::optional<Language> language) {
    if (!language)
        return QString();
    return *language == Language::German ? QStringLiteral("de") : QStringLiteral("en");
}

void storeWindowLanguage(std::optional<Language> language) {
    QSettings stored = storedSettings();
    if (language)
        stored.setValue(languageKey, storedLanguageName(language));
    else
        stored.remove(languageKey);
}

Language startLanguage() {
    return storedWindowLanguage().value_or(languageFromEnvironment());
}

bool useQtLanguage(QCoreApplication &application, Language language) {
    if (language == Language::English)
        return true;
    // Numbers in Qt's own fields (the maximum power's spin box) as a German reader writes them: 400,000.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Installing does not hand over ownership, so the application is made the parent and the
    // translator lives as long as it does.
    auto *qtTexts = new QTranslator(&application);
    if (!qtTexts->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        // The German number format set above stays, even though Qt's texts do not change.
        return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    return true;
}
