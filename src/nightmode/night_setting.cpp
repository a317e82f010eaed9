/*
 * Reads and writes the single night-mode item, page/nightMode, in an INI file through QSettings,
 * stored as the text "true" or "false".
 */
#include "nightmode/night_setting.h"

#include <QSettings>

namespace quorvex::nightmode {

namespace {

const QString kNightModeKey = QStringLiteral("page/nightMode");

}  // namespace

bool readNightMode(const QString& settingsPath) {
    const QSettings settings(settingsPath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        return false;
    }
    // Compared as trimmed text, so only "true" turns night mode on; "1", "True" or a list value
    // all read as off.
    return settings.value(kNightModeKey).toString().trimmed() == QLatin1String("true");
}

bool writeNightMode(const QString& settingsPath, bool on) {
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(kNightModeKey, on ? QStringLiteral("true") : QStringLiteral("false"));
    settings.sync();
    // sync() flushes the write at once, and its status tells whether the file could be written.
    return settings.status() == QSettings::NoError;
}

}  // namespace quorvex::nightmode
