/*
 * Lets the user view and delete the questions in the wrong-question bank: every question with
 * ct='1', ordered by id, is listed with a checkbox and its content. The list is read afresh each
 * time the dialog is shown. Deleting runs the same query again, matches each record to the list
 * item at the same position, removes the ticked ids through removeFromWrongBank and reads the list
 * again. A database error in either path goes through guarded into failWith. failWith closes the
 * connection and, once the event loop runs the queued call, rejects the dialog if it is showing
 * and shows the error. The connection is also closed whenever the dialog ends or closes.
 */
#include "practice/wrong_bank_manager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "common/user_dialogs.h"
#include "practice/grading_store.h"
#include "store/connection.h"
#include "store/query.h"

namespace quorvex::practice {

namespace {

const QString kSourceSql = QStringLiteral("select * from question where ct='1' order by id");

QFont songTi(int pixelSize) {
    QFont font;
    // The families are tried in order, so the font falls back when the first is not installed.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    font.setPixelSize(pixelSize);
    return font;
}

QPushButton* stripButton(const QString& caption, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setFixedSize(63, 25);
    button->setFont(songTi(16));
    return button;
}

}  // namespace

WrongBankManager::WrongBankManager(const QString& programFolder, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      dialogs_(dialogs),
      connection_(std::make_unique<store::Connection>(store::connectionStringFor(programFolder))),
      list_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("WrongBankManager"));
    setWindowTitle(QStringLiteral("错题题库"));
    setModal(true);
    resize(1022, 563);

    list_->setObjectName(QStringLiteral("lstDetail"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("选题"), QStringLiteral("错题内容")});
    // Column 0 holds only the checkbox, with empty text; column 1 holds the question content.
    list_->setColumnWidth(1, 900);
    list_->setRootIsDecorated(false);
    list_->setSortingEnabled(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setFont(songTi(16));
    list_->setStyleSheet(
        QStringLiteral("QTreeWidget { background: rgb(233, 246, 250); color: #1c2a36; }"
                       "QTreeWidget::item { border-bottom: 1px solid #c9dde4; }"));

    auto* strip = new QWidget(this);
    strip->setFixedHeight(38);
    auto* selectAllButton = stripButton(QStringLiteral("全选"), QStringLiteral("btnSelAll"), strip);
    auto* invertButton = stripButton(QStringLiteral("反选"), QStringLiteral("btnInvert"), strip);
    auto* removeButton = stripButton(QStringLiteral("删除"), QStringLiteral("removeButton"), strip);
    auto* okButton = stripButton(QStringLiteral("确定"), QStringLiteral("okButton"), strip);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(17, 7, 17, 6);
    stripLayout->setSpacing(13);
    stripLayout->addWidget(selectAllButton);
    stripLayout->addWidget(invertButton);
    stripLayout->addStretch(1);
    stripLayout->addWidget(removeButton);
    stripLayout->addWidget(okButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(list_, 1);
    layout->addWidget(strip);

    connect(selectAllButton, &QPushButton::clicked, this, &WrongBankManager::selectAll);
    connect(invertButton, &QPushButton::clicked, this, &WrongBankManager::invertSelection);
    connect(removeButton, &QPushButton::clicked, this, &WrongBankManager::removeTicked);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

WrongBankManager::~WrongBankManager() = default;

void WrongBankManager::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This runs on every showing, so reopening the dialog shows the bank as it is at that moment.
    // The base handler runs first.
    loadList();
}

void WrongBankManager::closeEvent(QCloseEvent* event) {
    closeConnection();
    QDialog::closeEvent(event);
}

void WrongBankManager::done(int result) {
    // Accept and reject both end here, so the connection is closed however the dialog finishes.
    closeConnection();
    QDialog::done(result);
}

void WrongBankManager::closeConnection() {
    try {
        connection_->close();
    } catch (const std::exception&) {
        // Closing is the last thing done with the connection; there is nothing left to save.
    }
}

template <typename Work>
void WrongBankManager::guarded(Work&& work) {
    try {
        work();
    } catch (const std::exception& error) {
        failWith(QString::fromUtf8(error.what()));
    }
}

void WrongBankManager::failWith(const QString& message) {
    closeConnection();
    // Only the first failure schedules the close and the message. Later failures before that runs
    // only close the connection, so one burst of errors shows one message.
    if (failing_) {
        return;
    }
    failing_ = true;
    // Queued: a failure while the dialog is being shown comes before its modal loop runs, and closing
    // it then would leave that loop running for a hidden dialog.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            // Rejecting goes through done, which closes the connection once more.
            if (isVisible()) {
                reject();
            }
            // The flag is cleared before the message is shown, so a failure after this point can
            // report again.
            failing_ = false;
            dialogs_.showMessage(parentWidget(), message, QString(), UserDialogs::Icon::Warning);
        },
        Qt::QueuedConnection);
}

void WrongBankManager::loadList() {
    guarded([this] { readList(); });
}

void WrongBankManager::readList() {
    // The connection is closed and opened again, so each load reads through a fresh connection. If
    // opening or the query throws, the old list stays, because it is cleared only after the query
    // is open.
    connection_->close();
    connection_->open();
    store::Query source(*connection_);
    source.setSql(kSourceSql);
    source.open();
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(source.recordCount());
    for (; !source.eof(); source.next()) {
        auto* item = new QTreeWidgetItem({QString(), source.text(QStringLiteral("content"))});
        // The item can be ticked but not edited, so ticking is the only change the user can make
        // to it.
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        item->setCheckState(0, Qt::Unchecked);
        items.append(item);
    }
    list_->addTopLevelItems(items);
}

void WrongBankManager::selectAll() {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        list_->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
}

void WrongBankManager::invertSelection() {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list_->topLevelItem(i);
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void WrongBankManager::removeTicked() {
    guarded([this] {
        // A connection closed by an earlier failure is opened again before deleting.
        if (!connection_->isOpen()) {
            connection_->open();
        }
        QVector<qint64> ticked;
        {
            store::Query source(*connection_);
            source.setSql(kSourceSql);
            source.open();
            for (; !source.eof(); source.next()) {
                // Item i stands for row i + 1 of the source query.
                QTreeWidgetItem* item = list_->topLevelItem(source.recNo() - 1);
                if (item != nullptr && item->checkState(0) == Qt::Checked) {
                    ticked.append(source.integer(QStringLiteral("id")));
                }
            }
        }
        // All ticked questions leave together, or none (a failing disk).
        removeFromWrongBank(*connection_, ticked);
        // Reloading makes the items match the query's rows again after the removal.
        readList();
    });
}

}  // namespace quorvex::practice
