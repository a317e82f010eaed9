#pragma once

#include <QString>
#include <QUrl>

namespace quorvex::study {

// Which local files the page view may read from the program folder: page files (.html), the question
// page's script (ty.js), pictures (PNG, JPEG, GIF, BMP, icons) and the help (help/). Never anything under
// Data/, where the database lies, and nothing outside the folder, also not through a link. A page script can
// then neither read the database nor any other file of the user.
class PageFileAccess {
  public:
    explicit PageFileAccess(const QString& programFolder);

    // For file: addresses only; any other address is not a file and is not allowed here.
    bool allows(const QUrl& url) const;
    bool allowsPath(const QString& path) const;

  private:
    bool allowsInside(const QString& root, const QString& path) const;

    QString root_;           // cleaned absolute path
    QString canonicalRoot_;  // with links followed; empty when the folder does not exist
};

}  // namespace quorvex::study
