/*
 * Runs the two update commands against the app's updater and keeps UpdateState and the page in
 * step. A check first publishes "checking", then either clears the pending offer and goes back to
 * "idle", or stores the offer and publishes "available". Install takes the stored offer out and
 * publishes download progress while the updater fetches it. Once the installer has started, it
 * ends the process. Statuses that matter later are stored in UpdateState before they are sent;
 * progress ticks are only sent.
 */
#include "updates/update_commands.hpp"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/self_update/updater.hpp"

namespace vantrel {
namespace {

// Builds a download status; percent is nullopt while the total size is unknown.
UpdateStatus downloading(const std::string& version, std::optional<double> percent) {
    return {"downloading", true, version, percent, "Downloading update " + version + "..."};
}

// The status is stored first, so it is kept even when the send fails; the result returned is the
// send's.
Result<void> store_and_send(AppHandle& app, UpdateState& updates, UpdateStatus status) {
    return emit_update_status(app, updates.set_update_status(std::move(status)));
}

// A progress status the page may miss: a failed send is not the download's failure.
void send_only(AppHandle& app, UpdateStatus status) {
    auto ignored = emit_update_status(app, std::move(status));
    (void)ignored;
}

}  // namespace

Result<void> check_for_updates(AppHandle& app, UpdateState& updates) {
    auto sent = store_and_send(app, updates, {"checking", false, std::nullopt, std::nullopt, "Checking for updates..."});
    if (!sent) return sent;

    auto& updater = app.updater();
    if (auto usable = updater.usable(); !usable) return usable;
    auto offer = updater.check();
    if (!offer) return std::move(offer).error();

    if (!offer->has_value()) {
        updates.set_pending_update(std::nullopt);
        return store_and_send(app, updates, {"idle", false, std::nullopt, std::nullopt, "No update is available."});
    }
    // Copied here because the next line moves the offer away.
    std::string version = (*offer)->version;
    updates.set_pending_update(std::move(*offer));
    return store_and_send(app, updates, {"available", true, version, std::nullopt, "Update " + version + " is available."});
}

Result<void> quit_and_install_update(AppHandle& app, UpdateState& updates) {
    // Taking the offer empties the slot. A second install call finds nothing until the next check,
    // and so does a call after a failed download.
    std::optional<UpdateOffer> offer = updates.take_pending_update();
    if (!offer) {
        return store_and_send(app, updates,
                              {"error", false, std::nullopt, std::nullopt, "No update is ready to install."});
    }
    std::string version = offer->version;
    auto sent = store_and_send(app, updates, downloading(version, 0.0));
    if (!sent) return sent;

    std::uint64_t downloaded = 0;
    // Each piece adds to the running count. For example, pieces of 256 and 256 bytes out of a
    // 1024-byte total give 25 and then 50 percent. Without a known non-zero total, the status
    // carries no percent.
    auto report_download_progress = [&](std::size_t piece_length, std::optional<std::uint64_t> total) {
        downloaded += piece_length;
        std::optional<double> percent;
        if (total && *total > 0) {
            percent = static_cast<double>(downloaded) / static_cast<double>(*total) * 100.0;
        }
        send_only(app, downloading(version, percent));
    };
    auto report_download_finished = [&] {
        send_only(app, {"downloaded", true, version, 100.0, "Update " + version + " downloaded. Restarting..."});
    };

    auto installed = app.updater().download_and_install(std::move(*offer), app.process_args(),
                                                        report_download_progress, report_download_finished);
    if (!installed) return installed;
    // The installer has been started; it relaunches the application with the same arguments.
    app.exit_process(0);
    return Error("The application did not end after starting the installer");  // exit_process does not return
}

}  // namespace vantrel
