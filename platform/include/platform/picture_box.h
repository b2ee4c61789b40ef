#pragma once
// A picture box: a widget that shows images owned by the layer. With persistent
// drawing on, its DC draws into the persistent image; with it off, into a
// transient layer over the last persistent image, which an invalidation discards
// before the repaint. Other code draws through hdc() and asks for a repaint with
// window::invalidate(hwnd()).
#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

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

    // A kept picture: the box holds one copy of its persistent image, with a
    // key naming what that picture was drawn from, so that a repaint of the
    // same picture puts the copy back instead of drawing it again.
    //
    // begin_keep notes the drawing state of hdc() before the picture is drawn;
    // keep_picture then keeps the persistent image under `key`, unless the
    // drawing changed the DC's state (a copy could not stand for it then, and
    // nothing is kept). show_kept puts the kept image back as the persistent
    // picture (the transient layer dropped, as clear() does) and returns true
    // only when `key`, the box's size and back colour and the DC's state are
    // those it was kept with; otherwise it changes nothing. The copy lives as
    // long as the box, until the next keep_picture or drop_kept.
    void begin_keep();
    void keep_picture(std::vector<int64_t> key);
    bool show_kept(const std::vector<int64_t>& key);
    void drop_kept();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct State;
    State* state_;
};

}  // namespace platform
