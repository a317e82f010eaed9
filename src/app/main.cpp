#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "common/user_dialogs.h"
#include "instance/second_start.h"
#include "instance/single_instance.h"
#include "mainwindow/data_location.h"
#include "mainwindow/installed_bank_offer.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_texts.h"
#include "mainwindow/program_translations.h"
#include "store/connection.h"
#include "study/page_view.h"

namespace {

// An error that no handler caught is shown as a message, and the program goes on running.
class ProgramApplication : public QApplication {
  public:
    ProgramApplication(int& argc, char** argv, quorvex::UserDialogs& dialogs)
        : QApplication(argc, argv), dialogs_(dialogs) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            dialogs_.showMessage(activeWindow(), QString::fromUtf8(error.what()));
        } catch (...) {
            dialogs_.showMessage(activeWindow(), QStringLiteral("未知错误。"));
        }
        return false;
    }

  private:
    quorvex::UserDialogs& dialogs_;
};

// For start-up measurements: says "first-screen" on stdout when the first chapter's first screenful is
// painted, and ends the program once that chapter is open.
void reportFirstScreen(quorvex::mainwindow::MainWindow& window) {
    QObject::connect(
        window.pageView(), &quorvex::study::PageView::painted, &window,
        [] {
            std::printf("first-screen\n");
            std::fflush(stdout);
        },
        Qt::SingleShotConnection);
    QObject::connect(
        &window, &quorvex::mainwindow::MainWindow::firstChapterOpened, &window,
        [] { QCoreApplication::exit(0); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

}  // namespace

int main(int argc, char** argv) {
    // The page view shares the application's GL contexts; this must be set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quorvex::WidgetDialogs dialogs;
    ProgramApplication app(argc, argv, dialogs);
    QApplication::setApplicationName(quorvex::mainwindow::kApplicationTitle);
    // The file dialogs, their questions and the standard buttons speak Chinese like the program.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    quorvex::mainwindow::installChineseQtTranslations(app);

    // An installed program folder cannot be written: the bank then lives in the user's data folder.
    quorvex::mainwindow::DataLocation data;
    try {
        data = quorvex::mainwindow::DataLocator(QCoreApplication::applicationDirPath(),
                                                quorvex::mainwindow::DataEnvironment::fromProcess())
                   .locate();
    } catch (const std::exception& error) {
        dialogs.showMessage(nullptr, QString::fromUtf8(error.what()), QString(),
                            quorvex::UserDialogs::Icon::Critical);
        return 1;
    }

    // One program per data folder: a later start brings the running one to the front and ends.
    quorvex::instance::SingleInstance instance(data.dataFolder, data.userBankPath());
    if (const std::optional<int> exitCode = quorvex::instance::claimDataFolder(instance, dialogs)) {
        return *exitCode;
    }

    // The bank's key derivation runs on another thread while the window and its page view are made.
    quorvex::store::Connection::openInBackground(quorvex::store::connectionStringFor(data.dataFolder));

    // The main window reads the bank now; showing it builds the chapter tree, and its activation
    // opens the first chapter. The main window creates the program's other long-lived windows.
    quorvex::mainwindow::MainWindow mainWindow(data.programFolder, data.dataFolder, dialogs);
    quorvex::instance::answerLaterStarts(instance, mainWindow);
    if (qEnvironmentVariableIsSet("QUORVEX_REPORT_FIRST_SCREEN")) {
        reportFirstScreen(mainWindow);
    }
    mainWindow.show();
    // A newer installed bank is offered once the first chapter is up.
    quorvex::mainwindow::followInstalledBank(mainWindow, data);
    // The update check runs once, on the first tick after the window is up; it downloads in the
    // background.
    QTimer::singleShot(1, &mainWindow, &quorvex::mainwindow::MainWindow::startUpdateCheck);
    return QApplication::exec();
}
