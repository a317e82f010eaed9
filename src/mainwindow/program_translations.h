#pragma once

#include <QString>

class QCoreApplication;

namespace quorvex::mainwindow {

// Qt's own texts (file dialogs, standard buttons, the question before a file is replaced) in Simplified
// Chinese: the translation catalogues Qt ships, from its translations folder. Returns the number of
// catalogues installed into `application` (0 when none is found; Qt then speaks English).
int installChineseQtTranslations(QCoreApplication& application);

// Where Qt's translation catalogues are looked for.
QString qtTranslationsFolder();

}  // namespace quorvex::mainwindow
