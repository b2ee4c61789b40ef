#pragma once
// A picture box: a widget that shows images owned by the layer. With persistent
// drawing on, its DC draws into the persistent image; with it off, into a
// transient layer over the last persistent image, which an invalidation discards
// before the repaint. Other code draws through hdc() and asks for a repaint with
// window::invalidate(hwnd()).
#include <QColor>
#include <QImage>
#include <QWidget>

#include "platform/handles.h"

namespace platform {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    Handle hdc() const;   // drawing surface of the picture, valid while the box lives
    Handle hwnd() const;  // window handle of the box

    void set_persistent(bool on);  // "AutoRedraw"
    bool persistent() const;
    // Clears the picture to the back colour ("Cls").
    void clear();
    void set_back_colour(QColor colour);
    QColor back_colour() const;

    // What the box shows now: the persistent image with the transient layer over it.
    QImage shown_image() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct State;
    State* state_;
};

}  // namespace platform
