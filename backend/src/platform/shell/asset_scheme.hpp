#pragma once
// Serves the embedded asset table under app://localhost/, decompressing each
// file when the web view asks for it, and the held command answers below
// kAnswerPath.
#include <QWebEngineUrlSchemeHandler>

#include <memory>

#include "app/config.hpp"
#include "platform/shell/answer_store.hpp"

namespace vantrel::platform {

class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    AssetSchemeHandler(const AssetTable& assets, std::shared_ptr<AnswerStore> answers, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const AssetTable& assets_;
    std::shared_ptr<AnswerStore> answers_;
};

// Registers the scheme with the engine; must run before QApplication exists.
void register_asset_scheme();

// The content type of a served file, by its extension.
const char* content_type_for(const std::string& path);

}  // namespace vantrel::platform
