// Where the window exchanges in.log and out.log: its working folder only when nobody else may write to it,
// otherwise its private folder, which the status line then names; a private folder that is not the user's own is
// refused with a message box.

#include "Main.h"
#include "WindowExchange.h"
#include "WindowFixture.h"

#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace logcheck;

class WindowExchangeTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void folderChoice_data();
    void folderChoice();
    void privateFolderOfAnotherUserIsRefused();
    void statusLineNamesThePassedOverFolder();

private:
    std::string stateHome() const { return m_fixture->path("state").toStdString(); }

    std::unique_ptr<WindowFixture> m_fixture;
};

void WindowExchangeTest::init() {
    m_fixture = std::make_unique<WindowFixture>();
    QVERIFY(m_fixture->isValid());
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(stateHome()));
}

void WindowExchangeTest::cleanup() {
    qunsetenv("XDG_STATE_HOME");
    ::chmod(m_fixture->path().toStdString().c_str(), 0700);
    m_fixture.reset();
}

void WindowExchangeTest::folderChoice_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("privateAsked");
    QTest::addColumn<bool>("working"); // the working folder is used

    QTest::newRow("own folder") << 0700 << false << true;
    QTest::newRow("readable by all") << 0755 << false << true;
    QTest::newRow("group may write") << 0770 << false << false;
    QTest::newRow("others may write") << 0703 << false << false;
    QTest::newRow("shared") << 0777 << false << false;
    QTest::newRow("shared and sticky") << 01777 << false << false;
    QTest::newRow("private folder asked for") << 0700 << true << false;
}

void WindowExchangeTest::folderChoice() {
    QFETCH(int, mode);
    QFETCH(bool, privateAsked);
    QFETCH(bool, working);
    const std::string workingFolder = m_fixture->path().toStdString();
    QCOMPARE(::chmod(workingFolder.c_str(), static_cast<mode_t>(mode)), 0);

    std::string passedOver;
    const std::optional<ExchangeFolder> folder = chooseExchangeFolder(privateAsked, passedOver);
    QVERIFY(folder.has_value());
    QVERIFY(m_fixture->dialogs.boxes.empty());
    QVERIFY(folder->othersCannotWrite());
    const std::string privateFolder = stateHome() + "/sealview";
    QCOMPARE(folder->path(), working ? std::string(".") : privateFolder);
    // Only a folder passed over for others' sake is named; one asked for is no news.
    QCOMPARE(passedOver, working || privateAsked ? std::string() : workingFolder);
    if (!working) {
        struct stat info;
        QCOMPARE(::stat(privateFolder.c_str(), &info), 0);
        QCOMPARE(static_cast<int>(info.st_mode & 07777), 0700);
    }
}

// A private folder put in place by another user, or given to one, is not one to exchange in.
void WindowExchangeTest::privateFolderOfAnotherUserIsRefused() {
    if (::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    const std::string privateFolder = stateHome() + "/sealview";
    std::filesystem::create_directories(privateFolder);
    QCOMPARE(::chown(privateFolder.c_str(), 65534, 65534), 0);
    QCOMPARE(::chmod(m_fixture->path().toStdString().c_str(), 0777), 0);

    std::string passedOver;
    QVERIFY(!chooseExchangeFolder(false, passedOver).has_value());
    QCOMPARE(m_fixture->dialogs.boxes.size(), std::size_t{1});
    QCOMPARE(m_fixture->dialogs.boxes.front(),
             "Cannot work in the folder \"" + privateFolder + "\": Permission denied");
}

void WindowExchangeTest::statusLineNamesThePassedOverFolder() {
    const std::string privateFolder = m_fixture->path("private").toStdString();
    QVERIFY(QDir().mkdir(QString::fromStdString(privateFolder)));
    TPTBValidate window;
    window.setExchangeFolder(ExchangeFolder::open(privateFolder), "/srv/team");
    QCOMPARE(window.statusLine()->currentMessage().toStdString(),
             "The working folder /srv/team may be written by others: in.log and out.log are kept in " + privateFolder +
                 ", which only you can write");
    const auto *mark = window.statusLine()->findChild<QLabel *>(QStringLiteral("ExchangeFolderMark"));
    QVERIFY(mark != nullptr);
    QCOMPARE(mark->text(), QString("Private exchange folder"));
    QCOMPARE(window.exchangeFolder().path(), privateFolder);

    // The working folder as laid down: nothing to say.
    TPTBValidate plain;
    plain.setExchangeFolder(ExchangeFolder::open("."));
    QCOMPARE(plain.statusLine()->currentMessage(), QString());
    QVERIFY(plain.statusLine()->findChild<QLabel *>(QStringLiteral("ExchangeFolderMark")) == nullptr);
}

QTEST_MAIN(WindowExchangeTest)
#include "WindowExchangeTest.moc"
