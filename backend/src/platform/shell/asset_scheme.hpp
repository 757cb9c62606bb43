#pragma once
// Serves the embedded asset table under app://localhost/, decompressing each
// file when the web view asks for it.
#include <QWebEngineUrlSchemeHandler>

#include "app_config.hpp"

namespace vantrel::platform {

class AssetSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    AssetSchemeHandler(const AssetTable& assets, QObject* parent = nullptr);
    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const AssetTable& assets_;
};

// Registers the scheme with the engine; must run before QApplication exists.
void register_asset_scheme();

// The content type of a served file, by its extension.
const char* content_type_for(const std::string& path);

}  // namespace vantrel::platform
