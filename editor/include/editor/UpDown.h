#pragma once
// UpDown: the bare up-down control of the dialogs. Two arrow buttons, one
// above the other, and a whole-number value within Min..Max that they step by
// one; it shows no number of its own. A press of the up button raises the
// value, of the down button lowers it; at either end of the range the value
// stays (no wrapping).
//
// Change() is emitted whenever the value changes, by a button or by
// SetValue; Stepped(+1 or -1) on every press of a button, even at an end of
// the range, for forms that step a field of their own with it.
#include <QWidget>
#include <cstdint>

class QToolButton;

namespace editor {

class UpDown : public QWidget {
    Q_OBJECT
public:
    // A control of range 0..10 holding 0.
    explicit UpDown(QWidget* parent = nullptr);

    int32_t Value() const { return value_; }
    // Sets the value, limited to Min..Max.
    void SetValue(int32_t value);
    int32_t Min() const { return min_; }
    int32_t Max() const { return max_; }
    // Sets the range (min <= max) and brings the value within it.
    void SetRange(int32_t min, int32_t max);

    // What the buttons do, for callers and tests.
    void StepUp();
    void StepDown();

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void Change(int32_t value);
    void Stepped(int32_t delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Step(int32_t delta);

    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int32_t value_ = 0;
    int32_t min_ = 0;
    int32_t max_ = 10;
};

}  // namespace editor
