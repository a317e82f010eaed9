/*
 * Loads Qt's own Simplified Chinese catalogues from Qt's translations folder and installs each one
 * that loads. Each translator is owned by the application. One that fails to load or install is
 * deleted at once, so the returned count matches the translators still installed.
 */
#include "program_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvex::mainwindow {

QString qtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

int installChineseQtTranslations(QCoreApplication& application) {
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    int installed = 0;
    // qtbase holds the dialogs and buttons; qtwebengine the page view's own menus and messages.
    for (const QString& catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        auto* translator = new QTranslator(&application);
        // The file is looked up by locale, catalogue name and the "_" prefix in the translations
        // folder.
        if (translator->load(chinese, catalogue, QStringLiteral("_"), qtTranslationsFolder()) &&
            QCoreApplication::installTranslator(translator)) {
            ++installed;
        } else {
            delete translator;
        }
    }
    return installed;
}

}  // namespace quorvex::mainwindow
