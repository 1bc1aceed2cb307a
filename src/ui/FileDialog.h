#pragma once

class QFileDialog;

namespace ui {

// Makes a file dialog the program's own rather than the desktop's, so that it speaks the
// program's language whatever the desktop is, and writes the files' modified times the way the
// program writes dates ("2026-12-13 09:05") instead of in the system locale's words, which on a
// machine left in English read "12/13/26 9:05 AM". Called before the dialog is shown.
void prepareFileDialog(QFileDialog& dialog);

} // namespace ui
