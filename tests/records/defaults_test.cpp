/*
 * Checks the values that records start with, in two forms that must not be confused. A record
 * built by its plain constructor is all zeros, empty texts and undimensioned arrays, while the
 * new_... functions and no_bmap_info return records filled with the starting values of a document.
 * The cases are independent and share no state; each builds its records and compares their fields.
 * The packed sizes of a new header, a new layer and an absent base map follow from these values,
 * so changing a default text or array changes the bytes written.
 */
#include <gtest/gtest.h>

#include <string>

#include "records/records.h"

using namespace records;

TEST(RecordDefaults, PlainRecordIsAllZeroOrEmpty) {
    AngleInfo a;
    EXPECT_EQ(a.opaque, 0);
    EXPECT_EQ(a.lineStyle, 0);
    EXPECT_FALSE(a.points.dimensioned());
    KivoInfo k;
    EXPECT_TRUE(k.magic.empty());
    EXPECT_FALSE(k.layerNames.dimensioned());
}

TEST(RecordDefaults, NewShapes) {
    // Casting to the shared base copies just the common fields, which lets one loop check
    // different record types.
    for (const ClosedShapeFields& r : {static_cast<ClosedShapeFields>(new_angle_info()),
                                       static_cast<ClosedShapeFields>(new_tangle_info()),
                                       static_cast<ClosedShapeFields>(new_circle_info())}) {
        // A new shape has -1 here, where the plainly constructed record has 0.
        EXPECT_EQ(r.opaque, -1);
        EXPECT_EQ(r.deleted, 0);
        EXPECT_EQ(r.count, 0);
        EXPECT_FALSE(r.points.dimensioned());
        EXPECT_EQ(r.lineStyle, 1);
        EXPECT_EQ(r.fillStyle, 1);
        EXPECT_EQ(r.groupIndex, 0);
        EXPECT_TRUE(r.id.empty() && r.name.empty() && r.spareS1.empty());
    }
    for (const OpenShapeFields& r : {static_cast<OpenShapeFields>(new_line_info()),
                                     static_cast<OpenShapeFields>(new_bezier_info())}) {
        EXPECT_EQ(r.opaque, -1);
        EXPECT_EQ(r.lineStyle, 1);
        EXPECT_FALSE(r.points.dimensioned());
    }
    const WordInfo w = new_word_info();
    EXPECT_EQ(w.opaque, -1);
    EXPECT_EQ(w.size, 20);
    EXPECT_EQ(w.fontName, "ARIAL");
    EXPECT_TRUE(w.text.empty());
    EXPECT_FALSE(w.points.dimensioned());
}

TEST(RecordDefaults, NewLayerAndHeader) {
    const LayerInfo l = new_layer_info();
    EXPECT_EQ(l.deleted, 0);
    EXPECT_EQ(l.visible, -1);
    EXPECT_EQ(l.name, "layer01");
    EXPECT_EQ(l.name2, "layer01");
    // One sum covers the seven object counts of an empty layer.
    EXPECT_EQ(l.lineCount + l.bezierCount + l.circleCount + l.angleCount + l.tangleCount +
                  l.wordCount + l.composeCount,
              0);

    const KivoInfo k = new_kivo_info();
    EXPECT_EQ(k.magic, "KVO008");
    EXPECT_EQ(k.scale, 1.0f);
    EXPECT_EQ(k.layerCount, 1);
    // Layers are numbered from 1 and element 0 is filler. With one layer the arrays run 0..1, and
    // layer 1's visible flag is the -1 at index 1.
    EXPECT_EQ(k.layerDeleted, (VbArray<Flag>::of(0, {0, 0})));
    EXPECT_EQ(k.layerVisible, (VbArray<Flag>::of(0, {0, -1})));
    EXPECT_EQ(k.layerNames, (VbArray<std::string>::of(0, {"", "layer01"})));
    EXPECT_EQ(k.layerNames2, (VbArray<std::string>::of(0, {"", "layer01"})));
}

TEST(RecordDefaults, NoBaseMap) {
    const BmapInfo b = no_bmap_info();
    EXPECT_EQ(b.hasMap, 0);
    EXPECT_EQ(b.byteCount, 0);
    // Even without a map the array is dimensioned 0..0 and holds one zero byte, while byteCount
    // says 0.
    EXPECT_EQ(b.bytes, (VbArray<uint8_t>::of(0, {0})));
    EXPECT_EQ(b.mode, BmapTopLeft);
    // The base map's visible value starts as 1, not as the -1 used for a layer.
    EXPECT_EQ(b.visible, 1);
    EXPECT_FALSE(b.sparePts.dimensioned());
}

TEST(RecordDefaults, NameProposals) {
    EXPECT_STREQ(obj_name_proposal(ObjAngle), "S");
    EXPECT_STREQ(obj_name_proposal(ObjTangle), "P");
    EXPECT_STREQ(obj_name_proposal(ObjCircle), "C");
    EXPECT_STREQ(obj_name_proposal(ObjLine), "L");
    EXPECT_STREQ(obj_name_proposal(ObjBezier), "B");
    EXPECT_STREQ(obj_name_proposal(ObjWord), "w");
    EXPECT_STREQ(obj_name_proposal(ObjCompose), "com1");
    // A number that is no object kind gives an empty text and not a null pointer, which
    // EXPECT_STREQ would tell apart.
    EXPECT_STREQ(obj_name_proposal(0), "");
}
