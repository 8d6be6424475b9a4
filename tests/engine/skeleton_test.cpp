// Skeleton documents (engine/skeleton_animation.h) from outside files: a
// value of the wrong kind anywhere gives no skeleton and a message, never an
// exception out of the reader.
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton_animation.h"

namespace {

TEST(SkeletonData, AValueOfTheWrongKindGivesNoSkeletonAndAMessage) {
    const struct {
        const char* why;
        const char* json;
    } cases[] = {
        {"a text as an event's time", R"({"animations": {"walk": {"events": [{"time": "soon", "name": "step"}]}}})"},
        {"a number as an event frame", R"({"animations": {"walk": {"events": [5]}}})"},
        {"a number as an event's name", R"({"animations": {"walk": {"events": [{"time": 0.1, "name": 3}]}}})"},
        {"the animations as a list", R"({"animations": [{"walk": {}}]})"},
        {"a set-up event that is no object", R"({"events": {"step": 7}, "animations": {"walk": {"events": [{"name": "step"}]}}})"},
        {"a skin list entry that is no object", R"({"animations": {}, "skins": ["default"]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        testing::internal::CaptureStderr();
        EXPECT_EQ(hx::SkeletonData::fromJson(c.json, 1.0f), nullptr);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("hxengine: the skeleton document is malformed"), std::string::npos);
    }
}

}  // namespace
