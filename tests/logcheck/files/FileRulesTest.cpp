// Line lists, packed or not, whole-file reads and writes with their error texts, the limits a reader keeps,
// and the save dialog's extension rule.

#include "AppError.h"
#include "FileBytes.h"
#include "FileNames.h"
#include "LineList.h"
#include "LineStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string bytes(const QByteArray &array) {
    return array.toStdString();
}

std::vector<std::string> lineVector(const QList<QByteArray> &lines) {
    std::vector<std::string> result;
    for (const QByteArray &line : lines)
        result.push_back(bytes(line));
    return result;
}

std::vector<std::string> storedLines(const LineStore &store) {
    std::vector<std::string> result;
    for (const std::string_view line : store.lines())
        result.emplace_back(line);
    return result;
}

} // namespace

class FileRulesTest : public QObject {
    Q_OBJECT

private slots:
    void splitLines_data();
    void splitLines();
    void readLimits_data();
    void readLimits();
    void savedLinesEndInLineFeeds();
    void fileErrors_data();
    void fileErrors();
    void defaultExtension_data();
    void defaultExtension();
    void privateWorkingFolder_data();
    void privateWorkingFolder();

private:
    QTemporaryDir m_dir;
};

void FileRulesTest::splitLines_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("lines");

    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("last line without line end") << QByteArray("a\nb") << QList<QByteArray>{"a", "b"};
    QTest::newRow("line end at the end adds no line") << QByteArray("a\nb\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("only a line end") << QByteArray("\n") << QList<QByteArray>{""};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QList<QByteArray>{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QList<QByteArray>{"a", "b"};
    QTest::newRow("CR then CR LF are two line ends") << QByteArray("a\r\r\nb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("LF CR are two line ends") << QByteArray("a\n\rb") << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("empty lines inside are kept") << QByteArray("a\n\n\nb") << QList<QByteArray>{"a", "", "", "b"};
    QTest::newRow("bytes unchanged") << QByteArray("\xEF\xBB\xBF \t\xFF\0x  \n", 11)
                                     << QList<QByteArray>{QByteArray("\xEF\xBB\xBF \t\xFF\0x  ", 10)};
    // A file is read 64 KiB at a time: a line end may begin in one read and end in the next.
    const QByteArray filled(65535, 'a');
    QTest::newRow("CR LF across two reads") << filled + "\r\nb" << QList<QByteArray>{filled, "b"};
    QTest::newRow("CR at the end of a read, then text") << filled + "\rb" << QList<QByteArray>{filled, "b"};
    QTest::newRow("CR at the end of a read, then CR LF") << filled + "\r\r\n" << QList<QByteArray>{filled, ""};
}

void FileRulesTest::splitLines() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, lines);

    QCOMPARE(::splitLines(bytes(file)), lineVector(lines));

    const std::string path = QDir(m_dir.path()).filePath("lines.txt").toStdString();
    writeFileBytes(path, bytes(file));
    QCOMPARE(loadLines(path), lineVector(lines));
    QCOMPARE(storedLines(loadLineStore(path)), lineVector(lines));
}

void FileRulesTest::readLimits_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qulonglong>("byteLimit");
    QTest::addColumn<qulonglong>("lineLimit");
    QTest::addColumn<int>("hit");

    const int none = static_cast<int>(LineLimitHit::None);
    const int overBytes = static_cast<int>(LineLimitHit::Bytes);
    const int overLines = static_cast<int>(LineLimitHit::Lines);
    QTest::newRow("as many lines as allowed") << QByteArray("a\nb\nc\n") << 0ull << 3ull << none;
    QTest::newRow("a last line without its end is one too many")
        << QByteArray("a\nb\nc\nd") << 0ull << 3ull << overLines;
    QTest::newRow("only line ends, one too many") << QByteArray("\n\n\n\n") << 0ull << 3ull << overLines;
    QTest::newRow("CR LF is one line end") << QByteArray("a\r\nb\r\nc\r\n") << 0ull << 3ull << none;
    QTest::newRow("as many bytes as allowed") << QByteArray("abc\n") << 4ull << 0ull << none;
    QTest::newRow("one byte too many") << QByteArray("abc\nd") << 4ull << 0ull << overBytes;
    QTest::newRow("line ends count as bytes") << QByteArray("\r\n\r\n") << 3ull << 0ull << overBytes;
}

