#pragma once
// LayerNam: the layer rename dialog ("图层名"). It renames the current layer
// to the name typed (without the blanks around it) and marks the document
// changed. The field starts empty.
#include "editor/DialogForm.h"

namespace editor {

class LayerNam : public DialogForm {
public:
    static LayerNam* instance();
    static void ShowForm();

    explicit LayerNam(QWidget* parent = nullptr);
    ~LayerNam() override;

    void Form_Load();
    // OK: checks the name, then renames the current layer.
    void Command1_Click() override;

    QLineEdit* Mtxt = nullptr;  // the new name
};

}  // namespace editor
