#pragma once
// LayerNam: the layer rename dialog ("图层名"). It renames the current layer
// to the name typed (without the blanks around it) and marks the document
// changed. The field starts empty.
#include "editor/NewLayerFrm.h"

namespace editor {

class LayerNam : public LayerNameForm {
public:
    static LayerNam* instance();
    static void ShowForm();

    explicit LayerNam(QWidget* parent = nullptr);
    ~LayerNam() override;

    // OK: checks the name, then renames the current layer.
    void Command1_Click() override;
};

}  // namespace editor
