#pragma once
// flashFrm: the splash window shown while the editor starts: no border, white,
// not in the task bar, holding the picture box Pic with the splash picture.
#include <QWidget>

#include "platform/handles.h"

namespace platform {
class PictureBox;
}

namespace editor {

class flashFrm : public QWidget {
    Q_OBJECT
public:
    // The loaded splash window, or nullptr.
    static flashFrm* instance();
    // Loads the splash window (sized and centred by its load) and shows it.
    static flashFrm* ShowForm();

    explicit flashFrm(QWidget* parent = nullptr);
    ~flashFrm() override;

    platform::Handle hwnd() const;

    platform::PictureBox* Pic = nullptr;

    // The splash picture: 400 x 300 pixels, 24 bits per pixel.
    static QImage SplashPicture();

private:
    void Form_Load();
};

}  // namespace editor
