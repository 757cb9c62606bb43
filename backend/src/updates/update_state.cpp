/*
 * Keeps the shared update status and the pending offer, each behind its own PoisonableMutex. It
 * also sends a status as the "update-status" event: the status becomes a JSON object that holds
 * only its present fields. An ordinary exception from the app's emit becomes an Error, while
 * FatalError passes on.
 */
#include "updates/update_state.hpp"

#include <exception>
#include <utility>

namespace vantrel {

Json update_status_to_json(const UpdateStatus& status) {
    Json json = Json::object();
    json["state"] = status.state;
    if (status.is_available) json["isAvailable"] = *status.is_available;
    if (status.version) json["version"] = *status.version;
    if (status.percent) json["percent"] = *status.percent;
    if (status.message) json["message"] = *status.message;
    return json;
}

UpdateState::UpdateState()
    : status_{"idle", false, std::nullopt, std::nullopt, "Automatic updates are configured for packaged builds."} {}

UpdateStatus UpdateState::current_update_status() {
    auto held = status_lock_.lock();
    return status_;
}

UpdateStatus UpdateState::set_update_status(UpdateStatus status) {
    UpdateStatus copy = status;  // copied before the lock: the lock covers only the exchange
    {
        auto held = status_lock_.lock();
        // After the swap, the old status sits in `copy` and is destroyed once the lock is
        // released.
        std::swap(status_, copy);
    }
    return status;
}

void UpdateState::set_pending_update(std::optional<UpdateOffer> offer) {
    // Declared before the lock, so the replaced offer is destroyed after the lock is released.
    std::optional<UpdateOffer> dropped;
    auto held = pending_lock_.lock();
    dropped = std::exchange(pending_, std::move(offer));
}

std::optional<UpdateOffer> UpdateState::take_pending_update() {
    auto held = pending_lock_.lock();
    return std::exchange(pending_, std::nullopt);
}

Result<void> emit_update_status(AppHandle& app, UpdateStatus status) {
    Json payload = update_status_to_json(status);
    try {
        app.emit(kUpdateStatusEvent, payload);
    } catch (const FatalError&) {
        throw;
    } catch (const std::exception& failure) {
        return Error(failure.what());
    }
    return success();
}

}  // namespace vantrel
