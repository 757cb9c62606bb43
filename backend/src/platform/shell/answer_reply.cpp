#include "platform/shell/answer_reply.hpp"

#include <QIODevice>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

#include <thread>

namespace vantrel::platform {

namespace {

// The engine reads the device on its IO thread, straight from the held bytes.
class PartDevice final : public QIODevice {
public:
    PartDevice(HeldPart part, QObject* parent) : QIODevice(parent), part_(std::move(part)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // The job ends on the GUI thread; returning a large answer's pages to the
    // system takes tens of milliseconds, so the last part frees it elsewhere.
    ~PartDevice() override {
        if (part_.answer.use_count() == 1 && part_.answer->size() >= kFreeElsewhereBytes) {
            std::thread([answer = std::move(part_.answer)]() mutable { answer.reset(); }).detach();
        }
    }
    qint64 size() const override { return static_cast<qint64>(part_.size()); }
    bool isSequential() const override { return false; }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        if (max_size <= 0) return 0;
        return static_cast<qint64>(
            part_.read(static_cast<std::size_t>(pos()), data, static_cast<std::size_t>(max_size)));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr std::size_t kFreeElsewhereBytes = 16 * 1024 * 1024;
    HeldPart part_;
};

bool from_own_page(const QWebEngineUrlRequestJob& job) {
    const QUrl initiator = job.initiator();
    return initiator.scheme() == "app" && initiator.host() == "localhost" && initiator.port() == -1;
}

}  // namespace

void serve_answer(QWebEngineUrlRequestJob* job, AnswerStore& store) {
    if (job->requestMethod() != "GET" || !from_own_page(*job)) {
        return job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
    const std::string path = job->requestUrl().path().toStdString();
    auto part = store.take(std::string_view(path).substr(kAnswerPath.size()));
    if (!part) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    job->reply("application/json; charset=utf-8", new PartDevice(std::move(*part), job));
}

}  // namespace vantrel::platform
