/*
 * Checks how CommandArgs reads named values from a command's JSON payload. int64 accepts only
 * numbers written without a fraction or exponent and within the signed 64-bit range. string
 * returns the text unchanged. Each refusal's outermost text names the key and the command, and
 * then the reason.
 */
#include "app/command_args.hpp"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// `value` is checked only for accepted bodies, and `refusal` only for refused ones.
struct IntegerCase {
    const char* body;
    bool accepted;
    std::int64_t value;
    const char* refusal;
};

// gtest prints each case as its JSON body.
void PrintTo(const IntegerCase& c, std::ostream* out) { *out << c.body; }

class NoteIdArgument : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(NoteIdArgument, TakesOnlyWholeSigned64BitNumbers) {
    const auto& c = GetParam();
    const CommandArgs args("delete_note", InvokeBody::json(c.body));
    auto taken = args.int64("noteId");
    ASSERT_EQ(taken.ok(), c.accepted) << c.body;
    if (c.accepted) {
        EXPECT_EQ(taken.value(), c.value);
    } else {
        EXPECT_EQ(taken.error().outermost(), c.refusal);
    }
}

// Edges: 9223372036854775807 is the largest value accepted, and one more is refused as a bad value
// rather than a bad type. 7.0 and 7e0 are both refused and shown as `7.0`. Keys match
// case-sensitively, a top-level array counts as a missing key, and extra keys are ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, NoteIdArgument,
    ::testing::Values(
        IntegerCase{R"({"noteId":7})", true, 7, ""},
        IntegerCase{R"({"noteId":-1})", true, -1, ""},
        IntegerCase{R"({"noteId":9223372036854775807})", true, INT64_MAX, ""},
        IntegerCase{R"({"noteId":-9223372036854775808})", true, INT64_MIN, ""},
        IntegerCase{R"({"noteId":7,"extra":true})", true, 7, ""},
        IntegerCase{R"({"noteId":7.0})", false, 0,
                    "invalid args `noteId` for command `delete_note`: invalid type: floating point `7.0`, expected a "
                    "signed 64-bit integer"},
        IntegerCase{R"({"noteId":7e0})", false, 0,
                    "invalid args `noteId` for command `delete_note`: invalid type: floating point `7.0`, expected a "
                    "signed 64-bit integer"},
        IntegerCase{R"({"noteId":"7"})", false, 0,
                    "invalid args `noteId` for command `delete_note`: invalid type: string \"7\", expected a signed "
                    "64-bit integer"},
        IntegerCase{R"({"noteId":null})", false, 0,
                    "invalid args `noteId` for command `delete_note`: invalid type: null, expected a signed 64-bit "
                    "integer"},
        IntegerCase{R"({"noteId":9223372036854775808})", false, 0,
                    "invalid args `noteId` for command `delete_note`: invalid value: integer `9223372036854775808`, "
                    "expected a signed 64-bit integer"},
        IntegerCase{R"({"NoteId":7})", false, 0,
                    "invalid args `noteId` for command `delete_note`: command delete_note missing required key noteId"},
        IntegerCase{R"([7])", false, 0,
                    "invalid args `noteId` for command `delete_note`: command delete_note missing required key noteId"}));

TEST(StringArgument, TakesAnyStringUnchangedAndRefusesOtherTypes) {
    // Blanks inside a string value are kept and an empty string is accepted; integer and null
    // values are refused under their own keys.
    const CommandArgs args("list_notes", InvokeBody::json(R"({"caseNumber":"  C-1 ","n":5,"z":null})"));
    EXPECT_EQ(args.string("caseNumber").value(), "  C-1 ");
    EXPECT_EQ(args.string("n").error().outermost(),
              "invalid args `n` for command `list_notes`: invalid type: integer `5`, expected a string");
    EXPECT_EQ(args.string("z").error().outermost(),
              "invalid args `z` for command `list_notes`: invalid type: null, expected a string");
    EXPECT_EQ(CommandArgs("list_notes", InvokeBody::json(R"({"caseNumber":""})")).string("caseNumber").value(), "");
}

TEST(BytesPayload, IsRefusedForEveryKey) {
    // A bytes payload has no keys, so every key is refused with a text that names the bytes
    // payload.
    const CommandArgs args("add_note", InvokeBody::bytes({1, 2, 3}));
    EXPECT_EQ(args.string("caseNumber").error().outermost(),
              "invalid args `caseNumber` for command `add_note`: command add_note expected a value for key caseNumber "
              "but the IPC call used a bytes payload");
}

}  // namespace
}  // namespace vantrel
