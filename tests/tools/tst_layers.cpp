// The layers stay apart: the data layer builds and runs without windows, and no window reaches
// past the layer it stands on.
#include <QDir>
#include <QDirIterator>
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

    // SQL only one engine understands lives in that engine's file: rows are identified by their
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
            if (path.endsWith(QLatin1String("/core/SqlCipherEngine.cpp")))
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
