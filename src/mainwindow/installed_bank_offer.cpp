#include "mainwindow/installed_bank_offer.h"

#include <QTimer>
#include <memory>

#include "bankupdate/bank_import.h"
#include "mainwindow/main_window.h"

namespace quorvex::mainwindow {

namespace {

void noteAnswer(const DataLocation& location, bankupdate::UpdateOutcome outcome) {
    switch (outcome) {
        case bankupdate::UpdateOutcome::DeclinedForGood:
        case bankupdate::UpdateOutcome::Refused:
            DataLocator::noteInstalledBankDeclined(location);
            break;
        case bankupdate::UpdateOutcome::Updated:  // noted on the import's updated()
        case bankupdate::UpdateOutcome::Declined:
        case bankupdate::UpdateOutcome::NotDone:
            break;
    }
}

}  // namespace

void followInstalledBank(MainWindow& window, const DataLocation& location) {
    if (!location.perUser) {
        return;
    }
    QObject::connect(window.bankImport(), &bankupdate::BankImport::updated, &window,
                     [location](const QString& newBankPath) {
                         if (DataLocator::bankStamp(newBankPath) == location.installedBankStamp) {
                             DataLocator::noteInstalledBankTaken(location);
                         }
                     });
    if (!location.newerBankInstalled) {
        return;
    }
    const auto offered = std::make_shared<bool>(false);
    const auto offer = [&window, location, offered] {
        if (*offered) {
            return;
        }
        *offered = true;
        // A turn later: the first chapter also starts the look over the bank's texts on this thread, and
        // that look is to be done before the update window's worker reads the bank files.
        QTimer::singleShot(0, &window, [&window, location] {
            window.offerInstalledBank(
                location.installedBankPath(),
                [location](bankupdate::UpdateOutcome outcome) { noteAnswer(location, outcome); });
        });
    };
    QObject::connect(&window, &MainWindow::firstChapterOpened, &window, offer,
                     static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(kInstalledBankOfferDelayMs, &window, offer);
}

}  // namespace quorvex::mainwindow
