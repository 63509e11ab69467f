// sealview: the window that checks a charger log with sealcheck_file and shows the result row by row.

#include "Main.h"

#include "ui/ErrorReport.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <exception>
#include <memory>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sealview"));
    // Desktops match the window to the installed sealview.desktop by this name (Wayland's only way to do so).
    QApplication::setDesktopFileName(QStringLiteral("sealview"));
    // A PNG compiled in (desktop/): Qt reads PNG by itself, while an SVG icon would need Qt's separate SVG plugin.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/sealview.png")));

    std::unique_ptr<TPTBValidate> window;
    try {
        window = std::make_unique<TPTBValidate>();
    } catch (const std::exception &error) {
        // Without its window the program has nothing to go on with: show why, and end.
        MessageBox::showMessage(error.what());
        return EXIT_FAILURE;
    }
    PTBValidate = window.get();
    if (ErrorReport::endRequested())
        return EXIT_FAILURE;
    window->show();
    const int status = QApplication::exec();
    PTBValidate = nullptr;
    return status;
}
