#include "ui/Language.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace ui {

namespace {

// Texts of Qt's file dialogs that Qt's own Chinese translation leaves in English (its catalogue
// predates the class that now asks for them).
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        static const QHash<QByteArray, QString> fileTypes{{"Drive", QStringLiteral("驱动器")},
                                                          {"Folder", QStringLiteral("文件夹")},
                                                          {"Directory", QStringLiteral("文件夹")},
                                                          {"File", QStringLiteral("文件")},
                                                          {"Shortcut", QStringLiteral("快捷方式")}};
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0)
            return fileTypes.value(QByteArray(source));
        return QString();
    }
};

// Font style names stay Qt's own: the font dialog looks a chosen style up by the name it shows,
// and a translated "Bold Italic" finds only the italic face.
class QtFontStyleNames : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        static const QStringList styleWords{
            QStringLiteral("Thin"),   QStringLiteral("Extra"),   QStringLiteral("Light"),
            QStringLiteral("Normal"), QStringLiteral("Regular"), QStringLiteral("Medium"),
            QStringLiteral("Demi"),   QStringLiteral("Bold"),    QStringLiteral("Black"),
            QStringLiteral("Italic"), QStringLiteral("Oblique")};
        if (qstrcmp(context, "QFontDatabase") != 0)
            return QString();
        const QString text = QString::fromLatin1(source);
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!styleWords.contains(word))
                return QString();
        return text;
    }
};

} // namespace

bool installChinese() {
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    // The translators live as long as the application; a second call loads nothing again.
    static QTranslator* qtTexts = nullptr;
    if (qtTexts)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    QCoreApplication::installTranslator(translator);
    // Installed last, so asked first.
    QCoreApplication::installTranslator(new QtFontStyleNames(QCoreApplication::instance()));
    qtTexts = translator;
    return true;
}

} // namespace ui
