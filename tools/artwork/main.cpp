// quorvex-artwork: draws every picture of the program's tp/ folder.
//
//   quorvex-artwork OUTPUT_FOLDER    write the pictures into OUTPUT_FOLDER (created when missing)
//   quorvex-artwork --list           print "file width height" for every picture
//   quorvex-artwork --app-icon FOLDER
//                                    write the program's icon as FOLDER/NxN/apps/quorvex.png
//
// Needs a GUI application for the fonts, not a screen: it runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QTextStream>

#include "app_icon.h"
#include "artwork_renderer.h"
#include "artwork_table.h"
#include "exam_hall_artwork.h"

namespace {

using quorvex::artwork::ArtworkFile;

// Written through a temporary file, so that an interrupted build never leaves half a picture.
bool writePicture(const QImage& image, const QString& path, QString* error) {
    // The lower-cased extension picks the image format, so "out/A.PNG" is written as PNG; "jpg" is
    // passed to the writer as the format name "jpeg".
    const QString suffix = QFileInfo(path).suffix().toLower();
    QSaveFile file(path);
    // If the file cannot be opened, the error text is taken from the save file and nothing is
    // created at the path.
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, suffix == QLatin1String("jpg") ? "jpeg" : suffix.toLatin1());
    if (suffix == QLatin1String("jpg")) {
        // Quality 96 on the 0 to 100 scale. It is set only for JPEG; the other formats keep the
        // writer's default.
        writer.setQuality(96);
    }
    // Bitmaps and JPEG pictures carry no transparency.
    const QImage out = suffix == QLatin1String("png") ? image : image.convertToFormat(QImage::Format_RGB32);
    // On a failed write, cancelWriting discards the temporary data, so a picture already at the
    // path stays as it was.
    if (!writer.write(out)) {
        *error = writer.errorString();
        file.cancelWriting();
        return false;
    }
    // The commit is the step that puts the new picture in place. If it fails, the error comes from
    // the save file instead of the writer.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform must be set before the QGuiApplication below is constructed, because the
    // platform is chosen there; a value the caller set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = app.arguments().mid(1);
    // This is checked before the one-argument rule below, because this form takes two arguments.
    // For example, FOLDER "icons" and size 48 give icons/48x48/apps/quorvex.png.
    if (args.size() == 2 && args.first() == QLatin1String("--app-icon")) {
        for (int size : quorvex::artwork::kAppIconSizes) {
            const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
            QString error;
            // The size folder is created before each write. The first failure stops with exit 1,
            // and the sizes already written stay on disk.
            if (!QDir().mkpath(folder) || !writePicture(quorvex::artwork::renderAppIcon(size),
                                                        folder + QStringLiteral("/quorvex.png"), &error)) {
                err << "quorvex-artwork: cannot write the icon into " << folder << ": " << error << '\n';
                return 1;
            }
        }
        return 0;
    }
    // Any other argument count, or a first argument starting with "-h", gives the usage text and
    // exit 2.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("-h"))) {
        err << "usage: quorvex-artwork OUTPUT_FOLDER | --list | --app-icon FOLDER\n";
        return 2;
    }
    const auto& files = quorvex::artwork::artworkFiles();
    // Listing reads only the names and sizes of both lists and draws nothing, so it runs before
    // the font check.
    if (args.first() == QLatin1String("--list")) {
        for (const ArtworkFile& file : files) {
            out << file.fileName << ' ' << file.size.width() << ' ' << file.size.height() << '\n';
        }
        for (const auto& picture : quorvex::artwork::examHallPictures()) {
            out << picture.fileName << ' ' << picture.size.width() << ' ' << picture.size.height() << '\n';
        }
        return 0;
    }

    // A missing label font only warns. The pictures are still drawn and written.
    if (!QFontDatabase::families().contains(quorvex::artwork::kLabelFontFamily)) {
        err << "quorvex-artwork: font \"" << quorvex::artwork::kLabelFontFamily
            << "\" is not installed (package fonts-noto-cjk); the labels fall back to another font\n";
    }
    const QDir folder(args.first());
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.absolutePath())) {
        err << "quorvex-artwork: cannot create " << folder.absolutePath() << '\n';
        return 1;
    }
    // The table pictures are written first, then the exam hall ones. The first failure ends with
    // exit 1 and leaves the files already written in place.
    for (const ArtworkFile& file : files) {
        QString error;
        const QString path = folder.filePath(file.fileName);
        if (!writePicture(quorvex::artwork::renderArtwork(file), path, &error)) {
            err << "quorvex-artwork: cannot write " << path << ": " << error << '\n';
            return 1;
        }
    }
    const auto& hall = quorvex::artwork::examHallPictures();
    for (const auto& picture : hall) {
        QString error;
        const QString path = folder.filePath(picture.fileName);
        // Each entry is drawn by its own function and is passed to it, so one function can serve
        // several entries by reading their state and label.
        if (!writePicture(picture.draw(picture), path, &error)) {
            err << "quorvex-artwork: cannot write " << path << ": " << error << '\n';
            return 1;
        }
    }
    // The count is the two lists together, which matches the number of files written.
    out << "quorvex-artwork: " << files.size() + hall.size() << " pictures in " << folder.absolutePath()
        << '\n';
    return 0;
}
