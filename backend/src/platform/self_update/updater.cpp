/*
 * Runs the self-update flow: the constructor validates the settings once and keeps the result,
 * check asks the endpoints in order for a manifest and turns it into an offer, and
 * download_and_install streams the package into memory, verifies its minisign signature, writes it
 * to the temporary folder and starts its installer. Both public steps return the stored validation
 * error when the settings were bad. The offer returned by check is what download_and_install
 * consumes, by move.
 */
#include "platform/self_update/updater.hpp"

#include <cstdlib>

#include "platform/input_limits.hpp"
#include "platform/self_update/bounded_body.hpp"
#include "platform/self_update/command_line.hpp"
#include "platform/self_update/http_status.hpp"
#include "platform/self_update/launch.hpp"
#include "platform/self_update/manifest.hpp"
#include "platform/self_update/minisign.hpp"
#include "platform/self_update/package.hpp"
#include "platform/self_update/url_check.hpp"

namespace vantrel::platform::self_update {
namespace {

bool is_success(long status) { return status >= 200 && status <= 299; }

// The result is stored in usable_ and returned by both public calls, so a bad setting is reported
// on every call instead of from the constructor.
Result<void> validate(const UpdaterSettings& settings, const std::optional<Version>& current_version,
                      const std::string& current_version_text) {
    if (!current_version) return Error("The application version is not a semantic version: " + current_version_text);
    if (settings.endpoints.empty()) return Error("No update endpoint is configured");
    for (const auto& endpoint : settings.endpoints) {
        if (!is_https_url(endpoint)) return Error("The update endpoint must be an https URL: " + endpoint);
    }
    return success();
}

// The user agent sent is "vantrel-self-update/1.0.0".
HttpClientOptions http_options(const UpdaterOptions& options) {
    return {std::string(kComponentName) + "/" + kComponentVersion, options.extra_ca_file, options.read_idle_limit};
}

Result<std::filesystem::path> temp_root() {
    std::error_code failed;
    auto path = std::filesystem::temp_directory_path(failed);
    if (failed) return Error("Unable to find the temporary folder: " + failed.message());
    return path;
}

}  // namespace

// Members initialise in declaration order and usable_ is declared last, so validate sees settings_
// and current_version_ already filled in; moving usable_ above them would hand validate unset
// fields.
Updater::Updater(const UpdaterSettings& settings, std::string current_version, UpdaterOptions options)
    : settings_(settings),
      current_version_(parse_version(current_version)),
      http_(http_options(options)),
      usable_(validate(settings_, current_version_, current_version)) {}

Result<void> Updater::usable() const { return usable_; }

Result<std::optional<UpdateOffer>> Updater::check() const {
    if (!usable_) return Error(usable_.error());
    std::optional<Error> last_failure;
    std::optional<Manifest> manifest;
    // Endpoints are tried in order and the first readable manifest wins; when none gives one, the
    // error from the last endpoint that failed is returned.
    for (const auto& endpoint : settings_.endpoints) {
        BoundedBody body(limits::manifest_bytes, "The update manifest", limits::manifest_text);
        auto status = http_.get(endpoint, "application/json", [&](std::span<const unsigned char> piece, auto) {
            if (!body.admit(piece.size())) return false;
            body.append(piece);
            return true;
        });
        // The body's refusal is checked before the status, so the size limit's own error is what
        // this endpoint reports.
        if (body.refusal()) {
            last_failure = *body.refusal();
            continue;
        }
        if (!status) {
            last_failure = std::move(status).error();
            continue;
        }
        if (!is_success(*status)) {
            last_failure = Error("Update endpoint answered with status: " + status_text(*status));
            continue;
        }
        // A 204 answer from any endpoint ends the search with no offer, without asking the later
        // endpoints.
        if (*status == 204) return std::optional<UpdateOffer>();
        auto read = read_manifest(std::string_view(reinterpret_cast<const char*>(body.bytes().data()), body.bytes().size()));
        if (!read) {
            last_failure = std::move(read).error();
            continue;
        }
        manifest = std::move(read).value();
        break;
    }
    if (!manifest) return last_failure ? std::move(*last_failure) : Error("No update endpoint answered");

    // The package entry and its URL are checked even when the version is not newer, so a feed with
    // a bad entry yields an error rather than "no offer".
    bool newer = compare_versions(manifest->version, *current_version_) > 0;
    auto entry = select_package(*manifest, platform_keys());
    if (!entry) return std::move(entry).error();
    if (!is_https_url(entry->url)) return Error("The update package URL must be an https URL: " + entry->url);
    if (!newer) return std::optional<UpdateOffer>();
    return std::optional<UpdateOffer>(UpdateOffer(manifest->version.to_string(), entry->url, entry->signature));
}

Result<std::vector<unsigned char>> Updater::download(const UpdateOffer& offer,
                                                     const DownloadPieceCallback& on_piece) const {
    // Does not test usable_ itself; download_and_install checks it before calling.
    BoundedBody package(limits::package_bytes, "The update package", limits::package_text);
    auto status = http_.get(offer.url, "application/octet-stream",
                            [&](std::span<const unsigned char> piece, std::optional<std::uint64_t> total) {
                                if (!package.admit(piece.size(), total)) return false;
                                // on_piece is told about a piece only after admit has accepted it,
                                // so progress never counts refused bytes.
                                on_piece(piece.size(), total);
                                package.append(piece);
                                return true;
                            });
    if (package.refusal()) return *package.refusal();
    if (!status) return Error("Unable to download the update: " + status.error().chain_text());
    if (!is_success(*status)) return Error("Download request failed with status: " + status_text(*status));
    return package.take();
}

Result<void> Updater::download_and_install(UpdateOffer offer, const std::vector<std::string>& process_args,
                                           const DownloadPieceCallback& on_piece,
                                           const DownloadFinishedCallback& on_finished) const {
    if (!usable_) return Error(usable_.error());
    auto package = download(offer, on_piece);
    if (!package) return std::move(package).error();
    // on_finished runs once the whole body is in memory, before verification, so a signature
    // failure can still follow it.
    on_finished();

    // The signature is checked over the whole buffer against the configured public key; nothing
    // reaches the disk until this passes.
    auto verified = verify_minisign(*package, offer.signature, settings_.pubkey);
    if (!verified) return verified;

    auto root = temp_root();
    if (!root) return std::move(root).error();
    auto file = write_installer_file(*package, *root);
    if (!file) return std::move(file).error();

    InstallerCommand command;
    if (file->kind == PackageKind::installer_package) {
        // SYSTEMROOT is passed on only when the environment has it; otherwise nullopt is given to
        // installer_package_command.
        const char* system_root = std::getenv("SYSTEMROOT");
        command = installer_package_command(file->path.string(), process_args,
                                            system_root ? std::optional<std::string>(system_root) : std::nullopt);
    } else {
        command = setup_program_command(file->path.string(), process_args);
    }
    return start_installer(command);
}

}  // namespace vantrel::platform::self_update
