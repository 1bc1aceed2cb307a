// The layers stay apart: the data layer builds and runs without windows, and no window reaches
// past the layer it stands on.
#include <QDir>
#include <QDirIterator>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QStringList kSubsystems = {"members", "consumption", "storedvalue", "goods",
                                 "queries", "reminders",   "settings"};

// Every "#include" of the files of one source folder, as "file: included".
QStringList includesOf(const QString& folder) {
    QStringList found;
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    QDirIterator it(QStringLiteral(KAVELO_SOURCE_DIR "/") + folder, {"*.h", "*.cpp"}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();)
            found << folder + "/" + QFileInfo(path).fileName() + ": " + m.next().captured(1);
    }
    return found;
}

// The includes among includes that name one of the given folders (or a header of QtWidgets).
QStringList reaching(const QStringList& includes, const QStringList& folders, bool widgets = false) {
    QStringList bad;
    for (const QString& line : includes) {
        const QString header = line.section(": ", 1);
        bool hit = widgets && (header.startsWith("QtWidgets") || header == "QWidget" ||
                               header.startsWith("QDialog") || header.startsWith("QMainWindow") ||
                               header.startsWith("QApplication") || header.startsWith("QMessageBox"));
        for (const QString& folder : folders)
            hit = hit || header.startsWith(folder + "/");
        if (hit)
            bad << line;
    }
    return bad;
}

// The column names of the schema, in lower case: SQL does not tell "EMail" from "Email".
QSet<QString> schemaColumns() {
    QFile f(QStringLiteral(KAVELO_SCHEMA_FILE));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", KAVELO_SCHEMA_FILE);
    QSet<QString> columns;
    bool inTable = false;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("CREATE TABLE")))
            inTable = true;
        else if (line.startsWith(')'))
            inTable = false;
        else if (inTable && !line.isEmpty() && !line.startsWith(QLatin1String("--")))
            columns << line.section(' ', 0, 0).toLower();
    }
    return columns;
}

// The string literals of a C++ source with the line each starts on. Comments and character
// literals are skipped; a quote right after a letter or digit separates digits (1'000).
QVector<QPair<int, QString>> stringLiterals(const QString& text) {
    QVector<QPair<int, QString>> found;
    const auto lineAt = [&text](qsizetype at) { return int(text.left(at).count('\n')) + 1; };
    const auto after = [&text](qsizetype end, qsizetype length) {
        return end < 0 ? text.size() : end + length;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        if (text.mid(i, 2) == QLatin1String("//")) {
            i = after(text.indexOf('\n', i), 0);
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            i = after(text.indexOf(QLatin1String("*/"), i + 2), 1);
        } else if (c == '"' && before == 'R' && (i < 2 || !text.at(i - 2).isLetterOrNumber())) {
            // R"tag(...)tag"
            const qsizetype open = text.indexOf('(', i);
            const QString close = ')' + text.mid(i + 1, open - i - 1) + '"';
            const qsizetype end = text.indexOf(close, open);
            found.append({lineAt(i), text.mid(open + 1, end - open - 1)});
            i = after(end, close.size() - 1);
        } else if (c == '"' || (c == '\'' && !before.isLetterOrNumber())) {
            const qsizetype start = i + 1;
            for (++i; i < text.size() && text.at(i) != c; ++i)
                if (text.at(i) == '\\')
                    ++i;
            if (c == '"')
                found.append({lineAt(start), text.mid(start, i - start)});
        }
    }
    return found;
}

