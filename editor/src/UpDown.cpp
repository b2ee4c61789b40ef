// The bare up-down control.
#include "editor/UpDown.h"

#include <QToolButton>
#include <algorithm>

namespace editor {

// Two auto-repeating arrow buttons drive an integer held between min_ and max_. Button clicks,
// StepUp and StepDown all go through Step, which announces the direction with Stepped and then
// moves the value by one through SetValue, where it is clamped, stored and announced with Change.
UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    up_->setFocusPolicy(Qt::NoFocus);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    down_->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDown::SetValue(int32_t value) {
    const int32_t v = std::clamp(value, min_, max_);
    if (v == value_) return;
    value_ = v;
    emit Change(value_);
}

void UpDown::SetRange(int32_t min, int32_t max) {
    min_ = min;
    max_ = std::max(min, max);
    // Clamps the current value again, so Change is emitted only when the new range shuts it out.
    SetValue(value_);
}

void UpDown::StepUp() { Step(1); }
void UpDown::StepDown() { Step(-1); }

void UpDown::Step(int32_t delta) {
    // Sent even at a limit, where no Change follows.
    emit Stepped(delta);
    // Within the range, so the step cannot overflow.
    if (delta > 0 && value_ < max_) SetValue(value_ + 1);
    if (delta < 0 && value_ > min_) SetValue(value_ - 1);
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
}

}  // namespace editor
