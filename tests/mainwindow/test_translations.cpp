/*
 * Checks that Qt's own texts come out in Chinese once the program has installed Qt's Chinese
 * catalogues. A data-driven slot translates known source strings in their Qt contexts. A second
 * slot drives a widget-based save dialog onto an existing file and answers the modal replace
 * question from a polling timer. Both depend on initTestCase having loaded at least one catalogue.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "mainwindow/program_translations.h"

namespace {

// Returns true at the first UTF-16 unit in U+4E00..U+9FFF, so "保存" passes and "Save As" fails;
// characters outside the basic plane are stored as surrogate halves and never match.
bool hasChinese(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Qt's own dialogs (file dialogs, the question before a file is replaced, standard buttons) speak
// Chinese once the program has installed Qt's Chinese catalogues.
class TestTranslations : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        // The call returns how many catalogues were installed, so zero fails here, and the message
        // names the folder that was searched.
        QVERIFY2(
            quorvex::mainwindow::installChineseQtTranslations(*qApp) > 0,
            qPrintable(QStringLiteral("no catalogue in ") + quorvex::mainwindow::qtTranslationsFolder()));
    }

    void qtTexts_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::newRow("save dialog title") << "QFileDialog"
                                           << "Save As";
        QTest::newRow("folder box") << "QFileDialog"
                                    << "Look in:";
        QTest::newRow("replace question") << "QFileDialog"
                                          << "%1 already exists.\nDo you want to replace it?";
        QTest::newRow("file name box") << "QFileDialog"
                                       << "File &name:";
        QTest::newRow("cancel button") << "QPlatformTheme"
                                       << "Cancel";
        QTest::newRow("yes button") << "QPlatformTheme"
                                    << "&Yes";
    }
    void qtTexts() {
        QFETCH(QString, context);
        QFETCH(QString, source);
        // Lookup matches the source text exactly, so each row keeps Qt's "&" accelerators and the
        // "\n" of the replace question.
        const QString shown =
            QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData());
        QVERIFY2(hasChinese(shown), qPrintable(shown));
    }

    // Saving over an existing file asks first, in Chinese, naming the file; "否" keeps the dialog open.
    void saveDialogAsksBeforeReplacing() {
        QTemporaryDir folder;
        // The name carries Chinese characters, so the later check that the question names the file
        // cannot pass on an untranslated English template alone.
        const QString existing = folder.filePath(QStringLiteral("Quorvex医药软件数据备份2024-3-5"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QFileDialog dialog(nullptr, QString(), folder.path());
        // Without this a platform dialog could be used, and findChild would find no button box to
        // inspect or click.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.selectFile(existing);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        for (const QAbstractButton* button : buttons->buttons()) {
            QVERIFY2(hasChinese(button->text()), qPrintable(button->text()));
        }

        QString question;
        QStringList answers;
        // The question is modal: it is read and answered from the event loop it runs.
        QTimer answer;
        answer.setInterval(50);
        // Polls every 50 ms because the replace question runs its own modal loop while
        // save->click() is still on the stack.
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question = box->text();
                for (const QAbstractButton* button : box->buttons()) {
                    answers << button->text();
                }
                box->button(QMessageBox::No)->click();
            }
        });
        answer.start();
        QTimer::singleShot(20000, [] {
            if (QWidget* modal = QApplication::activeModalWidget(); qobject_cast<QMessageBox*>(modal)) {
                modal->close();  // the bound of the wait: never left hanging
            }
        });
        QAbstractButton* save = nullptr;
        for (QAbstractButton* button : buttons->buttons()) {
            // Takes the last button with the accept role as the save button.
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                save = button;
            }
        }
        QVERIFY(save != nullptr && save->isEnabled());
        save->click();
        answer.stop();

        QVERIFY2(hasChinese(question), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("Quorvex医药软件数据备份2024-3-5")), qPrintable(question));
        for (const QString& text : answers) {
            QVERIFY2(hasChinese(text), qPrintable(text));
        }
        // Answering "No" returns to the file dialog instead of accepting it, so it stays shown and
        // its result stays 0.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
    }
};

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
