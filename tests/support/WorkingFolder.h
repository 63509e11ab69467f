#pragma once

#include "files/PrivateFolder.h"

#include <QDir>
#include <QString>

// A fresh private folder made the working folder for one test, where the window's Process writes its exchange
// files; the previous working folder comes back when it goes, and the folder is removed.
class WorkingFolder {
public:
    WorkingFolder() : m_folder("sealtest"), m_previous(QDir::currentPath()) { m_entered = QDir::setCurrent(path()); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    bool isValid() const { return m_entered; }
    QString path() const { return QString::fromStdString(m_folder.path()); }
    QString path(const QString &name) const { return QDir(path()).filePath(name); }

private:
    logcheck::PrivateFolder m_folder;
    QString m_previous;
    bool m_entered = false;
};
