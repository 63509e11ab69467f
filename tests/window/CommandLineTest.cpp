// sealview's command line: help and version without a display, and wrong command lines refused before any
// window opens. That a named file is checked at start, in the folder the desktop entry gives, is shown by
// the staged install test.

#include <QProcess>
#include <QTest>

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
};

void CommandLineTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("usage: sealview [--private-folder] [LOGFILE]\n")
                          << QByteArray();
    QTest::newRow("help after a file") << QStringList{"a.log", "-h"} << 0 << QByteArray("usage: sealview ")
                                       << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("sealview 2.0\n") << QByteArray();
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << 2 << QByteArray()
                                         << QByteArray("sealview: unknown option --bogus\n");
    QTest::newRow("unknown short option")
        << QStringList{"-x", "a.log"} << 2 << QByteArray() << QByteArray("sealview: unknown option -x\n");
    QTest::newRow("two files") << QStringList{"a.log", "b.log"} << 2 << QByteArray()
                               << QByteArray("sealview: one log file at a time\n");
}

void CommandLineTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    QProcess sealview;
    // No display at all: what ends here must end before Qt looks for one, or on Qt's offscreen platform.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", status == 0 ? "xcb" : "offscreen");
    sealview.setProcessEnvironment(environment);
    sealview.start(QString(SEAL_PROGRAM_DIR) + "/sealview", arguments);
    QVERIFY(sealview.waitForFinished(20000));
    QCOMPARE(sealview.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sealview.exitCode(), status);
    QVERIFY2(sealview.readAllStandardOutput().startsWith(out), "standard output");
    const QByteArray errors = sealview.readAllStandardError();
    QVERIFY2(errors.contains(err), errors.constData());
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
