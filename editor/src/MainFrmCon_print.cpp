// Printing and picture export of the main window, and the registration of the
// commands and forms this part of the editor offers by name.
#include "editor/MainFrmCon_print.h"

#include <exception>
#include <string>

#include "editor/FileOutTo.h"
#include "editor/MainFrmCon.h"
#include "editor/MainMode.h"
#include "platform/printing.h"
#include "utilities/MAP_filecon.h"

namespace editor::MainFrmCon {

void PrintPic() {
    try {
        const PictureObject picture = FileOutTo::MapPicture();
        if (!picture) return;
        platform::printing::print_bitmap(picture.Handle());
    } catch (const std::exception&) {
        MainMode.ShowMsg("打印机未连接或错误！", MsgOk);
    }
}

void SavePicAs(int32_t kind) {
    std::string filter;
    std::string type;
    switch (kind) {
    case 1:
        filter = "file(*.JPG)|*.JPG|";
        type = ".jpg";
        break;
    case 2:
        filter = "file(*.BMP)|*.BMP|";
        type = ".bmp";
        break;
    default: return;
    }
    const std::string name = ShowCmDlg(CmDlgKind::Save, filter);
    if (name.empty()) return;
    utilities::MAP_filecon fc;
    if (fc.FILExit(name) == 1) {
        MainMode.ShowMsg("文件已存在,是否替换？", MsgOkCancel);
        if (MainMode.MsgResult != AnswerOk) return;
    }
    FileOutTo::PicFileOut(name, type);
}

}  // namespace editor::MainFrmCon
