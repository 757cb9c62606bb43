/*
 * Tests UpdateState and update_status_to_json: the first stored status, which optional fields
 * appear in the JSON and in what order, that a stored status is kept apart from the returned copy,
 * that a pending offer can be taken only once, and that racing stores never leave a mix of two
 * statuses.
 */
#include <gtest/gtest.h>

#include <thread>

#include "updates/update_state.hpp"

namespace vantrel {
namespace {

// Keys in the order the Json type iterates them, so comparing with a list checks the field order
// the JSON keeps.
std::vector<std::string> keys_of(const Json& json) {
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    return keys;
}

TEST(UpdateState, StartsIdleWithThePackagedBuildsMessage) {
    UpdateState state;
    UpdateStatus status = state.current_update_status();
    EXPECT_EQ(status, (UpdateStatus{"idle", false, std::nullopt, std::nullopt,
                                    "Automatic updates are configured for packaged builds."}));
    Json json = update_status_to_json(status);
    // Fields left as nullopt are left out of the JSON.
    EXPECT_EQ(keys_of(json), (std::vector<std::string>{"state", "isAvailable", "message"}));
    EXPECT_EQ(json.dump(),
              R"({"state":"idle","isAvailable":false,"message":"Automatic updates are configured for packaged builds."})");
}

TEST(UpdateStatusJson, AllFieldsInDeclaredOrderAndAbsentOnesLeftOut) {
    Json full = update_status_to_json({"downloading", true, "1.2.0", 37.5, "Downloading update 1.2.0..."});
    EXPECT_EQ(keys_of(full), (std::vector<std::string>{"state", "isAvailable", "version", "percent", "message"}));
    EXPECT_EQ(full["percent"], 37.5);

    // A percent of 0.0 is still written: only nullopt leaves a field out.
    Json zero = update_status_to_json({"downloading", true, "1.2.0", 0.0, "m"});
    ASSERT_TRUE(zero.contains("percent"));
    EXPECT_EQ(zero["percent"], 0.0);

    EXPECT_EQ(update_status_to_json({"error", std::nullopt, std::nullopt, std::nullopt, std::nullopt}).dump(),
              R"({"state":"error"})");
}

TEST(UpdateState, StoredStatusIsACopy) {
    UpdateState state;
    UpdateStatus handed_back = state.set_update_status({"checking", false, std::nullopt, std::nullopt, "Checking..."});
    EXPECT_EQ(state.current_update_status(), handed_back);
    // Changing the returned value leaves the stored status unchanged.
    handed_back.message = "changed";
    EXPECT_EQ(state.current_update_status().message, "Checking...");
}

TEST(UpdateState, PendingOfferIsTakenOnce) {
    UpdateState state;
    state.set_pending_update(UpdateOffer("1.2.0", "https://a.test/p", "sig"));
    auto taken = state.take_pending_update();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->version, "1.2.0");
    EXPECT_FALSE(state.take_pending_update().has_value());

    state.set_pending_update(UpdateOffer("1.3.0", "https://a.test/p", "sig"));
    // Setting nullopt clears an offer that was stored and never taken.
    state.set_pending_update(std::nullopt);
    EXPECT_FALSE(state.take_pending_update().has_value());
}

// Each of the 50 rounds races two whole stores. The stored value must equal one of them
// completely, never fields from both.
TEST(UpdateState, ConcurrentStoresLeaveOneWholeStatus) {
    UpdateState state;
    UpdateStatus first{"available", true, "1.2.0", std::nullopt, "Update 1.2.0 is available."};
    UpdateStatus second{"error", false, std::nullopt, std::nullopt, "No update is ready to install."};
    for (int round = 0; round < 50; ++round) {
        std::thread a([&] { (void)state.set_update_status(first); });
        std::thread b([&] { (void)state.set_update_status(second); });
        a.join();
        b.join();
        UpdateStatus stored = state.current_update_status();
        ASSERT_TRUE(stored == first || stored == second);
    }
}

}  // namespace
}  // namespace vantrel
