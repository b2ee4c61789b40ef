#pragma once
// ComposeFrm: the group property dialog ("组合对象属性"). It renames the
// selected group, shows or hides it and scales it by a whole percentage
// (25..200) towards the bottom right, its top-left corner fixed. The name is
// stored without the blanks around it. However it closes, no object is
// selected afterwards and no tool is chosen.
#include <array>
#include <optional>
#include <string>

#include "editor/DialogForm.h"

class QCheckBox;

namespace editor {

class ComposeFrm : public DialogForm {
public:
    static ComposeFrm* instance();
    static void ShowForm();

    explicit ComposeFrm(QWidget* parent = nullptr);
    ~ComposeFrm() override;

    // The message of the first failing check (name, then scale); none when
    // both pass.
    std::optional<std::string> CheckFields() const;

    void Form_Load();
    // OK: checks, then renames, shows or hides and rescales the group.
    void Command1_Click() override;

    QLineEdit* NameTxt = nullptr;
    std::array<QCheckBox*, 1> VisibleChck{};  // element 0: the group is shown
    QLineEdit* Stxt = nullptr;                // scale in percent

protected:
    void QueryUnload() override;
};

}  // namespace editor
