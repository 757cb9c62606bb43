// The Qt save dialog on the offscreen platform: shown from a worker thread
// while the GUI thread runs its event loop, answered by "typing" a name.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <thread>

#include "platform/save_dialog.hpp"

namespace {

// Counts failed checks; main returns nonzero if any failed. A plain main is used so the
// QApplication and its event loop run on this thread.
int failures = 0;
void check(bool ok, const char* what) {
    if (!ok) {
        ++failures;
        std::fprintf(stderr, "FAILED: %s\n", what);
    }
}

using Answer = vantrel::Result<std::optional<std::filesystem::path>>;

// Runs the dialog from a worker thread and lets respond act on it once it is shown.
Answer run_dialog(QApplication& app, const std::function<void(QFileDialog&)>& respond) {
    // The worker blocks in choose_csv_save_path until the dialog closes, then posts quit to the
    // GUI thread with a queued call, so the call runs on the thread that runs the loop.
    std::promise<Answer> promise;
    auto future = promise.get_future();
    std::thread worker([&] {
        promise.set_value(vantrel::platform::choose_csv_save_path());
        QMetaObject::invokeMethod(&app, [&app] { app.quit(); }, Qt::QueuedConnection);
    });
    QTimer poll;
    // Polls every 10 ms for a visible QFileDialog and stops the timer before responding, so
    // respond runs exactly once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog && dialog->isVisible()) {
                poll.stop();
                respond(*dialog);
                return;
            }
        }
    });
    poll.start(10);
    QTimer limit;  // bounded: a dialog that never shows up or never closes fails the run
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget)) dialog->reject();
        // exit(1) makes app.exec() return 1, which the check below reports as a failure.
        app.exit(1);
    });
    limit.start(10000);
    const int code = app.exec();
    check(code == 0, "the dialog showed up and closed in time");
    // The worker's lambda holds promise and app by reference, so it must finish before this frame
    // returns.
    worker.join();
    return future.get();
}

}  // namespace

int main(int argc, char** argv) {
    // Called before any QApplication exists: the result must be an error with a message, not an
    // empty answer that means cancel.
    auto no_app = vantrel::platform::choose_csv_save_path();
    check(!no_app && !no_app.error().outermost().empty(), "without an application the dialog is an error, not a cancel");

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Without this, closing the dialog could end the event loop on its own; only the worker's quit
    // or the time limit should end each run, and the loop must be able to run again for the second
    // dialog.
    app.setQuitOnLastWindowClosed(false);
    const auto folder = std::filesystem::temp_directory_path();

    auto chosen = run_dialog(app, [&](QFileDialog& dialog) {
        check(dialog.parentWidget() == nullptr, "no owner window");
        check(dialog.windowModality() == Qt::NonModal, "not modal");
        check(dialog.acceptMode() == QFileDialog::AcceptSave, "a save dialog");
        check(dialog.nameFilters() == QStringList{"CSV (*.csv)"}, "one CSV filter");
        check(dialog.defaultSuffix() == "csv", "csv added to a bare name");
        check(!dialog.selectedFiles().isEmpty() && dialog.selectedFiles().first().endsWith("/case-notes.csv"),
              "suggests case-notes.csv");
        // Points the dialog at the temporary folder, so the bare typed name resolves to a path in
        // that folder.
        dialog.setDirectory(QString::fromStdString(folder.string()));
        // The name field of Qt's widget-based dialog, found by its object name.
        auto* name_field = dialog.findChild<QLineEdit*>("fileNameEdit");
        check(name_field != nullptr, "a file name field to type into");
        if (name_field) name_field->setText("typed-name");
        static_cast<QDialog&>(dialog).accept();  // as the Save button does
    });
    // The typed name has no suffix, so the expected path shows that defaultSuffix added ".csv".
    check(chosen && chosen.value() && *chosen.value() == folder / "typed-name.csv", "answers the typed name with .csv");

    auto cancelled = run_dialog(app, [](QFileDialog& dialog) { dialog.reject(); });
    check(cancelled && !cancelled.value(), "cancel answers nothing");

    std::fprintf(stderr, failures ? "%d check(s) failed\n" : "all checks passed\n", failures);
    return failures ? 1 : 0;
}
