#pragma once
// The main window's print and picture-export commands.
#include <cstdint>

namespace editor::MainFrmCon {

// Prints the whole map (FileOutTo::MapPicture) on the default printer, from
// memory; "打印机未连接或错误！" when there is no printer or printing fails.
void PrintPic();

// Asks for a file name and writes the whole map there: kind 1 JPG (filter
// "file(*.JPG)|*.JPG|", type ".jpg"), kind 2 BMP ("file(*.BMP)|*.BMP|",
// ".bmp"); any other kind does nothing. A cancelled dialog ends at once; an
// existing file or folder of that name asks "文件已存在,是否替换？" first and
// Cancel ends without writing.
void SavePicAs(int32_t kind);

}  // namespace editor::MainFrmCon
