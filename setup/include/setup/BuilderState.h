#pragma once
// The builder's shared state: which package file and which shortcut the
// pages have selected, read by the dialogs that edit them, and whether the
// project file of the command line was opened.
#include <cstdint>
#include <string>

namespace setup {

struct BuilderSelection {
    std::string SelFileName;   // source path of the file selected in HelpFileFrm's list
    int32_t SelFileIndex = 0;  // its 1-based place in the list; 0: nothing selected
    int32_t SelLinkIndex = 0;  // 1-based place of the shortcut selected in GroupFrm's list; 0: none
    // The first page opens the command line's project file once: coming back
    // to the page keeps what the later pages changed.
    bool CmdLineOpened = false;
};

// The one instance of the builder's state.
extern BuilderSelection& Builder;

// Routes the welcome page to the builder's first page (MainExeFrm).
void UseBuilderPages();

}  // namespace setup
