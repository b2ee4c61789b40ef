#pragma once
// MirrerFrm: the rotate, scale and mirror dialog ("旋转镜像"). It flips the
// selected polygon, polyline or curve upside down (when asked), rotates it by
// a whole number of degrees clockwise and scales it by a whole percentage,
// each about the centre of the outline's bounding box at that step, and
// writes the points back into the document. A step that would change nothing
// (no flip, 0 or 360 degrees, 100 percent) is left out, so the outline keeps
// its exact points.
#include <array>
#include <optional>
#include <string>

#include "editor/DialogForm.h"

class QCheckBox;

namespace editor {

class MirrerFrm : public DialogForm {
public:
    static MirrerFrm* instance();
    static void ShowForm();

    explicit MirrerFrm(QWidget* parent = nullptr);
    ~MirrerFrm() override;

    // The message of the first failing check (angle, then scale); none when
    // both pass.
    std::optional<std::string> CheckFields() const;

    void Form_Load();
    // OK: checks, transforms the current object's points and stores them.
    void Command1_Click() override;

    QLineEdit* Mtxt = nullptr;      // angle in degrees, 0..360
    UpDown* mUpD = nullptr;         // steps the angle
    QLineEdit* ScaleTxt = nullptr;  // scale in percent, 50..200
    std::array<QCheckBox*, 2> TurnChck{};  // element 1: flip upside down
};

}  // namespace editor