QString loadedLibraries(const QString& program) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
        qFatal("ldd %s failed", qPrintable(program));
    return QString::fromLocal8Bit(ldd.readAllStandardOutput());
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void toolsLoadNoWindows_data() {
        QTest::addColumn<QString>("program");
        QTest::newRow("kavelo-initdb") << QStringLiteral(KAVELO_INITDB);
        QTest::newRow("kavelo-gen") << QStringLiteral(KAVELO_GEN);
        QTest::newRow("kavelo-migrate") << QStringLiteral(KAVELO_MIGRATE);
    }
    void toolsLoadNoWindows() {
        QFETCH(QString, program);
        const QString libraries = loadedLibraries(program);
        QVERIFY2(libraries.contains("libQt6Core"), qPrintable(libraries));
        for (const char* windows : {"libQt6Widgets", "libQt6PrintSupport", "libQt6Charts"})
            QVERIFY2(!libraries.contains(windows), qPrintable(libraries));
    }

    void dataLayerHasNoWindows() {
        QVERIFY(includesOf("core").contains("core/Session.cpp: core/Session.h")); // the sources are read
        const QStringList bad =
            reaching(includesOf("core"), QStringList{"ui", "shell", "app"} + kSubsystems, true);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    }

    // SQL only one engine understands lives in that engine's file (SqlCipherEngine.cpp,
    // PgEngine.cpp): rows are identified by their
    // ID column (a server database has no rowid), and the catalogue, settings and transaction
    // modes of the file engine are asked of core::Engine. Comments may name them.
    void engineSqlOnlyInTheEngineFile() {
        static const QRegularExpression engineOnly(
            QStringLiteral(
                "rowid|(?<!#)pragma\\s|sqlite_master|begin\\s+immediate|typeof\\(|wal_checkpoint|vacuum"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList found;
        QDirIterator it(QStringLiteral(KAVELO_SOURCE_DIR), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("/core/SqlCipherEngine.cpp")) ||
                path.endsWith(QLatin1String("/core/PgEngine.cpp")))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            int number = 0;
            for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
                ++number;
                if (!line.trimmed().startsWith(QLatin1String("//")) && line.contains(engineOnly))
                    found << QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(line.trimmed());
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // Only the file engine's connection and the engine file itself speak to SQLCipher: the rest of
    // the program goes through Database and Query, which a server engine's connection also serves.
    void sqlcipherOnlyBehindTheConnection() {
        QStringList found;
        QDirIterator it(QStringLiteral(KAVELO_SOURCE_DIR), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("/core/SqlCipherConnection.cpp")) ||
                path.endsWith(QLatin1String("/core/SqlCipherConnection.h")) ||
                path.endsWith(QLatin1String("/core/SqlCipherEngine.cpp")))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            if (QString::fromUtf8(f.readAll()).contains(QLatin1String("sqlite3")))
                found << path;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // The same for the server's client library: only its connection calls it.
    void libpqOnlyBehindTheConnection() {
        static const QRegularExpression libpq(QStringLiteral("libpq-fe\\.h|\\bPQ[a-z]+\\("));
        QStringList found;
        QDirIterator it(QStringLiteral(KAVELO_SOURCE_DIR), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String("/core/PgConnection.cpp")))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            if (QString::fromUtf8(f.readAll()).contains(libpq))
                found << path;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // No form names a column of the schema in a string: the forms read their lists' fields by the
    // names their subsystem's columns file (MemberColumns.h, QueryColumns.h, ...) gives, and the
    // lists themselves are there too. A form file is a window's source: a .cpp or .h outside
    // core/ and ui/ that includes a header of QtWidgets or a form generated from a .ui file
    // (ui_*.h), together with the header or source of the same name beside it.
    void formsNameNoSchemaColumn() {
        // Texts that equal a column name but are what the operator reads.
        static const QSet<QPair<QString, QString>> operatorTexts = {
            {"goods/TFrm_Dgy.cpp", "提成率"}, // the rate field's caption in a refused number
            {"goods/TFrm_Dgy.cpp", "其它"},   // the other-pay field's caption in a refused number
            {"storedvalue/TFrm_RechargePage.cpp", "充值金额"}, // caption in a refused number
            {"storedvalue/TFrm_RechargePage.cpp", "实收金额"}, // caption in a refused number
            {"consumption/TFrm_HyXF1.cpp", "实收金额"},        // caption in a refused or negative number
            {"consumption/TFrm_HyXF1.cpp", "实收现金"},        // caption in a refused or negative number
            {"consumption/TFrm_Xf3SK.cpp", "实收现金"},        // caption in a refused number
            {"queries/TFrm_ShiftClose.cpp", "备用金"},         // caption in a refused number
            {"queries/TFrm_ShiftClose.cpp", "实点现金"},       // caption in a refused number
        };
        const QSet<QString> columns = schemaColumns();
        QVERIFY(columns.contains("会员卡号") && columns.contains("alert_state")); // the schema is read

        const QDir headersDir(QLibraryInfo::path(QLibraryInfo::HeadersPath) + "/QtWidgets");
        const QStringList widgetHeaders = headersDir.entryList(QDir::Files);
        QVERIFY2(widgetHeaders.contains("QWidget"), qPrintable(headersDir.path()));
        const QDir src(QStringLiteral(KAVELO_SOURCE_DIR));
        QSet<QString> windows; // "folder/file" without its extension
        for (const QString& folder : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (folder == "core" || folder == "ui")
                continue;
            for (const QString& line : includesOf(folder)) {
                const QString header = line.section(": ", 1);
                if (header.startsWith("QtWidgets") || widgetHeaders.contains(header) ||
                    QFileInfo(header).fileName().startsWith("ui_"))
                    windows << line.section(": ", 0, 0).section('.', 0, 0);
            }
        }
        QVERIFY(windows.contains("members/TFrm_MemberPage")); // the forms are found

        QStringList found;
        QDirIterator it(src.path(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = src.relativeFilePath(it.next());
            if (!windows.contains(path.section('.', 0, 0)))
                continue;
            QFile f(src.filePath(path));
            QVERIFY(f.open(QIODevice::ReadOnly));
            for (const auto& [line, literal] : stringLiterals(QString::fromUtf8(f.readAll())))
                if (columns.contains(literal.toLower()) && !operatorTexts.contains({path, literal}))
                    found << QStringLiteral("%1:%2: \"%3\"").arg(path).arg(line).arg(literal);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void formMachineryKnowsNoWindowOfItsOwn() {
        const QStringList bad = reaching(includesOf("ui"), QStringList{"shell", "app"} + kSubsystems);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    }

    void shellKnowsNoSubsystem() {
        const QStringList bad = reaching(includesOf("shell"), QStringList{"app"} + kSubsystems);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
    }

    // A subsystem reaches the main window only through the registry and its Workspace, and
    // other subsystems only through what they registered there.
    void subsystemsSeeNoMainWindowNorEachOther() {
        for (const QString& subsystem : kSubsystems) {
            QStringList others = kSubsystems;
            others.removeAll(subsystem);
            QStringList bad = reaching(includesOf(subsystem), QStringList{"app"} + others);
            for (const QString& line : includesOf(subsystem))
                if (line.section(": ", 1).startsWith("shell/") &&
                    line.section(": ", 1) != "shell/Subsystems.h")
                    bad << line;
            QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
        }
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
