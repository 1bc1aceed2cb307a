#pragma once

class QDialog;
class QDialogButtonBox;

namespace ui {

// The 确定 / 取消 buttons (BtnOK, BtnCancel) of a dialog the program builds in code, accepting
// and rejecting it.
QDialogButtonBox* okCancelButtons(QDialog* dialog);

} // namespace ui
