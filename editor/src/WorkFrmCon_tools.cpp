// The merge, ruler, protractor, group and extract tools. Until they exist,
// each procedure returns at once.
#include "editor/WorkFrmCon.h"

namespace editor::WorkFrmCon {

void LineToLineDown(platform::PictureBox&, int16_t, float, float) {}
void LineToLineMove(platform::PictureBox&, int16_t, float, float) {}
void RulerDown(platform::PictureBox&, int16_t, float, float) {}
void RulerMove(platform::PictureBox&, int16_t, float, float) {}
void RulerUp(platform::PictureBox&, int16_t, float, float) {}
void CircletoolDown(platform::PictureBox&, int16_t, float, float) {}
void CircletoolMove(platform::PictureBox&, int16_t, float, float) {}
void CircletoolUp(platform::PictureBox&, int16_t, float, float) {}
void ComposeDown(platform::PictureBox&, int16_t, float, float) {}
void ComposeMove(platform::PictureBox&, int16_t, float, float) {}
void ComposeUp(platform::PictureBox&, int16_t, float, float) {}
void CutLineDown(platform::PictureBox&, int16_t, float, float) {}
void CutLineMove(platform::PictureBox&, int16_t, float, float) {}

}  // namespace editor::WorkFrmCon
