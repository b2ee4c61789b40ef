#pragma once
// PlateFrm: the canvas size dialog ("调整画布"). It sets the map's width and
// height in whole centimetres (3..100) and leaves the objects where they are.
// The fields start at the present size rounded up; a side whose field still
// holds its start text keeps its exact size. It also works with no document
// open: OK then opens the canvas window on the untitled map.
#include <optional>
#include <string>

#include "editor/DialogForm.h"
#include "records/records.h"

namespace editor {

class PlateFrm : public DialogForm {
public:
    static PlateFrm* instance();
    static void ShowForm();

    explicit PlateFrm(QWidget* parent = nullptr);
    ~PlateFrm() override;

    // The message of the first failing check (height, then width); none when
    // both pass.
    std::optional<std::string> CheckFields() const;

    void Form_Load();
    // OK: checks, writes the new size and shows the canvas window.
    void Command1_Click() override;

    QLineEdit* Wtxt = nullptr;  // width in centimetres
    QLineEdit* Htxt = nullptr;  // height in centimetres
    UpDown* UpDowns[2] = {};    // beside width and height

protected:
    void QueryUnload() override;

private:
    // The header as the dialog loaded, and the fields' start texts.
    records::KivoInfo head_;
    std::string startWidth_;
    std::string startHeight_;
};

}  // namespace editor
