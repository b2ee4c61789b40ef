#pragma once
// The setup program's pages: their window set-up, and their layouts, given
// in twips, in pixels of the screen.
#include <QDialog>
#include <QRect>

#include "setup/BuilderPage.h"  // Px, Py

namespace setup {

// A control's place and size in twips.
inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Py(top), Px(width), Py(height));
}

// A page: deleted once closed, a fixed tool window without minimise and
// maximise buttons, of the size given in twips.
inline void PreparePage(QDialog& page, int widthTwips, int heightTwips) {
    page.setAttribute(Qt::WA_DeleteOnClose);
    page.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    page.setFixedSize(Px(widthTwips), Py(heightTwips));
}

}  // namespace setup
