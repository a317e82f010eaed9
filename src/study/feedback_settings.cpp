/*
 * Turns the feedback ini file into connection settings. From them it derives what the Qt SQL
 * driver gets: the database name (an ODBC connection string when needed), per-driver time-out
 * options, and error text with the password masked. A missing file, or a missing key, leaves the
 * FeedbackSettings defaults as they are.
 */
#include "study/feedback_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace quorvex::study {

namespace {

// Used only when the file changes the driver and gives no valid port, so a new driver does not
// inherit the default driver's port.
int usualPort(const QString& driver) {
    if (driver == QLatin1String("QPSQL")) {
        return 5432;
    }
    if (driver == QLatin1String("QMYSQL") || driver == QLatin1String("QMARIADB")) {
        return 3306;
    }
    if (driver == QLatin1String("QODBC") || driver == QLatin1String("QTDS")) {
        return 1433;
    }
    return -1;  // the driver's own default
}

}  // namespace

FeedbackSettings readFeedbackSettings(const QString& iniPath) {
    FeedbackSettings settings;
    if (!QFileInfo(iniPath).isFile()) {
        return settings;
    }
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("feedback"));
    // An absent key leaves the value untouched, so the default survives.
    const auto read = [&ini](const char* key, QString& value) {
        const QString name = QString::fromLatin1(key);
        if (ini.contains(name)) {
            // An unquoted value with commas reads as a list; it was meant as one text.
            const QVariant stored = ini.value(name);
            // Example: an unquoted password=a,b reads back as the list a, b and is joined again
            // into "a,b".
            value = stored.typeId() == QMetaType::QStringList ? stored.toStringList().join(QLatin1Char(','))
                                                              : stored.toString();
        }
    };
    // Taken before reading, to tell afterwards whether the file changed the driver.
    const QString defaultDriver = settings.driver;
    read("driver", settings.driver);
    // Only the driver is trimmed, because it is compared against fixed names below.
    settings.driver = settings.driver.trimmed();
    read("host", settings.host);
    read("database", settings.database);
    read("user", settings.user);
    read("password", settings.password);

    bool portRead = false;
    if (ini.contains(QStringLiteral("port"))) {
        // Read as text and trimmed, so " 5433 " still parses.
        const int port = ini.value(QStringLiteral("port")).toString().trimmed().toInt(&portRead);
        // Values such as 0, 70000 or "abc" count as not given.
        portRead = portRead && port > 0 && port < 65536;
        if (portRead) {
            settings.port = port;
        }
    }
    // Examples: driver=QMYSQL with no port gives 3306. An unknown driver with a bad port gives -1.
    // An unchanged driver keeps the default port.
    if (!portRead && settings.driver != defaultDriver) {
        settings.port = usualPort(settings.driver);
    }
    return settings;
}

QString driverDatabaseName(const FeedbackSettings& settings) {
    // Only QODBC needs a connection string; the other drivers take the database as written.
    if (settings.driver != QLatin1String("QODBC")) {
        return settings.database;
    }
    // A value containing '=' is taken as a complete connection string and passed unchanged.
    if (settings.database.contains(QLatin1Char('='))) {
        return settings.database;
    }
    // Example: host db1, port 1433, database fb gives
    // DRIVER={FreeTDS};SERVER=db1;PORT=1433;DATABASE=fb;TDS_Version=7.3;ClientCharset=UTF-8. PORT
    // is left out when the port is -1.
    QString name = QStringLiteral("DRIVER={FreeTDS};SERVER=") + settings.host;
    if (settings.port > 0) {
        name += QStringLiteral(";PORT=") + QString::number(settings.port);
    }
    return name + QStringLiteral(";DATABASE=") + settings.database +
           QStringLiteral(";TDS_Version=7.3;ClientCharset=UTF-8");
}

QString driverConnectOptions(const FeedbackSettings& settings) {
    const QString seconds = QString::number(settings.timeoutSeconds);
    if (settings.driver == QLatin1String("QPSQL")) {
        // libpq: the wait for the server, and the statement time-out the server enforces. The server
        // gives up a little before this side does, so that a report the user was told had failed is not
        // stored after all once whatever held it back lets go.
        const int statementMs = qMax(500, settings.timeoutSeconds * 1000 - 500);
        // Example: a 10 s time-out gives statement_timeout=9500. 1 s gives 500, the floor.
        return QStringLiteral("connect_timeout=") + seconds +
               QStringLiteral(";options='-c statement_timeout=") + QString::number(statementMs) +
               QStringLiteral("'");
    }
    if (settings.driver == QLatin1String("QODBC")) {
        return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + seconds +
               QStringLiteral(";SQL_ATTR_CONNECTION_TIMEOUT=") + seconds;
    }
    if (settings.driver == QLatin1String("QMYSQL") || settings.driver == QLatin1String("QMARIADB")) {
        return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=") + seconds +
               QStringLiteral(";MYSQL_OPT_READ_TIMEOUT=") + seconds +
               QStringLiteral(";MYSQL_OPT_WRITE_TIMEOUT=") + seconds;
    }
    // Other drivers get no options, so only FeedbackSend's deadline bounds their wait.
    return QString();
}

QString redactPassword(const QString& text, const FeedbackSettings& settings) {
    // With no password there is nothing to mask.
    if (settings.password.isEmpty()) {
        return text;
    }
    QString redacted = text;
    // Every occurrence in the text is masked.
    return redacted.replace(settings.password, QStringLiteral("******"));
}

}  // namespace quorvex::study
