#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace quorvex::examroom {

// Watches the application's key releases while the exam room is open and reports each one that is
// meant for the room itself (not for one of its message boxes or its calculator). Keys are never
// swallowed: they reach their widgets unchanged.
class KeyAnswerFilter : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<void(int qtKey)>;

    KeyAnswerFilter(QWidget* room, Handler handler, QObject* parent = nullptr);
    ~KeyAnswerFilter() override;

    void install();
    void remove();
    bool isInstalled() const { return installed_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* room_;
    Handler handler_;
    bool installed_ = false;
};

}  // namespace quorvex::examroom
