// The pointer tool and the control-point tools. Until they exist, each
// procedure returns at once.
#include "editor/WorkFrmCon.h"

namespace editor::WorkFrmCon {

void ObjDown(platform::PictureBox&, int16_t, float, float) {}
void ObjMove(platform::PictureBox&, int16_t, float, float) {}
void ObjUp(platform::PictureBox&, int16_t, float, float) {}
void PtDown(platform::PictureBox&, int16_t, float, float) {}
void PtMove(platform::PictureBox&, int16_t, float, float) {}
void PtUp(platform::PictureBox&, int16_t, float, float) {}
void AddPtDown(platform::PictureBox&, int16_t, float, float) {}
void DelPtDown(platform::PictureBox&, int16_t, float, float) {}
void DelPtMove(platform::PictureBox&, int16_t, float, float) {}

}  // namespace editor::WorkFrmCon
