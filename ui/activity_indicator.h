#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace tarvo {

// Momentum dots in the text colour: five dots chasing each other round a circle, 75 frames a
// cycle, one frame every FrameDelay milliseconds while Animate is on.
class TActivityIndicator final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 75;

    explicit TActivityIndicator(QWidget* parent = nullptr);
    void SetAnimate(bool animate);
    bool Animate() const { return timer_.isActive(); }
    void SetFrameDelay(int milliseconds);
    int Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
    int frameDelay_ = 50;
    int frame_ = 0;
};

}  // namespace tarvo
