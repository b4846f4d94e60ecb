/*
 * Compares the scene loader's own JSON values with nlohmann::json as the reference. The first test
 * parses the same text with both and walks the two trees side by side. The others check member
 * lookup, number conversion and the exceptions thrown for bad text. Each parse is given a
 * JsonArena, which the tests keep alive for as long as they use the values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/scene_json.hpp"

namespace zb {
namespace {

// The loader's values must read as nlohmann::json reads the same text: error messages show
// them, and members are met in its key order (which decides the first error reported).
void expectSameAs(const SceneJson& mine, const nlohmann::json& theirs) {
    // A fatal failure leaves only this call, not the callers above it. The size check also keeps
    // the loops below from reading past the end of either value.
    ASSERT_EQ(mine.dump(), theirs.dump());
    ASSERT_EQ(mine.size(), theirs.size());
    EXPECT_EQ(mine.is_number_integer(), theirs.is_number_integer());
    EXPECT_EQ(mine.is_number_float(), theirs.is_number_float());
    if (theirs.is_array())
        for (size_t i = 0; i < theirs.size(); ++i) expectSameAs(mine[i], theirs[i]);
    if (theirs.is_object()) {
        // Moves in step with the loop over mine, so a difference in key order fails at the first
        // key that is out of place.
        auto it = theirs.items().begin();
        for (auto& [key, value] : mine.items()) {
            ASSERT_EQ(key, it.key());
            EXPECT_TRUE(mine.contains(key));
            expectSameAs(value, it.value());
            ++it;
        }
    }
}

TEST(SceneJsonTest, ReadsAsNlohmannJsonReadsTheSameText) {
    const char* texts[] = {
        R"({"name": "A", "components": [{"type": "T", "speed": 1.5, "n": -3, "big": 5000000000}]})",
        R"({"b": 1, "a": 2, "c": {"z": null, "y": [true, false, []], "x": {}}})",
        R"({"k": 1, "j": 2, "k": 3})",  // a repeated key keeps its last value
        R"({"text": "tab\t quote\" \u00e9 \ud83d\ude00", "": "empty key", "e": 1e300, "f": 0.1})",
        R"([18446744073709551615, -9223372036854775808, 0, -0.0, 2.5e-8])",
        R"({"m": {"p": 1, "o": 2, "n": 3, "m": 4, "l": 5, "k": 6, "j": 7, "i": 8, "h": 9, "g": 10}})",
        R"("just a string")",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        JsonArena arena;
        expectSameAs(parseSceneJson(text, arena), nlohmann::json::parse(text));
    }
}

TEST(SceneJsonTest, LooksUpMembersAndConvertsNumbers) {
    JsonArena arena;
    const SceneJson& j = parseSceneJson(
        R"({"i": 7, "f": 2.75, "s": "x", "list": [1, 2], "l": 1, "k": 2, "h": 3, "g": 4, "e": 5, "d": 6})",
        arena);
    EXPECT_EQ(j["i"].get<int>(), 7);
    EXPECT_EQ(j["f"].get<int>(), 2);  // truncated, as nlohmann converts
    EXPECT_FLOAT_EQ(j["f"].get<float>(), 2.75f);
    EXPECT_EQ(j["s"].get<std::string>(), "x");
    EXPECT_EQ(j["list"][1].get<int>(), 2);
    EXPECT_EQ(j["d"].get<int>(), 6);
    // A missing key reads as null instead of throwing, so contains or find is needed to tell it
    // from a member that is null.
    EXPECT_TRUE(j["missing"].is_null());
    EXPECT_FALSE(j.contains("missing"));
    EXPECT_EQ(j.find("missing"), nullptr);
}

TEST(SceneJsonTest, MalformedTextThrowsNlohmannsError) {
    JsonArena arena;
    try {
        parseSceneJson("{\"a\": [1, 2}", arena);
        FAIL() << "no error";
    } catch (const nlohmann::json::parse_error& e) {
        // Bytes are counted from 1: the closing brace that meets the open array is the 12th
        // character.
        EXPECT_EQ(e.byte, 12u);
        EXPECT_NE(std::string(e.what()).find("syntax error while parsing array"), std::string::npos);
    }
    EXPECT_THROW(parseSceneJson("{} {}", arena), nlohmann::json::parse_error);
    // The syntax is valid but the number does not fit a double, so the exception is out_of_range,
    // which a handler for parse_error does not catch.
    EXPECT_THROW(parseSceneJson("[1e999]", arena), nlohmann::json::out_of_range);
}

}  // namespace
}  // namespace zb
