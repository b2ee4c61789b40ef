#pragma once
// The dialogs and commands that the main window reaches by name
// (MainFrmCon::RunCommand): each built one is registered here, when the main
// window loads.
namespace editor::forms {

// Registers every built dialog and command under its name. A name that
// already holds a command keeps it, so a stand-in registered before (a test's)
// stays; a name cleared with RegisterCommand(name, nullptr) gets its own
// command back at the next call. Names without a built form stay unregistered.
void RegisterForms();

}  // namespace editor::forms
