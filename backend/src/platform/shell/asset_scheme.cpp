/*
 * Registers the app scheme and routes its requests. A host other than localhost is not found.
 * Paths under kAnswerPath go to serve_answer. Every other path is looked up in the embedded table,
 * brotli-decompressed, and replied from a buffer with a type chosen by the file's extension.
 */
#include "platform/shell/asset_scheme.hpp"

#include <QBuffer>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "platform/brotli.hpp"
#include "platform/shell/answer_reply.hpp"

namespace vantrel::platform {

void register_asset_scheme() {
    QWebEngineUrlScheme scheme("app");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // SecureScheme lets the page count as a secure context; CorsEnabled allows cross-origin
    // fetches to the scheme.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// The suffix match is case-sensitive: "/a.JS" gets application/octet-stream.
const char* content_type_for(const std::string& path) {
    const auto ends_with = [&](const char* suffix) {
        const std::string s(suffix);
        return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
    };
    if (ends_with(".html")) return "text/html";
    if (ends_with(".js") || ends_with(".mjs")) return "text/javascript";
    if (ends_with(".css")) return "text/css";
    if (ends_with(".json")) return "application/json";
    if (ends_with(".svg")) return "image/svg+xml";
    if (ends_with(".png")) return "image/png";
    if (ends_with(".ico")) return "image/x-icon";
    if (ends_with(".woff2")) return "font/woff2";
    if (ends_with(".woff")) return "font/woff";
    return "application/octet-stream";
}

AssetSchemeHandler::AssetSchemeHandler(const AssetTable& assets, std::shared_ptr<AnswerStore> answers,
                                       QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), assets_(assets), answers_(std::move(answers)) {}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (url.host() != "localhost") return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    std::string path = url.path().toStdString();
    // rfind at position 0 is a prefix test; it runs before the empty-path default.
    if (path.rfind(kAnswerPath, 0) == 0) return serve_answer(job, *answers_);
    if (path.empty() || path == "/") path = "/index.html";
    const auto it = assets_.find(path);
    if (it == assets_.end()) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    // A table entry that fails to decompress fails the request rather than reporting it missing.
    auto decoded = brotli_decompress(it->second.data, it->second.size);
    if (!decoded) return job->fail(QWebEngineUrlRequestJob::RequestFailed);
    // Parented to the job, so the buffer is freed together with it.
    auto* buffer = new QBuffer(job);
    buffer->setData(QByteArray::fromStdString(decoded.value()));
    buffer->open(QIODevice::ReadOnly);
    job->reply(content_type_for(path), buffer);
}

}  // namespace vantrel::platform
