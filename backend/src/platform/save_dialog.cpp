#include "platform/save_dialog.hpp"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace vantrel::platform {
namespace {

using Answer = Result<std::optional<std::filesystem::path>>;

// Handed from the GUI thread to the waiting caller; the first answer wins.
class PendingAnswer {
public:
    void set(Answer answer) {
        {
            std::lock_guard<std::mutex> held(mutex_);
            if (answer_) return;
            answer_.emplace(std::move(answer));
        }
        ready_.notify_all();
    }
    bool done() {
        std::lock_guard<std::mutex> held(mutex_);
        return answer_.has_value();
    }
    Answer wait() {
        std::unique_lock<std::mutex> held(mutex_);
        ready_.wait(held, [this] { return answer_.has_value(); });
        return std::move(*answer_);
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<Answer> answer_;
};

// Runs on the GUI thread.
void open_dialog(const std::shared_ptr<PendingAnswer>& pending) {
    auto* dialog = new QFileDialog(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("CSV (*.csv)"));
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(QStringLiteral("case-notes.csv"));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, pending](int result) {
        std::optional<std::filesystem::path> chosen;
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            chosen = std::filesystem::path(QFile::encodeName(files.first()).toStdString());
        pending->set(chosen);
    });
    // Closed by the application going down without an answer of the user.
    QObject::connect(dialog, &QObject::destroyed, [pending] {
        pending->set(Error("The save dialog was closed before a file was chosen."));
    });
    dialog->show();
}

}  // namespace

Result<std::optional<std::filesystem::path>> choose_csv_save_path(const GuiPoster& post_to_gui) {
    auto pending = std::make_shared<PendingAnswer>();
    const auto show = [pending] { open_dialog(pending); };
    // The shell's own poster is called from command tasks only; it never
    // touches the application object once shutdown has begun.
    if (post_to_gui) {
        if (!post_to_gui(show)) return Error("The save dialog cannot be shown.");
        return pending->wait();
    }

    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) return Error("The save dialog cannot be shown: no graphical application is running.");

    if (QThread::currentThread() == app->thread()) {
        // Called on the GUI thread itself: wait in a local event loop instead of blocking it.
        open_dialog(pending);
        QEventLoop loop;
        while (!pending->done()) loop.processEvents(QEventLoop::WaitForMoreEvents);
        return pending->wait();
    }
    if (!QMetaObject::invokeMethod(app, show, Qt::QueuedConnection)) return Error("The save dialog cannot be shown.");
    return pending->wait();
}

}  // namespace vantrel::platform
