#pragma once
// Steps shared by the main window's commands and the side bar's handlers.
#include <cstdint>
#include <string>

namespace editor::commands {

// The current object forgotten (the canvas repainted while a document is open).
void Clear();
// Commands enabled to match, then the object grid refilled.
void Refresh();
// No tool, Clear, Refresh.
void Reset();
// The canvas repainted, grid as MainMode.ShowGrid says; nothing without a
// canvas window.
void Repaint();
// A document window is open.
bool DocOpen();
// The current-object record holds a selection: kind and index not 0.
bool HasSel();
// Object `index` of kind `kind` (7: a group) is a live entry of the current
// layer; index 0, indices past the kind's list and deleted entries are not.
bool NamesStoredObject(int32_t kind, int32_t index);
// MainMode.PutSelObj, then the record of the current object's kind handed to
// the document's Mody_ member with MainMode.SelObj.index. Nothing for a
// group, or when the record names no stored object.
void StoreSelObj();
// Shows a text in status panel 3 of the main window.
void ShowHint(const std::string& hint);

}  // namespace editor::commands
