#pragma once
// MvKivoFrm: the move-map dialog ("移动图片"). It shifts every object of every
// layer by a whole number of pixels (-500..500) along x and along y; the
// canvas size and the base map stay. A move that fails (a coordinate would
// leave the 32-bit range) leaves the map as it was. However it closes, no
// object is selected afterwards and no tool is chosen.
#include <optional>
#include <string>

#include "editor/DialogForm.h"

namespace editor {

class MvKivoFrm : public DialogForm {
public:
    static MvKivoFrm* instance();
    static void ShowForm();

    explicit MvKivoFrm(QWidget* parent = nullptr);
    ~MvKivoFrm() override;

    // The message of the first failing check (the vertical shift, then the
    // horizontal one); none when both pass.
    std::optional<std::string> CheckFields() const;

    void Form_Load();
    // OK: checks, then moves the map.
    void Command1_Click() override;

    QLineEdit* Wtxt = nullptr;  // shift to the right, in pixels
    QLineEdit* Htxt = nullptr;  // shift downwards, in pixels
    UpDown* UpDowns[2] = {};    // beside both shifts

protected:
    void QueryUnload() override;
};

}  // namespace editor
