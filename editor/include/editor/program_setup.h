#pragma once
// What the program sets up once its application object exists, before any
// window shows: Qt's own texts in Chinese and the program's icon.
#include <QIcon>

namespace editor {

// Loads Qt's Simplified Chinese translations (file dialogs, standard buttons,
// Qt's own messages) into the application and makes Chinese the default
// locale. False when the translations are not installed; Qt then speaks
// English and nothing else changes.
bool LoadQtTranslations();

// The program's icon, built into the program from data/terravoss.png.
QIcon ProgramIcon();

// Both of the above, the icon becoming every window's icon.
void SetUpProgram();

}  // namespace editor
