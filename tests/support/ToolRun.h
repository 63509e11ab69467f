#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program run to its end, as a test reads it: exit status (-1 when it did not end by itself within two
// minutes), standard output and standard error as text.
struct Tool {
    int status = -1;
    QString out;
    QString err;
};

inline Tool run(const QString &program, const QStringList &args, const QString &folder = {}) {
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, args);
    Tool tool;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return tool;
    tool.status = process.exitCode();
    tool.out = QString::fromUtf8(process.readAllStandardOutput());
    tool.err = QString::fromUtf8(process.readAllStandardError());
    return tool;
}
