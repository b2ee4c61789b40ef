#pragma once
// OdjustFrm: the map properties dialog ("图片属性"). It renames the map, sets
// its scale 1:N and zooms the whole map, canvas size and every coordinate,
// by a whole percentage about the origin. The zoom runs first: when it fails
// (a coordinate would leave the 32-bit range) nothing of the map changes,
// name and scale included. However it closes, no object is selected
// afterwards and no tool is chosen.
#include <optional>
#include <string>

#include "editor/DialogForm.h"

namespace editor {

class OdjustFrm : public DialogForm {
public:
    static OdjustFrm* instance();
    static void ShowForm();

    explicit OdjustFrm(QWidget* parent = nullptr);
    ~OdjustFrm() override;

    // The message of the first failing check (name, scale, zoom, the zoomed
    // size); none when all pass.
    std::optional<std::string> CheckFields() const;

    void Form_Load();
    // OK: checks, zooms the map, then writes the name and the scale.
    void Command1_Click() override;

    QLineEdit* NameTxt = nullptr;
    QLineEdit* Odjusttxt = nullptr;  // zoom in percent, 20..200
    QLineEdit* Stxt = nullptr;       // the scale's N, 1..1000000000
    UpDown* UpDowns[2] = {};         // beside the zoom and the scale

protected:
    void QueryUnload() override;
};

}  // namespace editor
