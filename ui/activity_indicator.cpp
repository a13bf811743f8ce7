#include "ui/activity_indicator.h"

#include <QPainter>
#include <QTimerEvent>
#include <cmath>
#include <numbers>

namespace tarvo {
namespace {

constexpr int kDots = 5;
constexpr double kDotDelay = 0.05;     // of a cycle, between neighbouring dots
constexpr double kVisibleShare = 0.8;  // of a cycle each dot is on the circle
constexpr double kSlowdown = 0.75;     // how much the dots slow down at the top

}  // namespace

TActivityIndicator::TActivityIndicator(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TActivityIndicator::SetAnimate(bool animate) {
    if (animate) {
        timer_.start(frameDelay_, this);
    } else {
        timer_.stop();
    }
}

void TActivityIndicator::SetFrameDelay(int milliseconds) {
    frameDelay_ = milliseconds;
    if (timer_.isActive()) {
        timer_.start(frameDelay_, this);
    }
}

void TActivityIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    frame_ = (frame_ + 1) % kFrameCount;
    if (isVisible()) {
        update();
    }
}

void TActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The palette's text colour shows on light and dark themes alike.
    painter.setBrush(palette().color(foregroundRole()));
    const double side = std::min(width(), height());
    const double dotRadius = side / 18.0;
    const double radius = side / 2.0 - dotRadius - 1.0;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double t = static_cast<double>(frame_) / kFrameCount;
    constexpr double kTau = 2 * std::numbers::pi;
    for (int dot = 0; dot < kDots; ++dot) {
        const double local = t - dot * kDotDelay;
        if (local < 0 || local >= kVisibleShare) {
            continue;
        }
        // Two laps per cycle, slow at the top and fast at the bottom.
        const double u = local / kVisibleShare;
        const double angle = 2 * kTau * u - kSlowdown * std::sin(2 * kTau * u);
        const QPointF at = centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
        painter.drawEllipse(at, dotRadius, dotRadius);
    }
}

}  // namespace tarvo