void FileRulesTest::readLimits() {
    QFETCH(QByteArray, file);
    QFETCH(qulonglong, byteLimit);
    QFETCH(qulonglong, lineLimit);
    QFETCH(int, hit);

    const std::string path = QDir(m_dir.path()).filePath("limited.txt").toStdString();
    writeFileBytes(path, bytes(file));
    const int fd = ::open(path.c_str(), O_RDONLY);
    QVERIFY(fd >= 0);
    LineLimitHit limitHit = LineLimitHit::None;
    const LineStore store = readLineStore(fd, {byteLimit, lineLimit}, limitHit);
    ::close(fd);
    QCOMPARE(static_cast<int>(limitHit), hit);
    if (limitHit == LineLimitHit::None)
        QCOMPARE(storedLines(store), ::splitLines(bytes(file)));
}

void FileRulesTest::savedLinesEndInLineFeeds() {
    const std::string path = QDir(m_dir.path()).filePath("saved.txt").toStdString();
    writeFileBytes(path, "an older and longer content");
    saveLines(path, {"a;b", "", "c\r"});
    QCOMPARE(readFileBytes(path), std::string("a;b\n\nc\r\n"));
}

void FileRulesTest::fileErrors_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // "@" stands for the test's temporary folder.
    QTest::newRow("open a missing file") << false << "@/missing.txt"
                                         << "Unable to open file \"@/missing.txt\"";
    QTest::newRow("open a folder") << false << "@"
                                   << "Unable to open file \"@\"";
    QTest::newRow("create in a missing folder") << true << "@/no/such.txt"
                                                << "Unable to create file \"@/no/such.txt\"";
    QTest::newRow("create over a folder") << true << "@"
                                          << "Unable to create file \"@\"";
    QTest::newRow("write to a full disk") << true << "/dev/full"
                                          << "Stream write error";
}

void FileRulesTest::fileErrors() {
    QFETCH(bool, save);
    QFETCH(QString, name);
    QFETCH(QString, message);
    const std::string path = name.replace('@', m_dir.path()).toStdString();

    try {
        if (save)
            saveLines(path, {"line"});
        else
            loadLines(path);
        QFAIL("no error raised");
    } catch (const AppError &error) {
        QCOMPARE(QString::fromStdString(error.what()), message.replace('@', m_dir.path()));
    }
}

void FileRulesTest::defaultExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exactNameExists");
    QTest::addColumn<QString>("saved");

    QTest::newRow("name without extension") << "/data/report" << false << "/data/report.csv";
    QTest::newRow("file of exactly that name exists") << "/data/report" << true << "/data/report";
    QTest::newRow("name with extension") << "/data/report.txt" << false << "/data/report.txt";
    QTest::newRow("dot in a folder only") << "/data.d/report" << false << "/data.d/report.csv";
    QTest::newRow("dot at the end") << "/data/report." << false << "/data/report.";
}

void FileRulesTest::defaultExtension() {
    QFETCH(QString, typed);
    QFETCH(bool, exactNameExists);
    QFETCH(QString, saved);

    QCOMPARE(QString::fromStdString(withDefaultExtension(typed.toStdString(), ".csv", exactNameExists)), saved);
}

void FileRulesTest::privateWorkingFolder_data() {
    QTest::addColumn<QByteArray>("xdgStateHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("folder");

    const QByteArray unset; // a null array stands for an unset variable
    QTest::newRow("state home set") << QByteArray("/state") << QByteArray("/home/a") << "/state/sealview";
    QTest::newRow("state home unset") << unset << QByteArray("/home/a") << "/home/a/.local/state/sealview";
    QTest::newRow("state home empty") << QByteArray("") << QByteArray("/home/a") << "/home/a/.local/state/sealview";
    QTest::newRow("state home relative is ignored")
        << QByteArray("state") << QByteArray("/home/a") << "/home/a/.local/state/sealview";
    QTest::newRow("no folder at all") << unset << unset << "";
    QTest::newRow("relative home") << unset << QByteArray("home") << "";
}

void FileRulesTest::privateWorkingFolder() {
    QFETCH(QByteArray, xdgStateHome);
    QFETCH(QByteArray, home);
    QFETCH(QString, folder);
    QCOMPARE(QString::fromStdString(::privateWorkingFolder(xdgStateHome.isNull() ? nullptr : xdgStateHome.constData(),
                                                           home.isNull() ? nullptr : home.constData())),
             folder);
}

QTEST_GUILESS_MAIN(FileRulesTest)
#include "FileRulesTest.moc"
