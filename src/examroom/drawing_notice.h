#pragma once

#include <QWidget>

namespace quorvex::examroom {

// The small borderless notice shown while a paper is drawn: "您好！ 本系统正在进行智能抽题，请稍候......".
class DrawingNotice : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 685;
    static constexpr int kHeight = 97;

    explicit DrawingNotice(QWidget* parent = nullptr);

    // Places the notice 165 pixels right of and 350 pixels below the anchor window's top-left corner.
    void placeOver(const QWidget& anchor);
};

}  // namespace quorvex::examroom
