#pragma once
// NewLayerFrm: the new-layer dialog ("图层"). It appends a layer under the
// name typed (without the blanks around it) and makes it the current layer.
// However it closes, no object is selected afterwards and no tool is chosen.
#include <optional>
#include <string>

#include "editor/DialogForm.h"

namespace editor {

// The check both layer name dialogs make of a typed name: not empty once
// the blanks around it are gone, borne by no layer slot of the document
// (deleted layers included; exact, case-sensitive), and not beginning with
// the "WORK:  " that the layer grid puts before the current layer's name
// (such a name would make the grid's row stand for another layer). The
// message of the failing check; none when the name passes.
std::optional<std::string> CheckLayerName(const std::string& typed);

// What both layer name dialogs show: the one field "图层名称", empty when the
// dialog opens, and OK and Cancel; the dialog is centred when it loads.
class LayerNameForm : public DialogForm {
public:
    void Form_Load();

    QLineEdit* Mtxt = nullptr;  // the name

protected:
    LayerNameForm(QWidget* parent, const char* caption);
    // The name typed, without the blanks around it.
    std::string TypedName() const;
};

class NewLayerFrm : public LayerNameForm {
public:
    static NewLayerFrm* instance();
    static void ShowForm();

    explicit NewLayerFrm(QWidget* parent = nullptr);
    ~NewLayerFrm() override;

    // OK: checks the name, then adds the layer.
    void Command1_Click() override;

protected:
    void QueryUnload() override;
};

}  // namespace editor
