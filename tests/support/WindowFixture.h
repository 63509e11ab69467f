#pragma once

#include "ScriptedDialogs.h"
#include "WorkingFolder.h"

#include "files/ProgramPath.h"

#include <QString>

#include <optional>
#include <string>

// What a window test stands the window in: a fresh working folder, where the exchange files land; the window's
// dialogs answered by script; and the path the window takes for its own program, beside which it looks for the
// verifier (the real one while none is given). All is as it was before once the fixture goes.
class WindowFixture {
public:
    explicit WindowFixture(const std::optional<std::string> &programPath = std::nullopt) {
        setProgramPath(programPath);
    }
    ~WindowFixture() { logcheck::setOwnExecutablePathForTesting(std::nullopt); }
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    bool isValid() const { return folder.isValid(); }
    QString path() const { return folder.path(); }
    QString path(const QString &name) const { return folder.path(name); }

    void setProgramPath(const std::optional<std::string> &programPath) {
        logcheck::setOwnExecutablePathForTesting(programPath);
    }

    WorkingFolder folder;
    ScriptedDialogs dialogs;
};
