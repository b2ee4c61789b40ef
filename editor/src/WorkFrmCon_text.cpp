// The text tool: typing on the canvas through the hosted text entry control.
// Until it exists, a click with the text tool starts nothing and a finished
// text makes no object.
#include "editor/WorkFrmCon.h"

namespace editor::WorkFrmCon {

void WordDown(platform::PictureBox&, int16_t, platform::host::ControlHost&, float, float) {}

void WordDone(const std::string&, int32_t, int32_t) {}

}  // namespace editor::WorkFrmCon
