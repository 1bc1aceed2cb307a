#include "app/InstallSubsystems.h"
#include "core/Numbers.h"
#include "shell/Subsystems.h"
#include "shell/TFrm_Main.h"
#include "support/Fixture.h"
#include "ui/FileDialog.h"
#include "ui/Language.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using test::child;

namespace {

QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}

// Every text a dialog shows: labels, buttons, tool tips and the items of its lists.
QStringList shownTexts(const QWidget* w) {
    QStringList texts;
    for (const QLabel* l : w->findChildren<QLabel*>())
        texts << l->text();
    for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
        texts << b->text() << b->toolTip();
    for (const QComboBox* c : w->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    texts.removeAll(QString());
    return texts;
}

// The menu a right click on the field opens, as the operator sees it.
QMenu* rightClick(QLineEdit* field) {
    const QPoint at(4, field->height() / 2);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &e);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { shell::Subsystems::clear(); }
    void qtOwnTextsAreChinese();
    void fileDialogIsChinese();
    void contextMenusKeepTheirOwnLook();
    void localeIsChineseButMoneyIsNot();
};

void TestLanguage::initTestCase() {
    QVERIFY2(ui::installChinese(), "Qt's Chinese translations (qt6-translations-l10n) are missing");
    installSubsystems();
}

void TestLanguage::qtOwnTextsAreChinese() {
    QLineEdit line;
    line.setText(QStringLiteral("abc"));
    line.selectAll();
    std::unique_ptr<QMenu> menu(line.createStandardContextMenu());
    const QString texts = actionTexts(menu.get()).join(QLatin1Char('|'));
    for (const char* word : {"撤消", "剪切", "复制", "粘贴", "删除", "全选"})
        QVERIFY2(texts.contains(QString::fromUtf8(word)), qPrintable(texts));
    QVERIFY2(!texts.contains(QLatin1String("Copy")) && !texts.contains(QLatin1String("Paste")),
             qPrintable(texts));

    QPlainTextEdit memo;
    std::unique_ptr<QMenu> memoMenu(memo.createStandardContextMenu());
    QVERIFY(actionTexts(memoMenu.get()).join(QLatin1Char('|')).contains(QStringLiteral("粘贴")));
}

void TestLanguage::fileDialogIsChinese() {
    QTemporaryDir dir;
    {
        QFile picture(dir.filePath(QStringLiteral("标志.png")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        QVERIFY(picture.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(9, 5)),
                                    QFileDevice::FileModificationTime));
    }
    QFileDialog dlg(nullptr, QStringLiteral("选择图片"), dir.path(), QStringLiteral("图片 (*.png *.jpg)"));
    ui::prepareFileDialog(dlg);
    dlg.show();
    const QStringList texts = shownTexts(&dlg);
    const QString all = texts.join(QLatin1Char('|'));
    for (const char* english :
         {"Look in:", "File name:", "Files of type:", "&Open", "Cancel", "Back", "Detail View"})
        QVERIFY2(!texts.contains(QString::fromLatin1(english)), qPrintable(all));
    // The file name and file type labels and the buttons are Qt's own texts, translated.
    QVERIFY2(all.contains(QStringLiteral("文件名")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("打开")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("取消")), qPrintable(all));
    // The modified time as the program writes dates, not in the system locale's words (the
    // tests run without a Chinese system locale).
    auto* list = child<QTreeView>(&dlg, QStringLiteral("treeView"));
    QModelIndex shown;
    QTRY_VERIFY((shown = list->model()->index(0, 3, list->rootIndex())).isValid());
    QTRY_COMPARE(shown.data().toString(), QStringLiteral("2026-12-13 09:05"));
    dlg.reject();
    // The type column of the file list: Qt's catalogue lacks it, the program supplies it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("备份")));
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(dir.filePath(QStringLiteral("备份")))),
             QStringLiteral("文件夹"));
}

void TestLanguage::contextMenusKeepTheirOwnLook() {
    test::Fixture f;
    auto main = f.loginAs(QStringLiteral("系统管理员"), QStringLiteral("888"));
    main->resize(1000, 700);
    main->show();
    main->findChild<QAction*>(QStringLiteral("mniHyGL"))->trigger();
    // A field's colour is set on the field alone: its menu, a child of the field, keeps the
    // desktop's look. A bare property list would paint the menu too.
    for (const QWidget* w : main->findChildren<QWidget*>()) {
        if (!qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w) &&
            !qobject_cast<const QPlainTextEdit*>(w))
            continue;
        const QString sheet = w->styleSheet();
        QVERIFY2(sheet.isEmpty() || sheet.contains(QLatin1Char('{')),
                 qPrintable(w->objectName() + ": " + sheet));
    }
    auto* search = child<QLineEdit>(main.get(), QStringLiteral("HyGL_Hymc"));
    const QColor fieldColour(0xcc, 0xff, 0xcc);
    const QImage field = search->grab().toImage();
    QCOMPARE(field.pixelColor(field.width() / 2, field.height() / 2), fieldColour);
    search->setText(QStringLiteral("张三"));
    QMenu* menu = rightClick(search);
    QVERIFY(menu);
    QVERIFY(actionTexts(menu).join(QLatin1Char('|')).contains(QStringLiteral("复制")));
    const QImage shown = menu->grab().toImage();
    int green = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            green += shown.pixelColor(x, y) == fieldColour;
    QCOMPARE(green, 0);
    menu->close();
}

void TestLanguage::localeIsChineseButMoneyIsNot() {
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
    QCalendarWidget calendar;
    QCOMPARE(calendar.locale().language(), QLocale::Chinese);
    QVERIFY(QLocale().dayName(1).contains(QStringLiteral("星期")) ||
            QLocale().dayName(1) == QStringLiteral("周一"));
    // Amounts are read and written by the program's own rules: no group separators, a point.
    QCOMPARE(core::formatTwoDecimals(core::toNumber(QStringLiteral("12345.5"))), QStringLiteral("12345.50"));
    QCOMPARE(core::formatGeneral(core::toNumber(QStringLiteral("1234567.25"))), QStringLiteral("1234567.25"));
    QVERIFY_THROWS_EXCEPTION(core::ConversionError, core::toNumber(QStringLiteral("1,234.5")));
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
