// The ids the layer makes unique follow the name maker's rule over the ids
// the kind holds at that moment, however the ids changed since the last one
// was made: added objects, replaced records, renames through the object
// itself, deleted objects (whose ids still count), lists cut back, and lists
// longer than one part of the change marks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_hits_support.h"
#include "utilities/NewName.h"

namespace {

using namespace hits_test;

class NamingLayer : public TestLayer {
public:
    using Map_Layer::unique_id;

    // The name maker's rule applied to every id of the polylines.
    std::string by_rule(const std::string& proposal) const {
        const int32_t n = layerM().lineCount;
        utilities::NewNameFinder finder(proposal, static_cast<size_t>(n));
        for (int32_t i = 1; i <= n; ++i) finder.take(polyline(i).id);
        return finder.result();
    }
    void rename(int32_t i, const std::string& id) {
        document::Map_Line& shape = object<document::Map_Line>(i);
        records::LineInfo r = shape.lineM();
        r.id = r.name = id;
        shape.lineM(r);
    }
    // Drops the polylines after the first n, as a failed paste does.
    void cut_to(int32_t n) {
        mLine.resize(static_cast<size_t>(n) + 1);
        mLayer.lineCount = n;
    }
};

records::LineInfo a_line(const std::string& name) { return line(name, {{0, 0}, {10, 5}}); }

struct Step {
    const char* what;
    std::function<void(NamingLayer&)> apply;
};

const Step kSteps[] = {
    {"nothing changed", [](NamingLayer&) {}},
    {"a proposal taken by a later number", [](NamingLayer& l) { l.put(a_line("L3")); }},
    {"an id freed through the object itself", [](NamingLayer& l) { l.rename(2, "other"); }},
    {"an id freed by a replaced record",
     [](NamingLayer& l) {
         records::LineInfo r = l.polyline(1);
         r.id = r.name = "moved";
         l.Mody_Line(1, r, 0);
     }},
    {"a deleted object keeps its id", [](NamingLayer& l) { l.Del_Line(3, 0); }},
    {"the list cut back", [](NamingLayer& l) { l.cut_to(2); }},
    {"the list cut back to its first part", [](NamingLayer& l) { l.cut_to(250); }},
    {"the list cut back and grown again to its length",
     [](NamingLayer& l) {
         const int32_t n = l.layerM().lineCount;
         l.cut_to(n - 2);
         l.put(a_line("x"));
         l.put(a_line("L"));
     }},
    {"a thousand more, over several parts",
     [](NamingLayer& l) {
         for (int i = 0; i < 1000; ++i) l.put(a_line("L" + std::to_string(i % 700)));
     }},
    {"an id in a far part freed", [](NamingLayer& l) { l.rename(l.layerM().lineCount - 5, "far"); }},
};

TEST(UniqueIds, FollowTheRuleAfterEveryKindOfChange) {
    for (const Step& s : kSteps) {
        NamingLayer layer;
        // L11 .. L310 as read, more than a part of the marks; then L, L1 .. L5
        // made by the layer, so that its count of ids is kept from then on.
        for (int32_t i = 1; i <= 300; ++i) layer.put(a_line("L" + std::to_string(i + 10)));
        for (int i = 0; i < 6; ++i) {
            records::LineInfo r = a_line("L");
            layer.Add_Line(r);
        }
        ASSERT_EQ(layer.polyline(306).id, "L5");
        s.apply(layer);
        for (const std::string proposal : {"L", "L1", "x", "far", "moved"})
            EXPECT_EQ(layer.unique_id<document::Map_Line>(proposal), layer.by_rule(proposal))
                << s.what << ", proposal " << proposal;
        // The object added takes the id the rule gives.
        const std::string expected = layer.by_rule("L");
        records::LineInfo r = a_line("L");
        layer.Add_Line(r);
        EXPECT_EQ(layer.polyline(layer.layerM().lineCount).id, expected) << s.what;
    }
}

}  // namespace
