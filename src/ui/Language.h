#pragma once

namespace ui {

// Qt's own texts (file, font and colour dialogs, the text fields' context menus, the calendars)
// in Simplified Chinese, and the date fields, calendars and numbers of Qt's widgets written the
// Chinese way. Amounts of money never go through the locale: core::Money reads and writes them.
// Called once at start-up, after the application object exists; false when Qt's Chinese
// translations are not installed (the program then runs with Qt's English texts).
bool installChinese();

} // namespace ui
