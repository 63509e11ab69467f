#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A file dialog as a component of the window's layout: it holds its settings and its file name, and
// opens the real dialog only while Execute runs. The component itself is never shown.
class FileDialog : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString defaultExt READ defaultExtText WRITE setDefaultExt)

public:
    // Stands in for the user: returns the name the user would type or pick, or nothing for Cancel.
    using TestHook = std::function<std::optional<std::string>(const FileDialog &dialog)>;

    // Shows the dialog modally, starting from fileName(). On confirmation fileName() becomes the chosen
    // name (with the default extension when the rule adds it) and the result is true.
    bool Execute();

    // File names are bytes as the file system takes them.
    const std::string &fileName() const { return m_fileName; }
    void setFileName(const std::string &name) { m_fileName = name; }

    // With the dot, as ".csv"; empty for none.
    const std::string &defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &extension);

    bool isSaveDialog() const { return m_save; }

    // The dialog's title, saying what it is for; empty for Qt's own.
    const std::string &title() const { return m_title; }
    void setTitle(const std::string &title) { m_title = title; }
    // The kinds of file offered, as "CSV files (*.csv)", the first one chosen at start; none for every file.
    const std::vector<std::string> &filters() const { return m_filters; }
    void setFilters(std::vector<std::string> filters) { m_filters = std::move(filters); }

    static void setTestHook(TestHook hook);

protected:
    FileDialog(bool save, QWidget *parent);

private:
    QString defaultExtText() const { return QString::fromStdString(m_defaultExt); }
    std::optional<std::string> runDialog();

    bool m_save;
    std::string m_fileName;
    std::string m_defaultExt;
    std::string m_title;
    std::vector<std::string> m_filters;
};

class OpenDialog : public FileDialog {
    Q_OBJECT

public:
    explicit OpenDialog(QWidget *parent = nullptr);
};

// Replaces an existing file without asking.
class SaveDialog : public FileDialog {
    Q_OBJECT

public:
    explicit SaveDialog(QWidget *parent = nullptr);
};
