#pragma once
// The screen fonts a font box offers: first the face names that documents
// carry and the drawing layer stands in for (宋体, 黑体, 楷体, ...), then every
// installed family not already named, in the order the system lists them.
#include <string>
#include <vector>

namespace editor {

std::vector<std::string> ScreenFonts();

}  // namespace editor
