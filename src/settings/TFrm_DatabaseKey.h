#pragma once

#include <QDialog>

class QLineEdit;

namespace core {
class Session;
}

namespace settings {

// 修改数据库密码: the old key, the new key twice; a checked backup first, then the file re-encrypted
// in place and the new key written to kavelo.ini. Tells the operator where the backup is.
class TFrm_DatabaseKey : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_DatabaseKey(core::Session& session, QWidget* parent = nullptr);

    void accept() override; // 确定: checks, asks, changes the key

private:
    bool checkTyped();

    core::Session& session_;
    QLineEdit* oldKey_;
    QLineEdit* newKey_;
    QLineEdit* newKeyAgain_;
};

} // namespace settings
