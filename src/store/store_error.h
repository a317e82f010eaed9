#pragma once

#include <QString>
#include <stdexcept>

namespace quorvex::store {

// Every failure of the store: a missing file, a wrong password, a file that is not a bank,
// a bad statement, an unknown field, text that is not a number read as one.
// what() is shown to the user as it is: a sentence in Chinese that says what failed (from the engine's
// result code), then, in brackets, the context and the engine's own message.
class StoreError : public std::runtime_error {
  public:
    // `engineCode` is the engine's result code, 0 for a failure found by the store itself.
    StoreError(const QString& context, const QString& engineMessage, int engineCode = 0)
        : std::runtime_error(composeMessage(context, engineMessage, engineCode).toStdString()),
          context_(context),
          engineMessage_(engineMessage),
          engineCode_(engineCode) {}
    // The same engine failure seen from a wider context.
    StoreError(const QString& context, const StoreError& cause)
        : StoreError(context, cause.engineMessage(), cause.engineCode()) {}

    QString message() const { return QString::fromStdString(what()); }
    const QString& context() const { return context_; }
    const QString& engineMessage() const { return engineMessage_; }
    // The engine's primary result code (SQLITE_READONLY ...), 0 when the store itself found the fault.
    int engineCode() const { return engineCode_; }

    // What a result code means for the user, in Chinese.
    static QString summaryFor(int engineCode, const QString& engineMessage);

  private:
    static QString composeMessage(const QString& context, const QString& engineMessage, int engineCode);

    QString context_;
    QString engineMessage_;
    int engineCode_ = 0;
};

}  // namespace quorvex::store
