// Recent documents of the file menu: read once while the main window loads.
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "utilities/MAP_filecon.h"

namespace editor::MainFrmCon {

void LoadRecentMenu() {
    utilities::MAP_filecon fc;
    MainMode.RecentFiles = fc.GET_RECENT_files("KVapp", "KVsection", "KVkey");
}

}  // namespace editor::MainFrmCon
