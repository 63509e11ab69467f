// F1 opens the program's help: what green proves, the verdicts, the legend of the verdict column, where the key
// is found, and what the program is: its version, the SHA-256 of the program that runs and its licence.

#include "HelpWindow.h"
#include "Main.h"
#include "WindowFixture.h"

#include "files/FileDigest.h"

#include <QTest>

#include <memory>
#include <string>

using namespace logcheck;

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void f1OpensTheHelp();
};

void HelpWindowTest::f1OpensTheHelp() {
    WindowFixture fixture;
    TPTBValidate window;
    PTBValidate = &window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.findChild<HelpWindow *>() == nullptr);
    QTest::keyClick(&window, Qt::Key_F1);
    auto *help = window.findChild<HelpWindow *>();
    QVERIFY(help != nullptr);
    QTRY_VERIFY(help->isVisible());
    const std::string text = help->text();
    for (const char *part : {"What green proves", "no price or tariff", "Not trusted: ", "Do not rely on this log",
                             "No(5): the signature does not verify", "No(6): ", "Where to find the charger's key",
                             "Licence: Apache License 2.0"})
        QVERIFY2(text.find(part) != std::string::npos, part);
    QVERIFY2(text.find(std::string("sealview ") + SEAL_VERSION) != std::string::npos, text.c_str());
    // The digest is of the program that runs.
    const std::string digest = digestFile("/proc/self/exe").sha256;
    QCOMPARE(HelpWindow::programSha256(), digest);
    QVERIFY(text.find("SHA-256 of this program: " + digest) != std::string::npos);
    // A second F1 shows the same window again.
    help->close();
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(window.findChildren<HelpWindow *>().size(), 1);
    QTRY_VERIFY(help->isVisible());
    PTBValidate = nullptr;
}

QTEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
