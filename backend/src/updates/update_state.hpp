#pragma once
// The pending update offer and the current update status, shared by the
// update commands, and the "update-status" event that carries the status.
#include <optional>
#include <string>

#include "app/app_handle.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "platform/self_update/update_offer.hpp"
#include "core/sync.hpp"

namespace vantrel {

using platform::self_update::UpdateOffer;

inline constexpr const char* kUpdateStatusEvent = "update-status";

struct UpdateStatus {
    std::string state;  // idle, checking, available, downloading, downloaded, error
    std::optional<bool> is_available;
    std::optional<std::string> version;
    std::optional<double> percent;
    std::optional<std::string> message;

    bool operator==(const UpdateStatus&) const = default;
};

// Keys in the order state, isAvailable, version, percent, message; absent fields leave no key.
Json update_status_to_json(const UpdateStatus& status);

class UpdateState {
public:
    // Nothing pending; "idle" with the packaged-builds message.
    UpdateState();
    UpdateState(const UpdateState&) = delete;
    UpdateState& operator=(const UpdateState&) = delete;

    UpdateStatus current_update_status();
    // Stores a copy and hands the status back, for the caller to send.
    UpdateStatus set_update_status(UpdateStatus status);
    void set_pending_update(std::optional<UpdateOffer> offer);
    std::optional<UpdateOffer> take_pending_update();

private:
    PoisonableMutex pending_lock_{"pending update lock poisoned"};
    std::optional<UpdateOffer> pending_;
    PoisonableMutex status_lock_{"update status lock poisoned"};
    UpdateStatus status_;
};

// Sends "update-status" to every web view; the shell's failure becomes the error text.
Result<void> emit_update_status(AppHandle& app, UpdateStatus status);

}  // namespace vantrel
